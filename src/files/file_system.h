#pragma once

// Questions about paths that the readers and the job ask of the file system.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyforge {

// False for an empty or too long path; otherwise whether a file or folder exists there.
bool FileExists(std::u16string_view path);

// Both paths name one existing file, whatever the spelling or links.
bool SameFile(std::u16string_view a, std::u16string_view b);

// The size in bytes of a regular file; 0 for anything else (a pipe, a FIFO, nothing), whose size is not
// known before it has been read.
std::int64_t RegularFileSize(std::u16string_view path);

// The bytes that a file written at the path may take on its file system, as this user may use them: the
// free space of the folder, with the blocks of an existing file that would be written in place (one with
// other hard links) counted free. Nothing when that is not known, or when the path names no file whose size
// is bounded by a disk: a device, a FIFO.
std::optional<std::uint64_t> SpaceForFile(std::u16string_view path);

}  // namespace tallyforge
