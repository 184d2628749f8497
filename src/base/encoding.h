#pragma once

// Conversions between the system's 16-bit texts and the byte strings of the operating system.

#include <string>
#include <string_view>

namespace tallyforge {

// UTF-16 to UTF-8. Lone surrogates U+DC80..U+DCFF stand for raw bytes 0x80..0xFF (see FromUtf8), so a
// path that is not valid UTF-8 survives the round trip; other lone surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; every byte that is not part of a valid sequence becomes U+DC00 + byte.
std::u16string FromUtf8(std::string_view bytes);

// For a reader rather than the file system (an HTML page, JSON): as ToUtf8, but a raw byte that was not
// UTF-8 becomes U+FFFD too, so that the text is valid UTF-8.
std::string ToValidUtf8(std::u16string_view text);
// Bytes as valid UTF-8: every byte that is not part of a valid sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

}  // namespace tallyforge
