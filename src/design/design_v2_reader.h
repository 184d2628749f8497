#pragma once

// Reads a version-2 design file: a header line "Version,Set,<item labels>" and one comma-separated line per
// set of every version, checked line by line; the user then confirms the number of items.

#include <cstdint>
#include <string_view>
#include <vector>

#include "design/design.h"

namespace tallyforge {

class InputTextFile;
class UserInteraction;

struct DesignLine {
    std::int32_t designNumber = 0;
    std::int32_t setNumber = 0;
    std::vector<std::int32_t> items;
};

// The number of item columns of the header line; reports and aborts when the header is not right.
std::int32_t ParseDesignHeader(UserInteraction& ui, std::u16string_view line);

// The numbers of a data line with itemColumns item numbers; reports and aborts, naming the line.
void ParseDesignLine(UserInteraction& ui, std::int32_t lineNumber, std::u16string_view line, std::int32_t itemColumns,
                     DesignLine& parsed);

// The design with the confirmed number of items in every version, read from the file's current position to
// its end; the file is closed before the user is asked. On any problem the user has been told and
// ConversionAborted is thrown, silently when the user cancelled the confirmation.
Design ReadDesignV2(UserInteraction& ui, InputTextFile& file);

}  // namespace tallyforge
