/*
 * Answers the questions about paths with Windows calls, after ToWindowsPath has converted each
 * path; an empty result counts as a path that cannot be asked. FileExists and RegularFileSize read
 * attributes by name, while SameFile and SpaceForFile open a handle, since the file's index and
 * its number of links come only from one. Handles are closed before the answer is used, and
 * failures become false, 0 or nothing.
 */
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "files/file_system.h"
#include "files/windows_path.h"

namespace tallyforge {

namespace {

// The volume and the file's index there, which name one file whatever the path's spelling or links; false
// when the file cannot be asked.
bool FileIdentity(std::u16string_view path, BY_HANDLE_FILE_INFORMATION& info) {
    const std::wstring native = ToWindowsPath(path);
    if (native.empty()) {
        return false;
    }
    // No access asked and every sharing allowed: this open never stands in another program's way. Folders
    // need the backup flag to be opened at all.
    const HANDLE file = ::CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Kept in a variable because the handle must be closed whether or not the call succeeds.
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    return known;
}

}  // namespace

bool FileExists(std::u16string_view path) {
    const std::wstring native = ToWindowsPath(path);
    // Folders have attributes too, so they count as existing.
    return !native.empty() && ::GetFileAttributesW(native.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    // A file index is unique only within its volume, so the volume's serial number must match as
    // well. If either file cannot be opened, the answer is false.
    return FileIdentity(a, first) && FileIdentity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

std::int64_t RegularFileSize(std::u16string_view path) {
    const std::wstring native = ToWindowsPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (native.empty() || ::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) == 0 ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return 0;
    }
    // The high half is widened before the shift, which would otherwise push it out of 32 bits:
    // high 1 and low 5 give 4294967301.
    return static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

std::optional<std::uint64_t> SpaceForFile(std::u16string_view path) {
    const std::wstring native = ToWindowsPath(path);
    if (native.empty() || native.starts_with(L"\\\\.\\")) {
        return std::nullopt;  // a device such as NUL
    }
    std::uint64_t reclaimed = 0;
    const HANDLE file =
        ::CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        // The file type rules out pipes and consoles, which can be opened by name but have no size
        // bounded by a disk.
        const bool known = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) != 0;
        ::CloseHandle(file);
        if (!known || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
            return std::nullopt;
        }
        // Only a file with other hard links is written in place, so only then do its present bytes
        // come free for the new content.
        if (info.nNumberOfLinks > 1) {
            reclaimed = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;  // emptied before it is written
        }
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        // Only a missing file goes on, with nothing reclaimed. Any other failure, such as a
        // missing folder or denied access, leaves the space unknown.
        return std::nullopt;
    }
    // The + 1 keeps the final backslash, which a root needs: "C:\a.csv" gives "C:\", not "C:",
    // which would mean the current folder of that drive.
    const std::wstring folder = native.substr(0, native.rfind(L'\\') + 1);
    ULARGE_INTEGER available{};
    // The first figure is what this user may take, quotas included; the totals for the whole disk
    // are not asked for.
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) {
        return std::nullopt;
    }
    // Subtracting from the maximum tests the sum without overflowing; a sum too large becomes
    // UINT64_MAX.
    return available.QuadPart > UINT64_MAX - reclaimed ? UINT64_MAX : available.QuadPart + reclaimed;
}

}  // namespace tallyforge
