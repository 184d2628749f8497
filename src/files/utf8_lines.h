#pragma once

// Small UTF-8 text files read whole: item labels, segments, weights.

#include <string>
#include <string_view>
#include <vector>

namespace tallyforge {

// The lines of the file as UTF-8 bytes, without their line ends (LF or CR LF); a UTF-8 byte-order mark before
// the first line is skipped. Throws FileError.
std::vector<std::string> ReadUtf8Lines(std::u16string_view path);

}  // namespace tallyforge
