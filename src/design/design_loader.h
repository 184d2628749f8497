#pragma once

// The one way the job gets a design: the first line tells a version-2 file (it begins with "version,")
// from a version-1 file, and the matching reader reads it.

#include <string_view>

#include "design/design.h"

namespace tallyforge {

class UserInteraction;

// Whether a design file's first line marks a version-2 file.
bool IsVersion2FirstLine(std::u16string_view line);

// The complete design; on any problem the user has been told (or has cancelled) and ConversionAborted is
// thrown.
Design LoadDesign(UserInteraction& ui, std::u16string_view path);

}  // namespace tallyforge
