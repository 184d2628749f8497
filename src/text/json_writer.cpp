/*
 * Appends JSON to a string that the caller owns, one value or bracket at a time. Each value first
 * passes through BeforeValue, which uses the stack of open levels to write the comma, line break
 * and indentation it needs. Key takes the same path and then sets afterKey, so that its value
 * follows on the same line. The caller must pair each Begin with its End and give a value after
 * each key, as neither is checked here.
 */
#include "text/json_writer.h"

#include <charconv>
#include <cmath>

#include "base/encoding.h"

namespace tallyforge {

namespace {

void AppendEscape(std::string& out, char16_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    out += kHex[(c >> 12) & 0xF];
    out += kHex[(c >> 8) & 0xF];
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
}

// Whether a character needs an escape in a JSON string, or a replacement: a lone surrogate (a path byte
// that was not UTF-8) becomes U+FFFD, as an escaped lone surrogate is no character and readers replace it
// anyway.
bool NeedsEscape(std::u16string_view value, std::size_t i) {
    // Both halves of a proper surrogate pair return false, so a pair stays inside one run and is
    // converted to UTF-8 whole.
    const char16_t c = value[i];
    if (c < 0x20 || c == 0x7F || c == u'"' || c == u'\\') {
        return true;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
        return i + 1 >= value.size() || value[i + 1] < 0xDC00 || value[i + 1] > 0xDFFF;
    }
    return c >= 0xDC00 && c <= 0xDFFF && (i == 0 || value[i - 1] < 0xD800 || value[i - 1] > 0xDBFF);
}

void AppendQuoted(std::string& out, std::u16string_view value) {
    out += '"';
    std::size_t run = 0;  // the start of the characters that need no escape, written as UTF-8 at once
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!NeedsEscape(value, i)) {
            continue;
        }
        // The run is flushed before the escape to keep the order. For a"b the quote at index 1
        // flushes a, the run restarts at 2, and the last flush after the loop writes b.
        out += ToUtf8(value.substr(run, i - run));
        run = i + 1;
        switch (const char16_t c = value[i]) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                if (c >= 0xD800 && c <= 0xDFFF) {
                    out += "\xEF\xBF\xBD";  // U+FFFD
                } else {
                    AppendEscape(out, c);
                }
        }
    }
    out += ToUtf8(value.substr(run));
    out += '"';
}

}  // namespace

std::string JsonQuoted(std::u16string_view value) {
    std::string out;
    AppendQuoted(out, value);
    return out;
}

void JsonWriter::BeforeValue() {
    // The key has already written the separator and indentation, so its value adds nothing and
    // only clears the flag for the next member.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!levels.empty()) {
        text += levels.back().empty ? "\n" : ",\n";
        levels.back().empty = false;
        // With two levels open, a second member gets a comma, a line feed and four spaces. The
        // outermost value has no level and gets none of these.
        text.append(levels.size() * 2, ' ');
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    text += '{';
    levels.push_back({});
}

void JsonWriter::BeginArray() {
    BeforeValue();
    text += '[';
    levels.push_back({});
}

// Needs an open level. The level is popped before indenting, so the bracket lines up with the line
// that opened it; an empty object or array stays on one line as {} or [].
void JsonWriter::Close(char bracket) {
    const bool empty = levels.back().empty;
    levels.pop_back();
    if (!empty) {
        text += '\n';
        text.append(levels.size() * 2, ' ');
    }
    text += bracket;
}

void JsonWriter::EndObject() {
    Close('}');
}
void JsonWriter::EndArray() {
    Close(']');
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    text += '"';
    text += key;  // keys are the program's own ASCII names
    text += "\": ";
    afterKey = true;
    return *this;
}

void JsonWriter::String(std::u16string_view value) {
    BeforeValue();
    AppendQuoted(text, value);
}

void JsonWriter::StringUtf8(std::string_view value) {
    String(FromUtf8(value));
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    text += std::to_string(value);
}

void JsonWriter::Double(double value) {
    // This comes before BeforeValue because Null calls it itself; a second call would write a
    // second separator.
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char digits[64];
    // Without a precision, to_chars gives the shortest form that reads back the same, with a point
    // in every locale. That takes at most 24 characters, so the buffer cannot run out.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    text += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    text += "null";
}

void JsonWriter::Finish() {
    text += '\n';
}

}  // namespace tallyforge
