#include <sys/stat.h>

#include <climits>
#include <string>

#include "base/encoding.h"
#include "files/file_system.h"

namespace tallyforge {

bool FileExists(std::u16string_view path) {
    if (path.empty()) {
        return false;
    }
    const std::string native = ToUtf8(path);
    if (native.size() >= PATH_MAX) {
        return false;
    }
    struct stat info {};
    return ::stat(native.c_str(), &info) == 0;
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
    // The same device and inode, whatever the spelling or links.
    struct stat first {};
    struct stat second {};
    return ::stat(ToUtf8(a).c_str(), &first) == 0 && ::stat(ToUtf8(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::int64_t RegularFileSize(std::u16string_view path) {
    struct stat info {};
    return ::stat(ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) ? std::int64_t{info.st_size} : 0;
}

}  // namespace tallyforge
