#pragma once

// One line of a small CSV file that a user writes by hand or saves from a spreadsheet: item labels, segments,
// weights. UTF-8 bytes in, UTF-8 fields out.

#include <string>
#include <string_view>
#include <vector>

namespace tallyforge {

struct CsvLine {
    std::vector<std::string> fields;
    bool unclosedQuote = false;  // a quoted field runs to the end of the line
};

// Splits at commas. A field that begins with " (after white space) is quoted: "" inside it is one ", and a
// comma is part of it; white space around a field is not. An empty line is one empty field.
CsvLine SplitCsvLine(std::string_view line);

// A field for a CSV file that programs and spreadsheets read: in double quotes, with " doubled, when it holds a
// comma, a quote, a line end or white space at either end; otherwise as it is.
std::string CsvField(std::string_view text);

}  // namespace tallyforge
