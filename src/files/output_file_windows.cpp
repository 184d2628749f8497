#include <windows.h>

#include <map>
#include <mutex>

#include "base/encoding.h"
#include "files/output_file.h"
#include "files/partial_output.h"
#include "files/windows_path.h"

namespace tallyforge {

namespace {

// Room in a name (255 units) for the dot, the marker and the random part; longer target names are cut in
// the hidden name.
constexpr std::size_t kNameKept = 255 - 48;
// Every sharing: other programs may open the task file for reading and writing meanwhile, and the interrupt
// handler may delete the hidden file while it is open.
constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Native(NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The hidden files being written, for the console's control handler, which runs in a thread of its own.
// Creating a hidden file and registering it happen under the lock, so that an interrupt cannot come between.
std::mutex partialsLock;
std::map<int, std::wstring> partials;
int nextRegistration = 0;
// Whether an output has been put in place: the work it was written for is done.
bool outputInPlace = false;

int RegisterPartial(const std::wstring& path) {
    partials.emplace(nextRegistration, path);
    return nextRegistration++;
}

// The hidden file of that registration is finished or gone: an interrupt no longer removes it. -1 is none.
void UnregisterPartial(int registration) noexcept {
    if (registration >= 0) {
        const std::lock_guard<std::mutex> held(partialsLock);
        partials.erase(registration);
    }
}

BOOL WINAPI RemovePartialsAndEnd(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT ||
        event == CTRL_SHUTDOWN_EVENT) {
        partialsLock.lock();
        if (outputInPlace && partials.empty()) {
            partialsLock.unlock();
            return TRUE;  // the file is in place: the program reports it and ends by itself
        }
        // The lock stays held: the process ends, and no hidden file may be created or renamed meanwhile. A
        // file still open is deleted when the process's handles close.
        for (const auto& [registration, path] : partials) {
            ::DeleteFileW(path.c_str());
        }
    }
    return FALSE;  // the default handler ends the process, as the event would have
}

// Splits an extended path into its folder (with the final backslash) and its name.
std::pair<std::wstring, std::wstring> FolderAndName(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Creates the hidden file beside target, exclusively; INVALID_HANDLE_VALUE with the system's error when the
// folder does not allow it.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& tempPath) {
    const auto [folder, name] = FolderAndName(target);
    const std::wstring marker = ToWide(FromUtf8(kPartialOutputMarker));
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath =
            folder + L"." + name.substr(0, kNameKept) + marker + ToWide(FromUtf8(RandomPart(::GetCurrentProcessId())));
        const HANDLE file = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, kFullSharing, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE ||
            (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Whether a failure to create the hidden file means that the folder does not allow it, so that writing the
// target in place is the way left; a full disk or a quota is no reason to empty the earlier file.
bool FolderRefusedTemporary(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BAD_PATHNAME;
}

// Whether a file is written where it is rather than replaced: a device, a link (writing through it keeps
// it) or a file with other hard links (replacing would cut them).
bool WrittenInPlace(const std::wstring& native, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return true;
    }
    const HANDLE file = ::CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES, kFullSharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return true;  // let opening tell what is wrong
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool inPlace =
        ::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) || info.nNumberOfLinks > 1;
    ::CloseHandle(file);
    return inPlace;
}

}  // namespace

std::unique_ptr<OutputTextFile> CreateOutputText(std::u16string_view path) {
    const std::wstring native = ToWindowsPath(path);
    if (native.empty()) {
        return nullptr;
    }
    bool inPlace = native.starts_with(L"\\\\.\\");  // a device such as NUL
    if (!inPlace) {
        const DWORD attributes = ::GetFileAttributesW(native.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
                return nullptr;  // a folder, or a file we may not write, is not replaced either
            }
            inPlace = WrittenInPlace(native, attributes);
        } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
            inPlace = true;  // let opening tell what is wrong
        }
    }
    if (!inPlace) {
        std::unique_lock<std::mutex> held(partialsLock);
        std::wstring tempPath;
        const HANDLE file = CreateTemporary(native, tempPath);
        if (file != INVALID_HANDLE_VALUE) {
            const int registration = RegisterPartial(tempPath);
            held.unlock();
            return std::unique_ptr<OutputTextFile>(new OutputTextFile(reinterpret_cast<NativeHandle>(file),
                                                                      ToUtf8(FromWide(tempPath)),
                                                                      ToUtf8(FromWide(native)), registration));
        }
        if (!FolderRefusedTemporary(::GetLastError())) {
            return nullptr;
        }
    }
    // Opened or created, then emptied: a device cannot be created afresh.
    const HANDLE file = ::CreateFileW(native.c_str(), GENERIC_WRITE, kFullSharing, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    if (::GetFileType(file) == FILE_TYPE_DISK && !::SetEndOfFile(file)) {
        ::CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<OutputTextFile>(
        new OutputTextFile(reinterpret_cast<NativeHandle>(file), std::string(), ToUtf8(FromWide(native)), -1));
}

std::unique_ptr<OutputTextFile> OpenStandardOutputText() {
    const HANDLE standardOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE own = nullptr;
    if (standardOutput == nullptr || standardOutput == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), standardOutput, ::GetCurrentProcess(), &own, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return std::unique_ptr<OutputTextFile>(
        new OutputTextFile(reinterpret_cast<NativeHandle>(own), std::string(), "-", -1));
}

void RemovePartialOutputsOnInterrupt() {
    {
        const std::lock_guard<std::mutex> held(partialsLock);
        outputInPlace = false;
    }
    ::SetConsoleCtrlHandler(RemovePartialsAndEnd, TRUE);
}

void OutputTextFile::RemoveTemporaryFile() noexcept {
    ::DeleteFileW(ToWide(FromUtf8(tempPath)).c_str());
    UnregisterPartial(registration);
    registration = -1;
}

long OutputTextFile::WriteRaw(const char* bytes, std::size_t count) {
    DWORD wrote = 0;
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!::WriteFile(Native(handle), bytes, asked, &wrote, nullptr)) {
        osError = static_cast<int>(::GetLastError());
        return -1;
    }
    return static_cast<long>(wrote);
}

int OutputTextFile::CloseFile() noexcept {
    return ::CloseHandle(Native(handle)) ? 0 : static_cast<int>(::GetLastError());
}

void TakeFileSizeLimitAsWriteError() {}

int OutputTextFile::PutInPlace() {
    // Under the lock, the console's control handler waits until the file is in place and its registration
    // ended: an interrupt then finds the work done.
    const std::lock_guard<std::mutex> held(partialsLock);
    if (!WritesInPlace()) {
        const std::wstring temporary = ToWide(FromUtf8(tempPath));
        // The finished file is hidden no longer once it has the target's name. One rename replaces the target:
        // until it, the earlier task file is untouched; after it, the new one is whole. It fails when another
        // program holds the target open without letting it be deleted.
        ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!::MoveFileExW(temporary.c_str(), ToWide(FromUtf8(targetPath)).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return static_cast<int>(::GetLastError());
        }
        if (afterRename) {
            afterRename();
        }
        partials.erase(registration);
        registration = -1;
    }
    outputInPlace = true;
    return 0;
}

}  // namespace tallyforge
