/*
 * Answers questions about paths through stat and statvfs, after converting each path to UTF-8. No
 * file is opened, so asking about a FIFO does not wait for its writer. When a system call fails,
 * the answer is false, 0 or nothing rather than an exception.
 */
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "base/encoding.h"
#include "files/file_system.h"

namespace tallyforge {

bool FileExists(std::u16string_view path) {
    if (path.empty()) {
        return false;
    }
    const std::string native = ToUtf8(path);
    // PATH_MAX counts the closing NUL, hence >= and not >.
    if (native.size() >= PATH_MAX) {
        return false;
    }
    struct stat info {};
    // stat follows symbolic links, so a link whose target is missing counts as absent.
    return ::stat(native.c_str(), &info) == 0;
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
    // The same device and inode, whatever the spelling or links.
    struct stat first {};
    struct stat second {};
    // A path that cannot be asked gives false, so two spellings of a file not yet made are not the
    // same file.
    return ::stat(ToUtf8(a).c_str(), &first) == 0 && ::stat(ToUtf8(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::int64_t RegularFileSize(std::u16string_view path) {
    struct stat info {};
    return ::stat(ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) ? std::int64_t{info.st_size} : 0;
}

std::optional<std::uint64_t> SpaceForFile(std::u16string_view path) {
    const std::string native = ToUtf8(path);
    if (native.empty() || native.size() >= PATH_MAX) {
        return std::nullopt;
    }
    std::uint64_t reclaimed = 0;
    std::string asked = native;
    struct stat info {};
    if (::stat(native.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        if (info.st_nlink > 1) {
            // st_blocks counts units of 512 bytes whatever the file system's block size: 8 of them
            // are 4096 bytes.
            reclaimed = static_cast<std::uint64_t>(info.st_blocks) * 512;  // emptied before it is written
        }
    } else if (errno == ENOENT) {
        const std::size_t slash = native.rfind('/');
        // statvfs needs something that exists, so the folder is asked for a new file: "out/a.csv"
        // asks "out", "/a.csv" asks "/", "a.csv" asks ".".
        asked = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : native.substr(0, slash);
    } else {
        return std::nullopt;
    }
    struct statvfs disk {};
    if (::statvfs(asked.c_str(), &disk) != 0) {
        return std::nullopt;
    }
    // f_bavail leaves out the blocks reserved for the superuser; it is counted in units of
    // f_frsize.
    const std::uint64_t blocks = disk.f_bavail;
    const std::uint64_t blockSize = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
    // Dividing first tests for overflow without causing it; a sum too large for 64 bits becomes
    // the largest value.
    if (blockSize != 0 && blocks > (UINT64_MAX - reclaimed) / blockSize) {
        return UINT64_MAX;
    }
    return blocks * blockSize + reclaimed;
}

}  // namespace tallyforge
