/*
 * Checks the conversion between UTF-8 bytes and UTF-16 text in two forms. The lossless one,
 * FromUtf8 and ToUtf8, carries invalid bytes through as lone low surrogates, so names that are not
 * UTF-8 come back unchanged. The other, ValidUtf8 and ToValidUtf8, puts U+FFFD in place of such
 * bytes and is meant for output that must be valid.
 */
#include "base/encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tallyforge {
namespace {

TEST(Encoding, ValidUtf8RoundTrips) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"ascii", "/tmp/design.txt", u"/tmp/design.txt"},
        {"two-byte sequence", "\xC3\x84pfel", u"\u00C4pfel"},
        {"three-byte sequence", "\xE2\x82\xAC", u"\u20AC"},
        {"four-byte sequence becomes a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Encoding, InvalidBytesSurviveTheRoundTrip) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string escaped;
    };
    // An invalid byte becomes 0xDC00 plus its value, so E9 turns into DCE9, and a broken sequence
    // is escaped byte by byte. The literals around "A" are split because a hex escape would
    // otherwise take in the letter as a digit.
    const Case cases[] = {
        {"latin-1 byte in a name", "caf\xE9.txt", u"caf\xDCE9.txt"},
        {"lone continuation byte", "\x80", u"\xDC80"},
        {"byte 0xFF", "\xFF", u"\xDCFF"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\xDCE2\xDC82"},
        {"sequence cut by an ascii byte",
         "\xE2\x82"
         "A",
         u"\xDCE2\xDC82"
         u"A"},
        {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"valid pair next to an invalid byte", "\xF0\x9F\x98\x80\xFF", u"\U0001F600\xDCFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8(c.bytes), c.escaped);
        EXPECT_EQ(ToUtf8(FromUtf8(c.bytes)), c.bytes);
    }
}

TEST(Encoding, EveryTwoByteStringRoundTrips) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            // ASSERT stops at the first bad pair instead of reporting up to 65536 of them.
            ASSERT_EQ(ToUtf8(FromUtf8(bytes)), bytes) << first << ' ' << second;
        }
    }
}

TEST(Encoding, LoneSurrogatesThatAreNoEscapesBecomeReplacementCharacters) {
    EXPECT_EQ(ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
    // DC41 would stand for byte 41, which is ASCII and never escaped; escapes cover DC80 to DCFF
    // only.
    EXPECT_EQ(ToUtf8(u"\xDC41"), "\xEF\xBF\xBD");
    // A pair in the wrong order is two lone surrogates, so it gives two replacements.
    EXPECT_EQ(ToUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Encoding, TextForAReaderIsValidUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string valid;
    };
    const Case cases[] = {
        {"ASCII and valid sequences stay", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a stray byte", "x\xFFy", "x\xEF\xBF\xBDy"},
        {"a sequence cut short at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong encoding", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidUtf8(c.bytes), c.valid);
        // The detour through UTF-16 has to give the same text as the direct call, with one U+FFFD
        // for each escaped byte.
        EXPECT_EQ(ToValidUtf8(FromUtf8(c.bytes)), c.valid);
    }
}

}  // namespace
}  // namespace tallyforge
