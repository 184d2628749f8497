#pragma once

// Questions about paths that the readers and the job ask of the file system.

#include <string_view>

namespace tallyforge {

// False for an empty or too long path; otherwise whether a file or folder exists there.
bool FileExists(std::u16string_view path);

// Both paths name one existing file, whatever the spelling or links.
bool SameFile(std::u16string_view a, std::u16string_view b);

}  // namespace tallyforge
