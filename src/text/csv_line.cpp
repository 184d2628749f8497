/*
 * Splits one CSV line into trimmed fields and turns a text back into a field that the splitter
 * reads as the same text. Both directions share one idea of white space: what SplitCsvLine would
 * trim from the ends, CsvField protects with quotes. The splitter walks the line with a single
 * index and handles quoted and plain fields in separate branches that leave the index in the same
 * place.
 */
#include "text/csv_line.h"

namespace tallyforge {

namespace {

// The carriage return counts as blank, so a line cut at the line feed of a CRLF file does not
// carry it into its last field.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

CsvLine SplitCsvLine(std::string_view line) {
    CsvLine result;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            bool closed = false;
            while (at < line.size()) {
                if (line[at] == '"') {
                    // A doubled quote has to be tested before the closing one, or "a""b" would end
                    // after a.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    closed = true;
                    break;
                }
                field += line[at++];
            }
            result.unclosedQuote = result.unclosedQuote || !closed;
            // Anything between the closing quote and the comma belongs to the field, as spreadsheets read it.
            const std::size_t comma = line.find(',', at);
            // For "a"b ,c the quoted part gives a, the rest up to the comma gives b without its
            // space, and the field is ab.
            std::string_view rest = line.substr(at, comma == std::string_view::npos ? line.size() - at : comma - at);
            while (!rest.empty() && IsBlank(rest.back())) {
                rest.remove_suffix(1);
            }
            field += rest;
            at = comma == std::string_view::npos ? line.size() : comma;
        } else {
            const std::size_t comma = line.find(',', at);
            std::string_view text = line.substr(at, comma == std::string_view::npos ? line.size() - at : comma - at);
            while (!text.empty() && IsBlank(text.back())) {
                text.remove_suffix(1);
            }
            field = text;
            at = comma == std::string_view::npos ? line.size() : comma;
        }
        result.fields.push_back(std::move(field));
        // A comma as the last character does not end the loop: for a, the index moves past the
        // comma to the end, and one more pass adds the empty second field.
        if (at >= line.size()) {
            return result;
        }
        ++at;  // the comma
    }
}

std::string CsvField(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back())));
    if (!quoted) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + '"';
}

}  // namespace tallyforge
