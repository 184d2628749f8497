/*
 * Opens byte files and hands out their content as text lines or 32-bit integers. OpenForLines and
 * OpenForNumbers both go through OpenForReading and give the descriptor to an InputTextFile, which
 * owns it until Close or destruction. ReadTextLine and ReadInts draw on one buffer through Fill,
 * so they share one position and each continues where the other stopped. The data ends at the end
 * of the file or at the first 0x1A byte. Failures on the line route become FileError exceptions,
 * while the number route gives nullptr or a short count.
 */
#include "text/text_file.h"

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

#include "text/encoding.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr char kEndOfData = 0x1A;

std::u16string_view CauseText(FileErrorCause cause) {
    switch (cause) {
        case FileErrorCause::None:
            return u"No error occurred.";
        case FileErrorCause::GeneralFailure:
            return u"An unknown error occurred while accessing %1.";
        case FileErrorCause::NotFound:
            return u"%1 was not found.";
        case FileErrorCause::InvalidPath:
            return u"%1 contains an invalid path.";
        case FileErrorCause::TooManyOpenFiles:
            return u"%1 could not be opened because there are too many open files.";
        case FileErrorCause::AccessDenied:
            return u"Access to %1 was denied.";
        case FileErrorCause::InvalidFile:
            return u"An invalid file handle was associated with %1.";
        case FileErrorCause::CurrentDirectory:
            return u"%1 could not be removed because it is the current directory.";
        case FileErrorCause::DirectoryFull:
            return u"%1 could not be created because the directory is full.";
        case FileErrorCause::SeekFailed:
            return u"Seek failed on %1";
        case FileErrorCause::HardwareError:
            return u"A hardware I/O error was reported while accessing %1.";
        case FileErrorCause::SharingViolation:
            return u"A sharing violation occurred while accessing %1.";
        case FileErrorCause::LockingViolation:
            return u"A locking violation occurred while accessing %1.";
        case FileErrorCause::DiskFull:
            return u"Disk full while accessing %1.";
        case FileErrorCause::PastTheEnd:
            return u"An attempt was made to access %1 past its end.";
    }
    // Reached only by a value that matches no enumerator, since the switch covers them all.
    return u"An unknown error occurred while accessing %1.";
}

// Whether the folder that would hold the path exists; a missing folder is an invalid path, not a missing file.
bool ParentFolderExists(std::string_view utf8Path) {
    const auto slash = utf8Path.rfind('/');
    if (slash == std::string_view::npos) {
        return true;  // relative to the current folder, which exists
    }
    // For "/a.txt" the slash is at 0 and the substring would be empty, so the root is named
    // outright; "data/a.txt" gives "data".
    const std::string parent(slash == 0 ? std::string_view("/") : utf8Path.substr(0, slash));
    struct stat info {};
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The base is initialised first, so MessageFor reads name before it is moved into fileName.
FileError::FileError(FileErrorCause errorCause, std::u16string name, int error)
    : DescribedError(MessageFor(errorCause, name)), cause(errorCause), fileName(std::move(name)), osError(error) {}

std::u16string FileError::MessageFor(FileErrorCause cause, std::u16string_view fileName) {
    const std::u16string_view text = CauseText(cause);
    const std::u16string_view name = fileName.empty() ? std::u16string_view(u"an unnamed file") : fileName;
    std::u16string message;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The name goes into message, not back into text, so a file name that itself contains "%1"
        // is not expanded again.
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'1') {
            message += name;
            ++i;
        } else {
            message += text[i];
        }
    }
    return message;
}

FileErrorCause CauseForOpenError(int error, std::string_view utf8Path) {
    switch (error) {
        case ENOENT:
            return ParentFolderExists(utf8Path) ? FileErrorCause::NotFound : FileErrorCause::InvalidPath;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return FileErrorCause::InvalidPath;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return FileErrorCause::AccessDenied;
        case EMFILE:
        case ENFILE:
            return FileErrorCause::TooManyOpenFiles;
        // The same errno value that a refused flock gives in OpenForLines, and the same cause.
        case EWOULDBLOCK:
            return FileErrorCause::SharingViolation;
        default:
            return FileErrorCause::GeneralFailure;
    }
}

bool FileExists(std::u16string_view path) {
    if (path.empty()) {
        return false;
    }
    const std::string native = ToUtf8(path);
    // PATH_MAX counts the terminating NUL, so a path of exactly that many UTF-8 bytes is already
    // too long.
    if (native.size() >= PATH_MAX) {
        return false;
    }
    struct stat info {};
    // stat follows symbolic links, so a link whose target is gone counts as absent, as does a path
    // that cannot be examined.
    return ::stat(native.c_str(), &info) == 0;
}

