/*
 * Turns the cause of a file failure into the fixed sentence the user reads, with the file's name
 * put in. The constructor builds that text through MessageFor and hands it to DescribedError,
 * keeping the cause, the name and the system's code beside it. MessageFor is static, so the same
 * wording can be had without making an error object.
 */
#include "files/file_error.h"

#include <utility>

#include "base/messages.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

std::u16string_view CauseText(FileErrorCause cause) {
    switch (cause) {
        case FileErrorCause::None:
            return messages::kFileNoError;
        case FileErrorCause::GeneralFailure:
            return messages::kFileGeneralFailure;
        case FileErrorCause::NotFound:
            return messages::kFileNotFound;
        case FileErrorCause::InvalidPath:
            return messages::kFileInvalidPath;
        case FileErrorCause::TooManyOpenFiles:
            return messages::kFileTooManyOpenFiles;
        case FileErrorCause::AccessDenied:
            return messages::kFileAccessDenied;
        case FileErrorCause::InvalidFile:
            return messages::kFileInvalidFile;
        case FileErrorCause::CurrentDirectory:
            return messages::kFileCurrentDirectory;
        case FileErrorCause::DirectoryFull:
            return messages::kFileDirectoryFull;
        case FileErrorCause::SeekFailed:
            return messages::kFileSeekFailed;
        case FileErrorCause::HardwareError:
            return messages::kFileHardwareError;
        case FileErrorCause::SharingViolation:
            return messages::kFileSharingViolation;
        case FileErrorCause::LockingViolation:
            return messages::kFileLockingViolation;
        case FileErrorCause::DiskFull:
            return messages::kFileDiskFull;
        case FileErrorCause::PastTheEnd:
            return messages::kFilePastTheEnd;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler that warns of unhandled enumerators can point out a new cause without a text.
    return messages::kFileGeneralFailure;
}

}  // namespace

// The base class is initialised before the members, so MessageFor reads name while it is still
// whole; only then is it moved into fileName.
FileError::FileError(FileErrorCause errorCause, std::u16string name, int error)
    : DescribedError(MessageFor(errorCause, name)), cause(errorCause), fileName(std::move(name)), osError(error) {}

std::u16string FileError::MessageFor(FileErrorCause cause, std::u16string_view fileName) {
    // The system's error code is not part of the text; whoever needs it asks GetOsError.
    return FormatText(CauseText(cause), {fileName.empty() ? messages::kUnnamedFile : fileName});
}

}  // namespace tallyforge
