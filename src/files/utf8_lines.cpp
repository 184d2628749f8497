/*
 * Reads a whole text file into byte strings, one per line, by narrowing each character of the line
 * reader to one byte and then cutting a leading byte-order mark.
 */
#include "files/utf8_lines.h"

#include <memory>

#include "files/input_file.h"

namespace tallyforge {

std::vector<std::string> ReadUtf8Lines(std::u16string_view path) {
    const std::unique_ptr<InputTextFile> file = OpenForLines(path);
    std::vector<std::string> lines;
    std::u16string line;
    while (true) {
        if (!file->ReadTextLine(line)) {
            // A failed read before the end means a NUL, so an empty entry keeps the later lines at
            // their index.
            if (file->LastLineHadNul() && !file->AtEnd()) {
                lines.emplace_back();  // a line that begins with NUL holds nothing readable
                continue;
            }
            break;
        }
        std::string& bytes = lines.emplace_back(line.size(), '\0');
        for (std::size_t i = 0; i < line.size(); ++i) {
            bytes[i] = static_cast<char>(line[i]);  // one byte per character
        }
    }
    if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF")) {
        lines.front().erase(0, 3);
    }
    file->Close();
    return lines;
}

}  // namespace tallyforge
