#pragma once

// The one way the job gets a design: the first line tells a version-2 file (it begins with "version,")
// from a version-1 file, and the matching reader reads on from the same opening, so that a design given
// through a pipe or a FIFO is read exactly as the same bytes in a regular file.

#include <memory>
#include <string_view>

#include "design/design.h"

namespace tallyforge {

class InputTextFile;
class UserInteraction;

// Whether a design file's first line marks a version-2 file.
bool IsVersion2FirstLine(std::u16string_view line);

// Whether the file, read from its start, begins as a version-2 file. Consumes only white space at the
// start of the first line, which neither reader needs.
bool StartsVersion2(InputTextFile& file);

// Opens a design file for its reader; reports a missing file and aborts, throws FileError otherwise.
std::unique_ptr<InputTextFile> OpenDesignFile(UserInteraction& ui, std::u16string_view path);

struct LoadedDesign {
    Design design;
    int formatVersion = 1;  // 1, or 2 for a file with a Version,Set header
};

// The complete design and the file format it was read as; on any problem the user has been told (or has
// cancelled) and ConversionAborted is thrown.
LoadedDesign LoadDesign(UserInteraction& ui, std::u16string_view path);

}  // namespace tallyforge
