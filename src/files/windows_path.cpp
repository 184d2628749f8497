/*
 * Turns the core's UTF-16 paths into absolute wide paths for system calls, and into full paths for
 * messages, both by way of FullPathOf, whose empty result means failure.
 */
#include "files/windows_path.h"

#include <windows.h>

namespace tallyforge {

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";

// The absolute form by the system's own rules (drive-relative names, "..", "/" for "\"); empty when it
// fails or is too long.
std::wstring FullPathOf(const std::wstring& path) {
    // MAX_PATH units are a first guess; a longer path gets a second pass with the size the first
    // one reported.
    std::wstring full(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0 || length >= kMaxWindowsPath) {
            return {};
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);  // the size it needs, its terminating NUL included
    }
    return {};
}

}  // namespace

std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string FromWide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

std::wstring ToWindowsPath(std::u16string_view path) {
    if (path.empty() || path.size() >= kMaxWindowsPath) {
        return {};
    }
    const std::wstring full = FullPathOf(ToWide(path));
    // Tested before the UNC case, because both of these prefixes also begin with two backslashes.
    if (full.empty() || full.starts_with(kExtendedPrefix) || full.starts_with(kDevicePrefix)) {
        return full;
    }
    // "\\server\share" loses its two backslashes and becomes "\\?\UNC\server\share".
    std::wstring extended = full.starts_with(kUncPrefix)
                                ? std::wstring(kExtendedPrefix) + L"UNC\\" + full.substr(kUncPrefix.size())
                                : std::wstring(kExtendedPrefix) + full;
    // The prefix adds 4 units, or 6 net for a UNC path, so the limit is tested again.
    if (extended.size() >= kMaxWindowsPath) {
        return {};
    }
    return extended;
}

std::u16string ShownFullPath(std::u16string_view path) {
    const std::wstring full = FullPathOf(ToWide(path));
    return full.empty() ? std::u16string(path) : FromWide(full);
}

}  // namespace tallyforge
