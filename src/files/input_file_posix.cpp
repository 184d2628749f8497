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
    return std::unique_ptr<InputTextFile>(new InputTextFile(fd, FullPath(path, native)));
}

InputTextFile::InputTextFile(int descriptor, std::u16string filePath)
    : fd(descriptor), path(std::move(filePath)), buffer(new char[kReadBufferSize]) {}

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
    if (result != 0 && error != EINTR) {
        throw FileError(FileErrorCause::DiskFull, path, error);
    }
}

bool InputTextFile::ReadMore() {
    const long got = ReadRaw(buffer.get() + limit, kReadBufferSize - limit);
    if (got < 0) {
        readError = true;
        return false;
    }
    if (got == 0) {
        dataEnded = true;
        return false;
    }
    const std::size_t start = limit;
    limit += static_cast<std::size_t>(got);
    rawLimit = limit;
    if (const void* stop = std::memchr(buffer.get() + start, kEndOfData, limit - start)) {
        limit = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.get());
        dataEnded = true;
        afterEndMark = AfterEndMark::Unread;
    }
    return true;
}

long InputTextFile::ReadRaw(char* into, std::size_t count) {
    ssize_t got;
    do {
        got = ::read(fd, into, count);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool InputTextFile::Fill() {
    if (pos < limit) {
        return true;
    }
    if (dataEnded || fd < 0) {
        atEnd = true;
        return false;
    }
    pos = 0;
    limit = 0;
    ReadMore();
    if (pos < limit) {
        return true;
    }
    if (dataEnded) {
        atEnd = true;
    }
    return false;
}

int InputTextFile::Peek() {
    return Fill() ? static_cast<unsigned char>(buffer[pos]) : -1;
}

std::string_view InputTextFile::PeekBytes(std::size_t n) {
    n = std::min(n, kReadBufferSize);
    if (limit - pos < n && !dataEnded && fd >= 0) {
        std::memmove(buffer.get(), buffer.get() + pos, limit - pos);
        limit -= pos;
        pos = 0;
        while (limit < n && ReadMore()) {
        }
    }
    return {buffer.get() + pos, std::min(n, limit - pos)};
}

void InputTextFile::SkipByte() {
    if (Fill()) {
        ++pos;
    }
}

bool InputTextFile::HasDataAfterEndMark() {
    if (afterEndMark == AfterEndMark::Unread) {
        const auto holdsData = [](const char* bytes, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                if (c != 0 && c != kEndOfData && !IsSpaceChar(c)) {
                    return true;
                }
            }
            return false;
        };
        bool data = holdsData(buffer.get() + limit + 1, rawLimit - limit - 1);
        pos = limit = rawLimit = 0;  // the buffer now takes the rest of the file, which is no data
        for (long got = 0; !data && (got = ReadRaw(buffer.get(), kReadBufferSize)) > 0;) {
            data = holdsData(buffer.get(), static_cast<std::size_t>(got));
        }
        afterEndMark = data ? AfterEndMark::Data : AfterEndMark::NoData;
    }
    return afterEndMark == AfterEndMark::Data;
}

bool InputTextFile::ReadTextLine(std::u16string& line) {
    line.clear();
    lineBytes.clear();
    lastLineHadNul = false;
    lastLineEnded = false;
    std::size_t physicalBytes = 0;
    while (!lastLineEnded) {
        if (!Fill()) {
            if (readError && physicalBytes == 0) {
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
        physicalBytes += take;
        if (physicalBytes > kMaxLineBytes) {
            throw OutOfMemoryError();  // no line end in sight; taking more could exhaust the machine
        }
        if (!lastLineHadNul) {
            // A NUL ends the line; what follows it on the same physical line is read but not kept.
            const void* nul = std::memchr(start, '\0', take);
            const std::size_t keep = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : take;
            lineBytes.append(start, keep);
            lastLineHadNul = nul != nullptr;
        }
        pos += take;
        lastLineEnded = found != nullptr;
    }
    if (physicalBytes == 0 || lineBytes.empty()) {
        return false;  // the end of the data, or a line whose first byte is NUL
    }
    if (lastLineEnded && !lastLineHadNul) {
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
