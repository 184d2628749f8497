#pragma once

// Names for the design's items, read from a small UTF-8 file that the user writes or saves from a spreadsheet,
// for the reports to show beside the item numbers.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tallyforge {

class UserInteraction;

class ItemLabels {
public:
    // The item's label, UTF-8; empty when it has none.
    std::string_view GetLabel(std::int32_t item) const;
    void SetLabel(std::int32_t item, std::string label);
    bool IsEmpty() const noexcept { return labels.empty(); }

private:
    std::map<std::int32_t, std::string> labels;  // an item number can be as large as the study allows
};

// The item as a message names it: its number, with its label in quotes after it where it has one, as
// 7 ("Free delivery").
std::u16string ItemWithLabel(std::int32_t item, const ItemLabels& labels);

// Reads the labels of items 1..itemCount from the file, in either of its two forms:
// - rows "item,label", the label in double quotes when it holds a comma ("" inside is one "); a first line
//   whose first field is not a number is a header; blank lines are passed over;
// - otherwise one label per line, line i naming item i; a line in double quotes as a whole is unquoted, as a
//   spreadsheet saves one column; blank lines at the end are passed over.
// Labels are trimmed, and bytes that are not UTF-8 become U+FFFD. A problem is reported with the file's name
// and line by ReportAndAbort, a file that cannot be read as a reader reports it (RunReader).
ItemLabels ReadItemLabels(UserInteraction& ui, std::u16string_view path, std::int32_t itemCount);

}  // namespace tallyforge
