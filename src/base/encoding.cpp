/*
 * Converts text between UTF-16 and UTF-8, in one pass each way. Decoding never rejects input:
 * FromUtf8 keeps a byte it cannot decode as a lone low surrogate. One shared encoder serves the
 * other direction, and its flag decides whether such a unit turns back into the byte or is
 * replaced. ValidUtf8 chains both directions.
 */
#include "base/encoding.h"

#include <cstdint>

namespace tallyforge {

namespace {

// Expects a code point up to 0x10FFFF that is no surrogate; nothing is checked here. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// rawBytes: whether a lone surrogate U+DC80..U+DCFF gives back the byte it stands for, or U+FFFD.
std::string Utf8Of(std::u16string_view text, bool rawBytes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Whole pairs are tested first, or a low half such as U+DC80 would be taken for an escaped
        // byte. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t full = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            AppendUtf8(out, full);
            ++i;
        } else if (rawBytes && c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - 0xDC00);  // an escaped raw byte
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    return Utf8Of(text, true);
}

std::string ToValidUtf8(std::u16string_view text) {
    return Utf8Of(text, false);
}

std::string ValidUtf8(std::string_view bytes) {
    return ToValidUtf8(FromUtf8(bytes));
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The smallest value that needs this length, so that overlong forms fail: C0 80 decodes to
        // 0, below 0x80.
        char32_t minimum = 0;
        if (b0 < 0x80) {
            out += static_cast<char16_t>(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2, c = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, c = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, c = b0 & 0x07, minimum = 0x10000;
        }
        // Length 0 marks a byte that cannot start a sequence. The bounds test must precede the
        // loop, which reads ahead of i.
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            valid = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3F);
        }
        valid = valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!valid) {
            // Gives up one byte only, since the next may start a character: E2 41 becomes U+DCE2,
            // then 'A'. ASCII never gets here, so the unit stays within U+DC80..U+DCFF.
            out += static_cast<char16_t>(0xDC00 + b0);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

}  // namespace tallyforge
