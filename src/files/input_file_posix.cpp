#include "files/input_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/encoding.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr char kEndOfData = 0x1A;

// Opens without blocking on a FIFO and refuses folders, which exist but cannot be read as files.
int OpenForReading(const std::string& native, int& error) {
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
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
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        throw FileError(error == EWOULDBLOCK ? FileErrorCause::SharingViolation : FileErrorCause::LockingViolation,
                        std::u16string(path), error);
    }
    return std::unique_ptr<InputTextFile>(new InputTextFile(fd, FullPath(path, native), true));
}

std::unique_ptr<InputTextFile> OpenForNumbers(std::u16string_view path) {
    const std::string native = ToUtf8(path);
    if (path.empty() || native.size() >= PATH_MAX) {
        return nullptr;
    }
    int error = 0;
    const int fd = OpenForReading(native, error);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<InputTextFile>(new InputTextFile(fd, std::u16string(path), false));
}

InputTextFile::InputTextFile(int descriptor, std::u16string filePath, bool lines)
    : fd(descriptor), path(std::move(filePath)), forLines(lines), buffer(new char[kReadBufferSize]) {}

InputTextFile::~InputTextFile() {
    if (fd >= 0) {
        ::close(fd);  // a destructor cannot report; Close() is the checked way
    }
}

void InputTextFile::Close() {
    if (fd < 0) {
        return;
    }
    const int result = ::close(fd);
    const int error = errno;
    fd = -1;
    if (result != 0 && error != EINTR && forLines) {
        throw FileError(FileErrorCause::DiskFull, path, error);
    }
}

bool InputTextFile::Fill() {
    if (pos < limit) {
        return true;
    }
    if (dataEnded || fd < 0) {
        atEnd = true;
        return false;
    }
    ssize_t got;
    do {
        got = ::read(fd, buffer.get(), kReadBufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        readError = true;
        return false;
    }
    if (got == 0) {
        dataEnded = true;
        atEnd = true;
        return false;
    }
    pos = 0;
    limit = static_cast<std::size_t>(got);
    if (const void* stop = std::memchr(buffer.get(), kEndOfData, limit)) {
        limit = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.get());
        dataEnded = true;
        if (limit == 0) {
            atEnd = true;
            return false;
        }
    }
    return true;
}

int InputTextFile::Peek() {
    return Fill() ? static_cast<unsigned char>(buffer[pos]) : -1;
}

bool InputTextFile::ReadTextLine(std::u16string& line) {
    line.clear();
    lineBytes.clear();
    bool sawLineFeed = false;
    while (!sawLineFeed) {
        if (!Fill()) {
            if (readError && lineBytes.empty()) {
                readError = false;  // the error is reported once; the file object stays usable
                throw FileError(FileErrorCause::GeneralFailure, path, EIO);
            }
            break;
        }
        const char* start = buffer.get() + pos;
        const std::size_t available = limit - pos;
        const void* found = std::memchr(start, '\n', available);
        const std::size_t take =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) + 1 : available;
        lineBytes.append(start, take);
        pos += take;
        sawLineFeed = found != nullptr;
    }
    if (lineBytes.empty()) {
        return false;
    }
    // A NUL ends the line; what follows it on the same physical line is dropped.
    const std::size_t nul = lineBytes.find('\0');
    if (nul != std::string::npos) {
        lineBytes.erase(nul);
        sawLineFeed = false;
    }
    if (lineBytes.empty()) {
        return false;
    }
    if (sawLineFeed) {
        lineBytes.pop_back();
        if (!lineBytes.empty() && lineBytes.back() == '\r') {
            lineBytes.pop_back();  // CR LF is one line end, also when the pair straddled two buffer fills
        }
    }
    AssignLatin1(line, lineBytes);
    if (lineBytes.capacity() > 16 * kReadBufferSize) {
        std::string().swap(lineBytes);  // a huge line lives on in its 16-bit copy; keep no second one
    }
    return true;
}

// The file seen by the text layer's integer scanner.
struct ByteSource {
    InputTextFile& file;
    int Peek() { return file.Peek(); }
    void Skip() { file.Skip(); }
};

int InputTextFile::ReadInts(int n, std::int32_t* values) {
    ByteSource source{*this};
    int stored = 0;
    for (; stored < n; ++stored) {
        const ScannedInt scanned = ScanIntFrom(source);
        if (!scanned.found) {
            break;
        }
        values[stored] = scanned.value;
    }
    return stored;
}

}  // namespace tallyforge
