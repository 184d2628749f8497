#pragma once

// Input text files: the existence test, the two ways of opening, lines and numbers read one byte per
// character, and the file errors with their messages.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/errors.h"

namespace tallyforge {

enum class FileErrorCause {
    None,
    GeneralFailure,
    NotFound,
    InvalidPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidFile,
    CurrentDirectory,
    DirectoryFull,
    SeekFailed,
    HardwareError,
    SharingViolation,
    LockingViolation,
    DiskFull,
    PastTheEnd,
};

// An input file that could not be opened, read or closed. The description is the cause's message with the
// file name in place of %1 ("an unnamed file" when the name is empty).
class FileError : public DescribedError {
public:
    FileError(FileErrorCause cause, std::u16string fileName, int osError);
    FileErrorCause GetCause() const noexcept { return cause; }
    const std::u16string& GetFileName() const noexcept { return fileName; }
    int GetOsError() const noexcept { return osError; }

    static std::u16string MessageFor(FileErrorCause cause, std::u16string_view fileName);

private:
    FileErrorCause cause;
    std::u16string fileName;
    int osError;
};

// Maps an errno value of a failed open to the cause the user is told about. The path decides between
// "not found" and "invalid path" (a missing folder) for ENOENT.
FileErrorCause CauseForOpenError(int error, std::string_view utf8Path);

// False for an empty or too long path; otherwise whether a file or folder exists there.
bool FileExists(std::u16string_view path);

// An open input file with its read position, its end and error flags, and a 64 KiB read buffer.
class InputTextFile {
public:
    ~InputTextFile();
    InputTextFile(const InputTextFile&) = delete;
    InputTextFile& operator=(const InputTextFile&) = delete;

    // Reads the next line without its line end; false at the end of the data. Throws FileError (general
    // failure) when the operating system fails the read before any character of the line.
    bool ReadTextLine(std::u16string& line);
    // Reads up to n (1 to 5) integers; returns how many were stored.
    int ReadInts(int n, std::int32_t* values);
    bool AtEnd() const noexcept { return atEnd; }
    bool HasReadError() const noexcept { return readError; }
    // Closes the file. For a file opened for lines a failed close throws FileError (disk full).
    void Close();
    bool IsOpen() const noexcept { return fd >= 0; }

private:
    friend std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path);
    friend std::unique_ptr<InputTextFile> OpenForNumbers(std::u16string_view path);

    InputTextFile(int fd, std::u16string path, bool forLines);
    // Makes at least one byte available; false at the end of the data or on a read error.
    bool Fill();
    int Peek();  // next byte, or -1 at the end of the data
    void Skip() { ++pos; }

    int fd;
    std::u16string path;
    bool forLines;
    bool atEnd = false;
    bool readError = false;
    bool dataEnded = false;  // 0x1A or the end of the file was met; nothing more is read
    std::unique_ptr<char[]> buffer;
    std::size_t pos = 0;
    std::size_t limit = 0;
    std::string lineBytes;
};

// Opens an existing file for reading, holding an exclusive lock so that no other reader of this system
// and no cooperating program uses it meanwhile. Throws FileError.
std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path);

// Opens an existing file for reading, shared; nullptr when it cannot be opened.
std::unique_ptr<InputTextFile> OpenForNumbers(std::u16string_view path);

}  // namespace tallyforge
