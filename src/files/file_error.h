#pragma once

// The error of opening, reading or closing an input file: its cause, the file's name and the system's error
// code, with one fixed message per cause.

#include <string>
#include <string_view>

#include "base/errors.h"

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

// The description is the cause's message with the file name in it ("an unnamed file" when the name is empty).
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

// The cause the user is told about for a failed open's system error code. The path decides between
// "not found" and "invalid path" (a missing folder) when the file is not there.
FileErrorCause CauseForOpenError(int error, std::string_view utf8Path);

}  // namespace tallyforge
