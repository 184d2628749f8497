/*
 * Turns the lines of a label file into a map from item number to label. ReadItemLabels reads the
 * lines, settles on one of two forms for the whole file and gives them to a LabelsParser, whose
 * Rows or PlainLines finds a number and a text on each line and passes both to Label. Label alone
 * checks range, duplicates and emptiness and fills the map, so both forms obey the same rules. The
 * first problem ends the reading through Fail, so a partly filled map is not returned.
 */
#include "design/item_labels.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/encoding.h"
#include "base/failure.h"
#include "base/messages.h"
#include "files/utf8_lines.h"
#include "text/csv_line.h"
#include "text/text_ops.h"

namespace tallyforge {

// The view points into the stored string, so it holds only until the item is labelled again or
// this object is gone.
std::string_view ItemLabels::GetLabel(std::int32_t item) const {
    const auto found = labels.find(item);
    return found == labels.end() ? std::string_view() : std::string_view(found->second);
}

// Replaces an earlier label without notice; LabelsParser::Label looks for duplicates before it
// calls this.
void ItemLabels::SetLabel(std::int32_t item, std::string label) {
    labels[item] = std::move(label);
}

std::u16string ItemWithLabel(std::int32_t item, const ItemLabels& labels) {
    const std::string_view label = labels.GetLabel(item);
    return label.empty() ? FormatText(u"%d", {item}) : FormatText(messages::kItemWithLabel, {item, FromUtf8(label)});
}

namespace {

// Two bytes in UTF-8, so it is compared as a string and cannot join the one-byte tests of
// IsAsciiSpace.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Without white space at either end: the ASCII white space and the no-break space, as everywhere else.
std::string_view Trimmed(std::string_view text) {
    // The two kinds of space can alternate, so each pass removes one of either kind until neither
    // is in front. Text of nothing but spaces ends up empty, which is how the parser recognises a
    // blank line.
    while (true) {
        if (!text.empty() && IsAsciiSpace(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(kNoBreakSpace)) {
            text.remove_prefix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    while (true) {
        if (!text.empty() && IsAsciiSpace(text.back())) {
            // Only whole no-break spaces may go from the end: the byte A0 alone can also close
            // another character, such as à (C3 A0).
            text.remove_suffix(1);
        } else if (text.ends_with(kNoBreakSpace)) {
            text.remove_suffix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    return text;
}

// Empty text, signs and spaces are refused, so -3 is not a number here. The length has no limit;
// Label copes with long numbers.
bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A row of the item,label form: an item number and at least one more field.
bool IsItemRow(const CsvLine& line) {
    return line.fields.size() >= 2 && IsDigits(line.fields[0]);
}

// A line that is one quoted field as a whole, as a spreadsheet saves a label of one column that holds a comma
// or a quote: its text with "" as ". Nothing for any other line, which is its own label.
std::optional<std::string> Unquoted(std::string_view line) {
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') {
        return std::nullopt;
    }
    std::string text;
    const std::string_view inner = line.substr(1, line.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"') {
            // Quotes inside must come in pairs: "a ""b""" gives a "b", while "a" and "b" meets a
            // lone quote after the a and stays as it is, quotes included.
            if (i + 1 == inner.size() || inner[i + 1] != '"') {
                return std::nullopt;
            }
            // Steps onto the second quote of the pair, so that one quote is added and the loop
            // goes on after both.
            ++i;
        }
        text += inner[i];
    }
    return text;
}

// Good for one file: labels and lineOf grow together in Label, and labels is moved out at the end.
// The interaction and the path are only referred to, so both must outlive the parser.
class LabelsParser {
public:
    LabelsParser(UserInteraction& user, std::u16string_view fileName, std::int32_t items)
        : ui(user), path(fileName), itemCount(items) {}

    ItemLabels Rows(const std::vector<std::string>& lines);
    ItemLabels PlainLines(const std::vector<std::string>& lines);

private:
    // Gives the item on a line its label, or reports why it cannot have it.
    void Label(std::int32_t line, std::string_view number, std::string_view label);
    [[noreturn]] void Fail(const std::u16string& message) const { ReportAndAbort(ui, message); }

    UserInteraction& ui;
    std::u16string_view path;
    std::int32_t itemCount;
    ItemLabels labels;
    std::map<std::int32_t, std::int32_t> lineOf;  // item -> the line that labelled it
};

void LabelsParser::Label(std::int32_t line, std::string_view number, std::string_view label) {
    std::int64_t item = 0;
    for (const char digit : number) {
        // Capped at itemCount + 1 after each digit, so a number of any length cannot overflow and
        // still ends out of range. With 20 items, 999 goes 9, 21, 21 and is refused, while 007
        // gives 7.
        item = std::min<std::int64_t>(item * 10 + (digit - '0'), std::int64_t{itemCount} + 1);
    }
    if (item < 1 || item > itemCount) {
        // The message shows the digits from the file, since item may hold the capped value, but
        // without leading zeros: 0025 becomes 25. For 000 the search finds nothing, and the
        // minimum keeps the last zero.
        const std::size_t first = std::min(number.find_first_not_of('0'), number.size() - 1);
        const std::u16string digits = FromUtf8(number.substr(first));
        Fail(FormatText(messages::kLabelsNoSuchItem, {path, line, digits, std::int64_t{itemCount}}));
    }
    if (const auto before = lineOf.find(static_cast<std::int32_t>(item)); before != lineOf.end()) {
        Fail(FormatText(messages::kLabelsItemAgain, {path, line, item, std::int64_t{before->second}}));
    }
    // Comes after any unquoting, so spaces just inside the quotes go too, and a label of spaces
    // alone counts as missing.
    label = Trimmed(label);
    if (label.empty()) {
        Fail(FormatText(messages::kLabelsNoLabel, {path, line, item}));
    }
    lineOf.emplace(static_cast<std::int32_t>(item), line);
    labels.SetLabel(static_cast<std::int32_t>(item), ValidUtf8(label));
}

ItemLabels LabelsParser::Rows(const std::vector<std::string>& lines) {
    // Stays true up to the first line that is not blank, the only one that may be a header.
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blank lines are counted too, so that a message gives the line's real place in the file.
        const auto line = static_cast<std::int32_t>(i + 1);
        if (Trimmed(lines[i]).empty()) {
            continue;
        }
        const CsvLine row = SplitCsvLine(lines[i]);
        const bool header = first && !IsDigits(row.fields[0]);
        first = false;
        if (header) {
            continue;
        }
        if (row.unclosedQuote) {
            Fail(FormatText(messages::kValuesUnclosedQuote, {path, line}));
        }
        // Past the first row, text in place of a number is an error and no longer a header.
        if (!IsDigits(row.fields[0])) {
            Fail(FormatText(messages::kLabelsNotAnItem, {path, line, FromUtf8(ControlsEscaped(row.fields[0]))}));
        }
        // Empty fields after the label are what a spreadsheet writes for a row shorter than another.
        if (std::any_of(row.fields.begin() + std::min<std::ptrdiff_t>(2, std::ssize(row.fields)), row.fields.end(),
                        [](const std::string& field) { return !Trimmed(field).empty(); })) {
            // An unquoted label with a comma ends here: 3,Fast, cheap has text in a third field,
            // while 3,Fast,, passes.
            Fail(FormatText(messages::kLabelsExtraFields, {path, line}));
        }
        // A row with the number alone goes on with an empty label, so that Label reports it.
        Label(line, row.fields[0], row.fields.size() >= 2 ? std::string_view(row.fields[1]) : std::string_view());
    }
    return std::move(labels);
}

ItemLabels LabelsParser::PlainLines(const std::vector<std::string>& lines) {
    std::size_t end = lines.size();
    while (end > 0 && Trimmed(lines[end - 1]).empty()) {
        --end;
    }
    for (std::size_t i = 0; i < end; ++i) {
        const auto line = static_cast<std::int32_t>(i + 1);
        const std::string_view text = Trimmed(lines[i]);
        if (text.empty()) {
            // Passing over it would move every later label to the wrong item.
            Fail(FormatText(messages::kLabelsEmptyLine, {path, line, std::int64_t{line}}));
        }
        // Passed as digits, like the first field of a row, so a file with more labels than items
        // fails in Label's range check.
        const std::string number = std::to_string(line);
        if (const std::optional<std::string> unquoted = Unquoted(text)) {
            Label(line, number, *unquoted);
        } else {
            Label(line, number, text);
        }
    }
    return std::move(labels);
}

}  // namespace

ItemLabels ReadItemLabels(UserInteraction& ui, std::u16string_view path, std::int32_t itemCount) {
    return RunReader(ui, ReaderKind::Other, [&] {
        const std::vector<std::string> lines = ReadUtf8Lines(path);
        LabelsParser parser(ui, path, itemCount);
        // One item row anywhere settles the form; the first line could not, since it may be a
        // header. A file without lines goes to PlainLines and gives no labels.
        const bool rows = std::any_of(lines.begin(), lines.end(),
                                      [](const std::string& line) { return IsItemRow(SplitCsvLine(line)); });
        return rows ? parser.Rows(lines) : parser.PlainLines(lines);
    });
}

}  // namespace tallyforge
