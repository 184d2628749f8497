#pragma once

// Writes one JSON text in UTF-8, indented by two spaces per level, for the machine-readable outputs of the
// command line. Keys and texts are escaped as JSON requires; a lone surrogate (a path byte that was not
// UTF-8) is written as its \u escape, so that the output stays valid UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyforge {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : text(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value inside an object.
    JsonWriter& Key(std::string_view key);

    void String(std::u16string_view value);
    void StringUtf8(std::string_view value);
    void Int(std::int64_t value);
    // The shortest text that reads back as the same double; null for infinities and NaN, which JSON lacks.
    void Double(double value);
    void Bool(bool value);
    void Null();
    void Int(std::optional<std::int64_t> value) { value ? Int(*value) : Null(); }

    // Ends the text with a line feed; call once, after the outermost value.
    void Finish();

private:
    void BeforeValue();
    void Close(char bracket);

    std::string& text;
    struct Level {
        bool empty = true;
    };
    std::vector<Level> levels;
    bool afterKey = false;
};

// The JSON string literal of a text, quotes included.
std::string JsonQuoted(std::u16string_view value);

}  // namespace tallyforge
