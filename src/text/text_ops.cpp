/*
 * Trims, folds, splits, scans and formats UTF-16 text, and turns bytes into text. The functions
 * keep no state between calls; a caller that walks through a text holds the position itself.
 * Trimming, field splitting and number scanning rest on the same white-space test, and both
 * lower-casing and caseless comparison use the same ASCII folding, so their results agree with
 * each other. Letters outside A-Z are left as they are.
 */
#include "text/text_ops.h"

#include <algorithm>
#include <charconv>

#include "base/errors.h"

namespace tallyforge {

bool IsSpaceChar(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
}

bool IsDigitChar(char16_t c) {
    return c >= u'0' && c <= u'9';
}

namespace {

char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool Contains(std::u16string_view set, char16_t c) {
    return set.find(c) != std::u16string_view::npos;
}

// The end is cut first and bounds the search from the front, so a text of white space alone gives
// an empty view.
std::u16string_view TrimView(std::u16string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsSpaceChar(text[end - 1])) {
        --end;
    }
    std::size_t begin = 0;
    while (begin < end && IsSpaceChar(text[begin])) {
        ++begin;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::u16string& TrimSpace(std::u16string& text) {
    const std::u16string_view trimmed = TrimView(text);
    // The view points into the text itself, so its offset is taken before anything is erased. The
    // tail goes first because erasing the front would shift the characters and make the offset
    // wrong.
    const auto begin = static_cast<std::size_t>(trimmed.data() - text.data());
    text.erase(begin + trimmed.size());
    text.erase(0, begin);
    return text;
}

std::u16string& LowerCaseAscii(std::u16string& text) {
    for (char16_t& c : text) {
        c = FoldAscii(c);
    }
    return text;
}

std::u16string LeftChars(std::u16string_view text, std::int32_t n) {
    if (n <= 0) {
        return {};
    }
    // substr limits the count to what is there, so an n beyond the length gives the whole text.
    return std::u16string(text.substr(0, static_cast<std::size_t>(n)));
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// Commas in a row give no field between them, but white space between two commas gives an empty
// one: "A,, ,b" becomes a, an empty field and b.
void SplitCommaFields(std::u16string_view line, FieldList& fields) {
    fields.clear();
    const std::u16string_view work = TrimView(line);
    std::size_t i = 0;
    while (i < work.size()) {
        if (work[i] == u',') {
            ++i;
            continue;
        }
        // The last piece has no comma after it; min turns the npos of find into the end of the
        // line.
        const std::size_t end = std::min(work.find(u',', i), work.size());
        // A line of millions of empty labels must end in "Out of memory." long before its fields could
        // exhaust the machine: the fields get a quarter of the storage budget.
        RequireStorage(fields.size() + 1, sizeof(std::u16string), kStorageBudgetBytes - kStorageBudgetBytes / 4);
        std::u16string field(TrimView(work.substr(i, end - i)));
        // LowerCaseAscii returns a reference to field itself, so the move hands over its storage
        // without a copy.
        fields.push_back(std::move(LowerCaseAscii(field)));
        i = end;
    }
}

// With "a,b" and a comma as delimiter, the calls from position 0 return a with position 2, then b
// with position 4, one past the end, then an empty token with -1. The caller must stop at -1,
// since passing it back throws.
std::u16string NextToken(std::u16string_view text, std::u16string_view delimiters, std::int32_t& position) {
    if (position < 0) {
        throw InvalidArgumentError();
    }
    std::size_t i = static_cast<std::size_t>(position);
    while (i < text.size() && Contains(delimiters, text[i])) {
        ++i;
    }
    if (i >= text.size()) {
        position = -1;
        return {};
    }
    std::size_t end = i;
    while (end < text.size() && !Contains(delimiters, text[end])) {
        ++end;
    }
    // Texts come from lines that may be longer than 2^31 characters only in theory; saturate rather than wrap.
    position = static_cast<std::int32_t>(std::min<std::size_t>(end + 1, INT32_MAX));
    return std::u16string(text.substr(i, end - i));
}

std::u16string PrefixBefore(std::u16string_view text, std::u16string_view set) {
    std::size_t i = 0;
    while (i < text.size() && !Contains(set, text[i])) {
        ++i;
    }
    return std::u16string(text.substr(0, i));
}

ScannedInt ScanInt(std::u16string_view text) {
    struct TextSource {
        std::u16string_view text;
        std::size_t pos = 0;
        // A char16_t widens to a non-negative int, so no character can be taken for the -1 that
        // marks the end.
        int Peek() const { return pos < text.size() ? text[pos] : -1; }
        void Skip() { ++pos; }
    } source{text};
    return ScanIntFrom(source);
}

// A text without a number and the text "0" both give 0; a caller that must tell them apart needs
// ScanInt and its found.
std::int32_t ParseInt(std::u16string_view text) {
    return ScanInt(text).value;
}

// The type of the argument decides how it is written, not the letter after the percent sign.
// Inserted text is not searched for placeholders, and once the arguments run out, further
// placeholders are copied as they stand: "%d of %d" with the single argument 3 gives "3 of %d".
std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args) {
    std::u16string out;
    out.reserve(format.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c == u'%' && i + 1 < format.size() && (format[i + 1] == u'd' || format[i + 1] == u's') &&
            next != args.end()) {
            if (const auto* number = std::get_if<std::int64_t>(&*next)) {
                // The longest 64-bit integer takes 20 characters with its sign, so the conversion
                // cannot run out of room.
                char digits[24];
                const auto result = std::to_chars(digits, digits + sizeof digits, *number);
                out.append(digits, result.ptr);
            } else {
                out += std::get<std::u16string_view>(*next);
            }
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ControlsEscaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // count as controls; as unsigned values they pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // Two digits are always written, high half first: byte 0x1B becomes \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::u16string FromLatin1(std::string_view bytes) {
    std::u16string text;
    AssignLatin1(text, bytes);
    return text;
}

void AssignLatin1(std::u16string& text, std::string_view bytes) {
    text.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast prevents sign extension: byte 0xE9 must become U+00E9, not U+FFE9.
        text[i] = static_cast<unsigned char>(bytes[i]);
    }
}

std::int32_t RemoveChar(std::u16string& text, char16_t c) {
    const auto removed = std::erase(text, c);
    return static_cast<std::int32_t>(removed);
}

std::int32_t ReplaceChar(std::u16string& text, char16_t oldChar, char16_t newChar) {
    // Without this, equal characters would be counted as replaced although the text stays the
    // same.
    if (oldChar == newChar) {
        return 0;
    }
    std::int32_t count = 0;
    for (char16_t& c : text) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

}  // namespace tallyforge
