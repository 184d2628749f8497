/*
 * Counts the process's handles, and holds a file open for reading and writing from the constructor
 * to the destructor, which closes only a handle that was really opened.
 */
#include "testing/descriptors.h"

#include <windows.h>

namespace tallyforge::testing {

int CountOpenDescriptors() {
    DWORD count = 0;
    return ::GetProcessHandleCount(::GetCurrentProcess(), &count) ? static_cast<int>(count) : -1;
}

HeldLock::HeldLock(const std::u16string& path)
    : handle(reinterpret_cast<std::intptr_t>(
          ::CreateFileW(std::wstring(path.begin(), path.end()).c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    locked = reinterpret_cast<HANDLE>(handle) != INVALID_HANDLE_VALUE;
}

HeldLock::~HeldLock() {
    if (locked) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
}

}  // namespace tallyforge::testing
