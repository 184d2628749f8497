#include "files/input_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/encoding.h"

namespace tallyforge {

namespace {

// A FIFO is opened the way its readers open it, waiting for a writer: opened without waiting, it would give
// no data until a writer came, and a writer that had come and gone would leave nothing to wait for. Anything
// else is opened without blocking, then folders, which exist but cannot be read as files, are refused.
int OpenForReading(const std::string& native, int& error) {
    struct stat info {};
    if (::stat(native.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        int fd;
        do {
            fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = errno;
        }
        return fd;
    }
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// The absolute, tidied form of the path that read and close errors name; the path as given when the
// current folder cannot be had.
std::u16string FullPath(std::u16string_view path, const std::string& native) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(native, error);
    return error ? std::u16string(path) : FromUtf8(full.lexically_normal().native());
}

}  // namespace

std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path) {
    const std::string native = ToUtf8(path);
    if (path.empty() || native.size() >= PATH_MAX) {
        // An empty name is simply not there; a name too long for the system has no file name to show.
        throw FileError(path.empty() ? FileErrorCause::NotFound : FileErrorCause::None, std::u16string(), 0);
    }
    int error = 0;
    const int fd = OpenForReading(native, error);
    if (fd < 0) {
        throw FileError(CauseForOpenError(error, native), std::u16string(path), error);
    }
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        throw FileError(error == EWOULDBLOCK ? FileErrorCause::SharingViolation : FileErrorCause::LockingViolation,
                        std::u16string(path), error);
    }
    return std::unique_ptr<InputTextFile>(new InputTextFile(static_cast<NativeHandle>(fd), FullPath(path, native)));
}

InputTextFile::~InputTextFile() {
    if (IsOpen()) {
        ::close(static_cast<int>(handle));  // a destructor cannot report; Close() is the checked way
    }
}

void InputTextFile::Close() {
    if (!IsOpen()) {
        return;
    }
    const int result = ::close(static_cast<int>(handle));
    const int error = errno;
    handle = kNoHandle;
    if (result != 0 && error != EINTR) {
        throw FileError(FileErrorCause::DiskFull, path, error);
    }
}

long InputTextFile::ReadRaw(char* into, std::size_t count) {
    ssize_t got;
    do {
        got = ::read(static_cast<int>(handle), into, count);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

}  // namespace tallyforge
