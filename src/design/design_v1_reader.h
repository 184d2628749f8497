#pragma once

// Reads a version-1 design file: headerless blocks of whitespace-separated integers, one block per version
// (number, sets, items per set, number of items, a fifth number that nothing
// uses, then the item numbers set by set).

#include "design/design.h"

namespace tallyforge {

class InputTextFile;
class UserInteraction;

// The design read from the file's current position to its end; the file is closed. On any problem the user
// has been told and ConversionAborted is thrown.
Design ReadDesignV1(UserInteraction& ui, InputTextFile& file);

}  // namespace tallyforge