namespace {

// Opens without blocking on a FIFO and refuses folders, which exist but cannot be read as files.
int OpenForReading(const std::string& native, int& error) {
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved before close, which may overwrite errno.
        error = errno;
        ::close(fd);
        return -1;
    }
    // A read-only open of a folder succeeds, so the refusal is made here; EISDIR later maps to
    // AccessDenied.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK was wanted only for the open. Left on, a read from an empty FIFO would fail with
    // EAGAIN instead of waiting for data.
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
    // The tidying is purely textual and resolves no symbolic links: with current folder /home,
    // "a/../b.txt" becomes "/home/b.txt".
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
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting. The
    // lock lasts until the descriptor is closed, so the InputTextFile holds it for as long as it
    // is open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        throw FileError(error == EWOULDBLOCK ? FileErrorCause::SharingViolation : FileErrorCause::LockingViolation,
                        std::u16string(path), error);
    }
    return std::unique_ptr<InputTextFile>(new InputTextFile(fd, FullPath(path, native), true));
}

// Takes no lock, so it can also open a file that OpenForLines holds. The causes of failure are
// dropped, and the path is kept as given because no error message of the number route uses it.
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

// Takes over the descriptor. The lines flag decides whether a failed close is reported.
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
    // Cleared before the throw, so that neither a second Close nor the destructor closes the
    // number again, which might by then belong to another file.
    fd = -1;
    // An interrupted close is not counted as a failure, and a file opened for numbers ignores
    // every close error.
    if (result != 0 && error != EINTR && forLines) {
        throw FileError(FileErrorCause::DiskFull, path, error);
    }
}

// Reads only once the buffer is used up, so bytes already buffered stay readable even after Close.
// The atEnd flag is set when a refill finds nothing more, not when the last byte is taken: after a
// final line that ends in a line feed, AtEnd is still false until the next attempt to read.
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
    // Neither atEnd nor dataEnded is set here, so callers can tell a failure from the end, and a
    // later call tries the read again.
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
        // Cutting limit hides the marker and all that follows it: for the bytes 'a', 'b', 0x1A,
        // 'c' limit becomes 2, and dataEnded prevents any further refill.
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
    // The cast keeps byte 0xFF at 255; as a signed char it would be -1 and look like the end of
    // the data.
    return Fill() ? static_cast<unsigned char>(buffer[pos]) : -1;
}

bool InputTextFile::ReadTextLine(std::u16string& line) {
    line.clear();
    lineBytes.clear();
    bool sawLineFeed = false;
    // Gathers the line piece by piece, since it may span several buffer fills. The loop ends at a
    // line feed, at the end of the data or at a read error.
    while (!sawLineFeed) {
        if (!Fill()) {
            // With part of a line already gathered, nothing is thrown: that part is processed
            // below as a last line without a line feed, and readError stays set.
            if (readError && lineBytes.empty()) {
                readError = false;  // the error is reported once; the file object stays usable
                throw FileError(FileErrorCause::GeneralFailure, path, EIO);
            }
            break;
        }
        const char* start = buffer.get() + pos;
        const std::size_t available = limit - pos;
        const void* found = std::memchr(start, '\n', available);
        // The + 1 takes the line feed along, so the next line starts just after it.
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
        // The line feed went with the erased tail. Were the flag still set, the pop_back below
        // would cut a real character, turning "ab" into "a".
        sawLineFeed = false;
    }
    if (lineBytes.empty()) {
        return false;
    }
    // A last line without a line feed is kept whole, including a trailing CR.
    if (sawLineFeed) {
        lineBytes.pop_back();
        if (!lineBytes.empty() && lineBytes.back() == '\r') {
            lineBytes.pop_back();  // CR LF is one line end, also when the pair straddled two buffer fills
        }
    }
    line.resize(lineBytes.size());
    for (std::size_t i = 0; i < lineBytes.size(); ++i) {
        // Each byte becomes the code unit of the same value, so 0xE9 gives U+00E9; without the
        // cast a signed char would be extended to 0xFFE9.
        line[i] = static_cast<unsigned char>(lineBytes[i]);
    }
    // The capacity is otherwise reused from line to line; above 1 MiB it is given back.
    if (lineBytes.capacity() > 16 * kReadBufferSize) {
        std::string().swap(lineBytes);  // a huge line lives on in its 16-bit copy; keep no second one
    }
    return true;
}

// Skips white space, takes an optional sign, then digits. The byte that ends a number stays
// unread: "12,34" stores 12 and stops at the comma, and a further call stores nothing because it
// meets the same comma. A sign with no digit after it has already been consumed when the loop
// stops. Entries of values from the returned count onward are left untouched.
int InputTextFile::ReadInts(int n, std::int32_t* values) {
    int stored = 0;
    for (; stored < n; ++stored) {
        int c = Peek();
        while (c >= 0 && IsSpaceChar(static_cast<char16_t>(c))) {
            Skip();
            c = Peek();
        }
        bool negative = false;
        if (c == '-' || c == '+') {
            negative = c == '-';
            Skip();
            c = Peek();
        }
        if (c < '0' || c > '9') {
            break;
        }
        // Unsigned arithmetic lets too many digits wrap modulo 2^32 without undefined behaviour:
        // 4294967295 is stored as -1, and 4294967297 as 1.
        std::uint32_t value = 0;
        while (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
            Skip();
            c = Peek();
        }
        // Negation is done unsigned as well, so "-2147483648" comes out exactly although its
        // positive form does not fit an int32_t.
        values[stored] = static_cast<std::int32_t>(negative ? 0u - value : value);
    }
    return stored;
}

}  // namespace tallyforge
