#include "text/json_writer.h"

#include <charconv>
#include <cmath>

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

void AppendQuoted(std::string& out, std::u16string_view value) {
    out += '"';
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        switch (c) {
            case u'"':
                out += "\\\"";
                continue;
            case u'\\':
                out += "\\\\";
                continue;
            case u'\n':
                out += "\\n";
                continue;
            case u'\r':
                out += "\\r";
                continue;
            case u'\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7F) {
            AppendEscape(out, c);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 &&
                   value[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{value[i + 1]} - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendEscape(out, c);
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
}

}  // namespace

std::string JsonQuoted(std::u16string_view value) {
    std::string out;
    AppendQuoted(out, value);
    return out;
}

void JsonWriter::BeforeValue() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!levels.empty()) {
        text += levels.back().empty ? "\n" : ",\n";
        levels.back().empty = false;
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
    BeforeValue();
    // Only the program's own texts come here; escape what JSON forbids and pass the rest.
    text += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            AppendEscape(text, static_cast<char16_t>(c));
        } else {
            text += c;
        }
    }
    text += '"';
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    text += std::to_string(value);
}

void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char digits[64];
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
