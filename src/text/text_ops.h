#pragma once

// The text rules that every reader, the job and the dialog share. White space, digits and letter case are
// fixed here and depend on no locale.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tallyforge {

using FieldList = std::vector<std::u16string>;

// Tab, line feed, vertical tab, form feed, carriage return, space and no-break space; nothing else.
bool IsSpaceChar(char16_t c);
bool IsDigitChar(char16_t c);

// Removes white space at both ends, in place; returns the same text.
std::u16string& TrimSpace(std::u16string& text);
// Folds A-Z to a-z, in place; returns the same text.
std::u16string& LowerCaseAscii(std::u16string& text);
// The first n characters (all for n >= length, none for n <= 0).
std::u16string LeftChars(std::u16string_view text, std::int32_t n);
// Equal length and equal characters once A-Z are folded.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Trims the line, cuts it at runs of commas and trims and lower-cases every piece. OutOfMemoryError for
// more pieces than a quarter of the storage budget holds.
void SplitCommaFields(std::u16string_view line, FieldList& fields);
// The next token from position on, skipping leading delimiters; position becomes the index after the
// token's delimiter, or -1 with an empty token once the text is exhausted. A negative position throws
// InvalidArgumentError.
std::u16string NextToken(std::u16string_view text, std::u16string_view delimiters, std::int32_t& position);
// The characters before the first one that belongs to the set.
std::u16string PrefixBefore(std::u16string_view text, std::u16string_view set);

struct ScannedInt {
    bool found = false;
    std::int32_t value = 0;
};

// The one integer scanner of the system: optional white space, optional sign, digits; built modulo 2^32
// and read as signed 32-bit. Source has int Peek() (the next character, -1 at the end) and Skip(); the scan
// stops before the first character that cannot continue the number, having consumed any white space and sign.
template <class Source>
ScannedInt ScanIntFrom(Source& source) {
    int c = source.Peek();
    while (c >= 0 && IsSpaceChar(static_cast<char16_t>(c))) {
        source.Skip();
        c = source.Peek();
    }
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        source.Skip();
        c = source.Peek();
    }
    if (c < '0' || c > '9') {
        return {};
    }
    std::uint32_t value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
        source.Skip();
        c = source.Peek();
    }
    return {true, static_cast<std::int32_t>(negative ? 0u - value : value)};
}

// ScanIntFrom over a text.
ScannedInt ScanInt(std::u16string_view text);
// ScanInt's value, 0 when no number was found.
std::int32_t ParseInt(std::u16string_view text);

// One argument of FormatText: %d takes an integer, %s a text.
using FormatArg = std::variant<std::int64_t, std::u16string_view>;
// Replaces each %d and %s by the next argument, in order; no length limit.
std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args);

// One byte is one character: byte b becomes U+00bb. File contents are read this way.
std::u16string FromLatin1(std::string_view bytes);
// The same into an existing text, reusing its storage.
void AssignLatin1(std::u16string& text, std::string_view bytes);

// A name for one line of output: control characters as \n, \r, \t or \xHH, so that a file name cannot
// break a line-per-problem listing.
std::string ControlsEscaped(std::string_view text);

// Deletes every c; returns how many were deleted.
std::int32_t RemoveChar(std::u16string& text, char16_t c);
// Replaces every oldChar by newChar; returns how many were replaced (0 when they are equal).
std::int32_t ReplaceChar(std::u16string& text, char16_t oldChar, char16_t newChar);

}  // namespace tallyforge
