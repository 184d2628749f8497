#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "files/file_error.h"

namespace tallyforge {

namespace {

// Whether the folder that would hold the path exists; a missing folder is an invalid path, not a missing file.
bool ParentFolderExists(std::string_view utf8Path) {
    const auto slash = utf8Path.rfind('/');
    if (slash == std::string_view::npos) {
        return true;  // relative to the current folder, which exists
    }
    const std::string parent(slash == 0 ? std::string_view("/") : utf8Path.substr(0, slash));
    struct stat info {};
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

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
        case EWOULDBLOCK:
            return FileErrorCause::SharingViolation;
        default:
            return FileErrorCause::GeneralFailure;
    }
}

}  // namespace tallyforge
