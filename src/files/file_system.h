#pragma once

// Questions about paths that the readers and the job ask of the file system.

#include <cstdint>
#include <string_view>

namespace tallyforge {

// False for an empty or too long path; otherwise whether a file or folder exists there.
bool FileExists(std::u16string_view path);

// Both paths name one existing file, whatever the spelling or links.
bool SameFile(std::u16string_view a, std::u16string_view b);

// The size in bytes of a regular file; 0 for anything else (a pipe, a FIFO, nothing), whose size is not
// known before it has been read.
std::int64_t RegularFileSize(std::u16string_view path);

}  // namespace tallyforge
