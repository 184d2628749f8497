#pragma once

// Reads a version-1 design file: headerless blocks of whitespace-separated integers, one block per version
// (number, sets, items per set, number of items, a fifth number, then the item numbers set by set).

#include <string_view>

#include "design/design.h"

namespace tallyforge {

class UserInteraction;

// The design; on any problem the user has been told and ConversionAborted is thrown.
Design ReadDesignV1(UserInteraction& ui, std::u16string_view path);

}  // namespace tallyforge
