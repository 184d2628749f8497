#include <windows.h>

#include <algorithm>
#include <utility>

#include "files/input_file.h"
#include "files/windows_path.h"

namespace tallyforge {

namespace {

HANDLE Native(NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path) {
    const std::wstring native = ToWindowsPath(path);
    if (native.empty()) {
        // An empty name is simply not there; a name too long for the system has no file name to show.
        throw FileError(path.empty() ? FileErrorCause::NotFound : FileErrorCause::None, std::u16string(), 0);
    }
    // Other readers are let in, writers are not: a file that someone has open for writing cannot be opened
    // here, and while it is open here no one can open it for writing. A folder cannot be opened this way
    // (access denied), as on Linux.
    const HANDLE file = ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const auto error = static_cast<int>(::GetLastError());
        throw FileError(CauseForOpenError(error, {}), std::u16string(path), error);
    }
    return std::unique_ptr<InputTextFile>(new InputTextFile(reinterpret_cast<NativeHandle>(file), ShownFullPath(path)));
}

InputTextFile::~InputTextFile() {
    if (IsOpen()) {
        ::CloseHandle(Native(handle));  // a destructor cannot report; Close() is the checked way
    }
}

void InputTextFile::Close() {
    if (!IsOpen()) {
        return;
    }
    const BOOL closed = ::CloseHandle(Native(handle));
    handle = kNoHandle;
    if (!closed) {
        throw FileError(FileErrorCause::DiskFull, path, static_cast<int>(::GetLastError()));
    }
}

long InputTextFile::ReadRaw(char* into, std::size_t count) {
    DWORD got = 0;
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!::ReadFile(Native(handle), into, asked, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        // A pipe whose writer has gone has ended, as a FIFO does on Linux.
        return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return static_cast<long>(got);
}

}  // namespace tallyforge
