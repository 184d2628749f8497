#pragma once

// What the task file's portable and platform code share about the hidden file being written. For the file
// layer itself; the layers above use files/output_file.h.

#include <cstdint>
#include <string>

namespace tallyforge {

// Twelve hex digits that differ between processes (processId) and between calls.
std::string RandomPart(std::uint64_t processId);

}  // namespace tallyforge
