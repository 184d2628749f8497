/*
 * Sorts the Windows error code of a failed open into the causes that have a message for the user.
 * Several codes share one cause, so the finer distinction survives only in the code itself, which
 * FileError can carry along.
 */
#include <windows.h>

#include "files/file_error.h"

namespace tallyforge {

// Windows tells a missing folder (ERROR_PATH_NOT_FOUND) from a missing file itself, so the path is not
// needed here.
FileErrorCause CauseForOpenError(int error, std::string_view) {
    switch (static_cast<DWORD>(error)) {
        case ERROR_FILE_NOT_FOUND:
            return FileErrorCause::NotFound;
        // Malformed or overlong names, absent drives and unreachable network shares count as a bad
        // path, not as a missing file.
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_CANT_RESOLVE_FILENAME:
            return FileErrorCause::InvalidPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return FileErrorCause::TooManyOpenFiles;
        // A write-protected medium counts as denied access, as EROFS does on POSIX systems.
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_CANT_ACCESS_FILE:
            return FileErrorCause::AccessDenied;
        case ERROR_INVALID_HANDLE:
            return FileErrorCause::InvalidFile;
        case ERROR_CURRENT_DIRECTORY:
            return FileErrorCause::CurrentDirectory;
        case ERROR_CANNOT_MAKE:
            return FileErrorCause::DirectoryFull;
        case ERROR_SEEK:
        case ERROR_NEGATIVE_SEEK:
            return FileErrorCause::SeekFailed;
        // Failures of the device or its medium. ERROR_GEN_FAILURE belongs here despite its name:
        // Windows reports it for a device that does not function.
        case ERROR_NOT_READY:
        case ERROR_CRC:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return FileErrorCause::HardwareError;
        // Another open handle's sharing mode refuses the open; the lock violation below concerns a
        // locked part of a file.
        case ERROR_SHARING_VIOLATION:
            return FileErrorCause::SharingViolation;
        case ERROR_LOCK_VIOLATION:
            return FileErrorCause::LockingViolation;
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
            return FileErrorCause::DiskFull;
        case ERROR_HANDLE_EOF:
            return FileErrorCause::PastTheEnd;
        // Any code not listed ends here, 0 included, so None is never the answer.
        default:
            return FileErrorCause::GeneralFailure;
    }
}

}  // namespace tallyforge
