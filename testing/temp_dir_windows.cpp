/*
 * Creates the fixture folder, hard links and subfolders through the wide Windows calls. Paths
 * arrive as 16-bit text and are copied unit by unit into wide strings; only the temporary folder's
 * path leaves as UTF-8.
 */
#include <windows.h>

#include <stdexcept>

#include "base/encoding.h"
#include "testing/temp_dir.h"

namespace tallyforge::testing {

std::string MakeTempFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    // On success the length leaves out the terminator; a larger value is the size needed, and base
    // then holds no path.
    if (length == 0 || length > MAX_PATH) {
        throw std::runtime_error("no temporary folder");
    }
    const std::wstring prefix =
        std::wstring(base, length) + L"tallyforge-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
    // Keeps names apart within one clock tick: two calls at tick 5000 end in 5000-0 and 5000-1.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::wstring folder = prefix + std::to_wstring(::GetTickCount()) + L"-" + std::to_wstring(counter++);
        if (::CreateDirectoryW(folder.c_str(), nullptr)) {
            return ToUtf8(std::u16string(folder.begin(), folder.end()));
        }
        // Only a name already taken is worth another attempt with the next counter.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

std::u16string NullDevice() {
    return u"NUL";
}

bool MakeHardLink(const std::u16string& existing, const std::u16string& link) {
    // CreateHardLinkW takes the new name first, the reverse of this function's order.
    return ::CreateHardLinkW(std::wstring(link.begin(), link.end()).c_str(),
                             std::wstring(existing.begin(), existing.end()).c_str(), nullptr) != 0;
}

bool MakeFolder(const std::u16string& path) {
    // The extended form lifts the length limit; it wants an absolute path with backslashes only.
    const std::wstring given(path.begin(), path.end());
    std::wstring full(32768, L'\0');
    const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A result as large as the buffer or larger is the size needed, not a path written.
    if (length == 0 || length >= full.size()) {
        return false;
    }
    full.resize(length);
    return ::CreateDirectoryW((L"\\\\?\\" + full).c_str(), nullptr) != 0;
}

std::filesystem::path NativePath(const std::u16string& path) {
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
}

}  // namespace tallyforge::testing
