#pragma once

// Paths and texts for the wide Windows functions: the file layer's Windows files, and the Windows front ends
// for the texts they hand to windows and get back.

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyforge {

// The longest path the wide functions take, in UTF-16 units, its "\\?\" prefix included. Each name in it
// may have up to 255 units.
inline constexpr std::size_t kMaxWindowsPath = 32767;

// The path made absolute and put in the extended form ("\\?\C:\..." or "\\?\UNC\server\..."), which has no
// 260-character limit; a device path ("\\.\NUL") stays as it is. Empty for an empty path and for one whose
// absolute form is kMaxWindowsPath units or longer.
std::wstring ToWindowsPath(std::u16string_view path);

// The absolute form that messages show: "C:\data\design.txt", without the extended prefix; the path as
// given when it cannot be made absolute.
std::u16string ShownFullPath(std::u16string_view path);

// The same UTF-16 units, as the wide functions take them and as the core holds them.
std::wstring ToWide(std::u16string_view text);
std::u16string FromWide(std::wstring_view text);

}  // namespace tallyforge
