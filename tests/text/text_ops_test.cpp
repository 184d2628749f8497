/*
 * Pins down the text helpers with tables of inputs and exact results, many at edges where a
 * near-right implementation would differ. One narrow idea of characters runs through them: seven
 * white-space characters, the ten ASCII digits, and letter case for A to Z alone. Trimming,
 * splitting and number reading therefore treat U+0085 as ordinary text. The later tests cover
 * message formatting, character replacement, byte decoding and escaping. The tests share only the
 * white-space constant and can run in any order.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"

namespace tallyforge {
namespace {

// U+00A0 belongs to the set and U+0085 does not, whereas Unicode's White_Space property holds
// both.
const std::u16string kSevenSpaces = u"\t\n\v\f\r \u00A0";

// --- White space, digits, letter case ---

TEST(TextOps, ExactlySevenCharactersAreWhiteSpace) {
    // The counter is wider than a byte, so it can pass 0xFF and end the loop; 0 is left out.
    for (char16_t c = 1; c <= 0xFF; ++c) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(IsSpaceChar(c), kSevenSpaces.find(c) != std::u16string::npos);
    }
}

TEST(TextOps, OnlyAsciiDigitsAreDigits) {
    // Superscript digits (U+00B2, U+00B3, U+00B9) and the fraction signs are not digits.
    for (char16_t c = 1; c <= 0xFF; ++c) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(IsDigitChar(c), c >= u'0' && c <= u'9');
    }
}

TEST(TextOps, LowerCaseAsciiFoldsOnlyAToZ) {
    for (char16_t c = 1; c <= 0xFF; ++c) {
        SCOPED_TRACE(static_cast<int>(c));
        std::u16string text(1, c);
        LowerCaseAscii(text);
        // Adding 0x20 turns A to Z into a to z, as 0x41 becomes 0x61. U+00C0 lies equally far from
        // its small letter U+00E0 but must stay.
        const char16_t expected = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
        EXPECT_EQ(text, std::u16string(1, expected));
    }
}

TEST(TextOps, TrimSpaceRemovesWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* name;
        std::u16string input;
        std::u16string expected;
    };
    // The neighbours decide: U+0008 and U+000E lie just outside the run from U+0009 to U+000D and
    // must survive at both ends.
    const Case cases[] = {
        {"empty", u"", u""},
        {"tabs spaces and no-break spaces", u"\t \u00A0 \t\u00A0", u""},
        {"all seven at both ends", kSevenSpaces + u"x" + kSevenSpaces, u"x"},
        {"inner white space kept", u"  a \t b  ", u"a \t b"},
        {"U+0085 is not white space", u"\u0085x\u0085", u"\u0085x\u0085"},
        {"neighbours of the white-space range", u"\u0008x\u000E", u"\u0008x\u000E"},
        {"separator controls are not white space", u"\u001Cx\u001F", u"\u001Cx\u001F"},
        {"carriage return of a CR-only file", u"a\rb\r", u"a\rb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text = c.input;
        TrimSpace(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(TextOps, EqualsNoCaseFoldsOnlyAsciiLetters) {
    struct Case {
        const char* name;
        std::u16string a;
        std::u16string b;
        bool expected;
    };
    const Case cases[] = {
        {"mixed case", u"Version,", u"vERSION,", true},
        {"both empty", u"", u"", true},
        {"different length", u"abc", u"abcd", false},
        {"A and Z ends of the range", u"AZ", u"az", true},
        {"accented letters differ", u"\u00C4", u"\u00E4", false},
        // Each pair differs by 0x20 like a letter pair; only a fold that checks the range tells them apart.
        {"bracket and brace", u"[", u"{", false},
        {"at sign and grave accent", u"@", u"`", false},
        {"other characters compared as they are", u"1,2", u"1,2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.expected);
        // Swapping the arguments catches a comparison that folds one side only or measures the
        // length of just one text.
        EXPECT_EQ(EqualsNoCase(c.b, c.a), c.expected);
    }
}

TEST(TextOps, LeftCharsClampsTheCount) {
    struct Case {
        std::int32_t n;
        std::u16string expected;
    };
    // A count past the end gives the whole text and a negative one gives none; the two extremes
    // would show arithmetic that overflows.
    const Case cases[] = {
        {8, u"abc"}, {3, u"abc"}, {2, u"ab"}, {0, u""}, {-1, u""}, {INT32_MIN, u""}, {INT32_MAX, u"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(LeftChars(u"abc", c.n), c.expected);
    }
}

// --- SplitCommaFields ---

TEST(TextOps, SplitCommaFieldsFollowsTheFieldRules) {
    struct Case {
        const char* name;
        std::u16string line;
        std::vector<std::u16string> expected;
    };
    // The results are those of trimming the whole line, splitting it at runs of commas, then
    // trimming and lowering each piece. That is why " , , " gives one empty field: trimmed it is
    // ", ,", and only the blank between the commas is left as a piece. In "a,,b" nothing stands
    // between the commas, so no empty field arises.
    const Case cases[] = {
        {"plain numbers", u"1,2,3", {u"1", u"2", u"3"}},
        {"header is lowered", u"Version,Set,Item A", {u"version", u"set", u"item a"}},
        {"run of commas separates as one", u"a,,b", {u"a", u"b"}},
        {"commas at both ends", u",a,", {u"a"}},
        {"commas only", u",,,", {}},
        {"blank between commas is an empty field", u"a, ,b", {u"a", u"", u"b"}},
        {"tab between commas is an empty field", u"a,\t,b", {u"a", u"", u"b"}},
        {"only blank pieces", u" , , ", {u""}},
        {"pieces are trimmed", u" a , B ", {u"a", u"b"}},
        {"trailing blank piece dropped", u"a, ", {u"a"}},
        {"leading blank piece dropped", u" ,a", {u"a"}},
        {"empty line", u"", {}},
        {"line of spaces", u"   ", {}},
        {"tab inside a field stays", u"x\ty,z", {u"x\ty", u"z"}},
        {"inner spaces of a field stay", u"item  a,b", {u"item  a", u"b"}},
        {"no-break space and carriage return trimmed", u"\u00A0a\u00A0,\rb\r", {u"a", u"b"}},
        {"trailing carriage return of the line", u"1,2\r", {u"1", u"2"}},
        {"only A to Z lowered", u"\u00C4B,C", {u"\u00C4b", u"c"}},
        {"U+0085 is part of the field", u"\u0085a,b", {u"\u0085a", u"b"}},
        {"semicolon is no delimiter", u"a;b,c", {u"a;b", u"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldList fields;
        SplitCommaFields(c.line, fields);
        EXPECT_EQ(fields, c.expected);
    }
}

TEST(TextOps, SplitCommaFieldsKeepsTheLineAndReplacesTheList) {
    const std::u16string line = u"  Version , Set,,A  ";
    const std::u16string before = line;
    // Four old entries against three new fields: a splitter that appended, or overwrote without
    // shortening the list, would leave some of them behind.
    FieldList fields = {u"old", u"older", u"oldest", u"oldest still"};
    SplitCommaFields(line, fields);
    EXPECT_EQ(line, before);
    EXPECT_EQ(fields, (FieldList{u"version", u"set", u"a"}));

    SplitCommaFields(u",,", fields);
    EXPECT_TRUE(fields.empty());
}

// --- NextToken and PrefixBefore ---

TEST(TextOps, NextTokenStepsOverDelimiterRuns) {
    struct Token {
        std::u16string text;
        std::int32_t position;
    };
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string delimiters;
        std::int32_t start;
        std::vector<Token> expected;
    };
    // After a token the position is one past the delimiter that ended it, or length + 1 when the
    // text ended it. In the first case the 2 is at index 3 and the tab at 4, so 5 comes back; the
    // 3 runs to the end at length 6, giving 7. With no token left, the result is an empty text and
    // -1.
    const Case cases[] = {
        {"spaces and tab", u"1  2\t3", u" \t", 0, {{u"1", 2}, {u"2", 5}, {u"3", 7}, {u"", -1}}},
        {"empty field between commas", u"1,,2", u",", 0, {{u"1", 2}, {u"2", 5}, {u"", -1}}},
        {"empty text", u"", u",", 0, {{u"", -1}}},
        {"delimiters only", u",;,", u",;", 0, {{u"", -1}}},
        {"leading delimiters", u",,a", u",", 0, {{u"a", 4}, {u"", -1}}},
        {"trailing delimiters", u"a,,,", u",", 0, {{u"a", 2}, {u"", -1}}},
        {"several delimiter kinds", u"7;8, 9", u",; ", 0, {{u"7", 2}, {u"8", 4}, {u"9", 7}, {u"", -1}}},
        {"start inside the text", u"abc,def", u",", 1, {{u"bc", 4}, {u"def", 8}, {u"", -1}}},
        {"start at the end", u"ab", u",", 2, {{u"", -1}}},
        {"start past the end", u"ab", u",", 5, {{u"", -1}}},
        {"no delimiters given", u"a b", u"", 0, {{u"a b", 4}, {u"", -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t position = c.start;
        std::vector<Token> got;
        // The expected list bounds the loop, so a position that never reaches -1 cannot hang the test.
        for (std::size_t k = 0; k < c.expected.size() + 1 && position >= 0; ++k) {
            std::u16string token = NextToken(c.text, c.delimiters, position);
            got.push_back({token, position});
        }
        // A differing count must end the test here, because the loop below indexes both lists with
        // one counter. The extra round allowed above lets a surplus token show as a longer list.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(got[k].text, c.expected[k].text);
            EXPECT_EQ(got[k].position, c.expected[k].position);
        }
    }
}

TEST(TextOps, NextTokenRejectsANegativePosition) {
    // -1 is also what NextToken leaves when no token is left, so a caller that asks again without
    // checking gets the exception, not another empty token.
    for (std::int32_t start : {-1, INT32_MIN}) {
        SCOPED_TRACE(start);
        std::int32_t position = start;
        try {
            NextToken(u"1 2", u" ", position);
            ADD_FAILURE() << "no InvalidArgumentError";
        } catch (const InvalidArgumentError& error) {
            EXPECT_EQ(error.GetDescription(), u"An invalid argument was encountered.");
        }
    }
}

TEST(TextOps, PrefixBeforeStopsAtTheFirstCharacterOfTheSet) {
    struct Case {
        std::u16string text;
        std::u16string set;
        std::u16string expected;
    };
    // An empty set stops nowhere, so the whole text comes back; a text that starts with a
    // character of the set gives an empty prefix.
    const Case cases[] = {
        {u"12a", u"0123456789", u""}, {u"-1", u"0123456789", u"-"},    {u"x12", u"0123456789", u"x"},
        {u"", u"0123456789", u""},    {u"abc", u"0123456789", u"abc"}, {u"abc", u"", u"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(PrefixBefore(c.text, c.set), c.expected);
    }
}

// --- Numbers ---

TEST(TextOps, ScanIntAndParseIntReadTheNumberSyntax) {
    struct Case {
        const char* name;
        std::u16string text;
        bool found;
        std::int32_t value;
    };
    // Values wrap modulo 2^32 and are read as signed 32-bit numbers, so too many digits are no
    // error: 4294967301 is 2^32 + 5 and gives 5. The forty digits leave 3460238034, which is 2^32
    // - 834729262. A minus sign negates the wrapped value, so -4294967295 gives 1.
    const Case cases[] = {
        {"spaces, sign, trailing letters", u"  -12abc", true, -12},
        {"plus sign", u"+7", true, 7},
        {"leading zeros", u"007", true, 7},
        {"plus zero", u"+0", true, 0},
        {"minus zero", u"-0", true, 0},
        {"leading blank", u" 42", true, 42},
        {"decimal point ends the number", u"3.5", true, 3},
        {"second number ignored", u"12 34", true, 12},
        {"all seven white-space characters first", kSevenSpaces + u"9", true, 9},
        {"superscript digit ends the number", u"1\u00B2", true, 1},
        {"largest value", u"2147483647", true, INT32_MAX},
        {"smallest value", u"-2147483648", true, INT32_MIN},
        {"2^31 wraps to the smallest value", u"2147483648", true, INT32_MIN},
        {"2^32 - 1 reads as -1", u"4294967295", true, -1},
        {"2^32 wraps to 0", u"4294967296", true, 0},
        {"2^32 + 5 wraps to 5", u"4294967301", true, 5},
        {"2^32 + 7 wraps to 7", u"4294967303", true, 7},
        {"negated 2^32 - 1", u"-4294967295", true, 1},
        {"forty digits", u"1234567890123456789012345678901234567890", true, -834729262},
        {"forty digits negated", u"-1234567890123456789012345678901234567890", true, 834729262},
        {"letters", u"abc", false, 0},
        {"x", u"x", false, 0},
        {"empty", u"", false, 0},
        {"white space only", u" \t\u00A0", false, 0},
        {"sign only", u"-", false, 0},
        {"blank after the sign", u"- 5", false, 0},
        {"two signs", u"+-5", false, 0},
        {"U+0085 is not skipped",
         u"\u0085"
         u"12",
         false, 0},
        {"superscript digit alone", u"\u00B2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScannedInt scanned = ScanInt(c.text);
        EXPECT_EQ(scanned.found, c.found);
        EXPECT_EQ(scanned.value, c.value);
        // ParseInt gives 0 both for "0" and for text without a number; a caller that must tell
        // them apart needs the found flag of ScanInt.
        EXPECT_EQ(ParseInt(c.text), c.value);
    }
}

// --- FormatText ---

TEST(TextOps, FormatTextFillsIntegersAndTextsInOrder) {
    EXPECT_EQ(FormatText(u"Line number %d ('%s') does not have the expected number of fields (%d).", {3, u"1,2", 5}),
              u"Line number 3 ('1,2') does not have the expected number of fields (5).");
    // The smallest 32-bit value goes in as 64 bits and must print with its sign and all ten
    // digits.
    EXPECT_EQ(FormatText(u"%d %d %d", {-17, 0, std::int64_t{INT32_MIN}}), u"-17 0 -2147483648");
    EXPECT_EQ(FormatText(u"no placeholder", {}), u"no placeholder");
    EXPECT_EQ(FormatText(u"\u00C4%s", {u"\u00A0\u00FF"}), u"\u00C4\u00A0\u00FF");
}

TEST(TextOps, FormatTextInsertsATextArgumentAsItIs) {
    // An input line quoted in a message may itself hold a percent sign.
    EXPECT_EQ(FormatText(u"'%s' and %d", {u"100%d%s", 5}), u"'100%d%s' and 5");
}

TEST(TextOps, FormatTextInsertsALongTextWhole) {
    const std::u16string line(10000, u'7');
    const std::u16string result = FormatText(u"Line (%s).", {line});
    EXPECT_EQ(result, u"Line (" + line + u").");
}

// --- RemoveChar and ReplaceChar ---

TEST(TextOps, RemoveCharDeletesEveryOccurrence) {
    std::u16string text = u"resp#X design#X b1X";
    EXPECT_EQ(RemoveChar(text, u'X'), 3);
    EXPECT_EQ(text, u"resp# design# b1");
    EXPECT_EQ(RemoveChar(text, u'X'), 0);
    EXPECT_EQ(text, u"resp# design# b1");
}

TEST(TextOps, ReplaceCharReplacesEveryOccurrence) {
    std::u16string text = u"resp#X design#X b1X";
    EXPECT_EQ(ReplaceChar(text, u'X', u','), 3);
    EXPECT_EQ(text, u"resp#, design#, b1,");
    // Replacing a character by itself counts as 0, although the text holds three commas by now.
    EXPECT_EQ(ReplaceChar(text, u',', u','), 0);
    EXPECT_EQ(text, u"resp#, design#, b1,");
}

TEST(TextOps, Latin1MapsEachByteToOneCharacter) {
    // A byte order mark gets no special treatment: its three bytes give three characters. The
    // literal is split before the letter a, which is a hex digit and would otherwise be read into
    // the escape.
    EXPECT_EQ(FromLatin1("\xEF\xBB\xBF"
                         "a\xA0\xFF"),
              u"\u00EF\u00BB\u00BF"
              u"a\u00A0\u00FF");
}

TEST(TextOps, ControlsEscapedKeepsANameOnOneLine) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // The explicit length 5 keeps the zero byte and what follows it in the string. Since a
    // backslash stays as it is, escaped text cannot be turned back with certainty: a line feed and
    // a written backslash with n look alike.
    const Case cases[] = {
        {"plain/name with spaces.csv", "plain/name with spaces.csv"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("x\0y\x1b\x7f", 5), "x\\x00y\\x1b\\x7f"},
        {"C:\\data\\\xC3\xA9\xFF.csv", "C:\\data\\\xC3\xA9\xFF.csv"},  // backslashes and other bytes stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlsEscaped(c.text), c.escaped);
    }
}

}  // namespace
}  // namespace tallyforge
