/*
 * Reads a CSV file that gives one value per respondent, a segment name or a weight, and lines it
 * up with the respondents of the study. ReadSegments and ReadWeights share the same steps:
 * ReadRespondentValues parses and checks the rows, MatchRespondentValues finds a row index for
 * each respondent, and RequireEveryRespondent aborts if one has none. That check has to come
 * before the row indexes are used, since -1 stands for no row.
 */
#include "respondents/respondent_values.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "base/encoding.h"
#include "base/failure.h"
#include "base/messages.h"
#include "files/utf8_lines.h"
#include "text/csv_line.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// The most respondent numbers a message about missing ones lists.
constexpr std::size_t kListedMissing = 10;

// Takes the field only when the number fills it: "12" and "+12" give 12, while "12a", "1.0", an
// empty field and a number beyond 32 bits give nothing.
std::optional<std::int32_t> WholeNumber(const std::string& field) {
    std::int32_t value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, error] = std::from_chars(field.data() + (field.starts_with('+') ? 1 : 0), end, value);
    if (error != std::errc() || ptr != end || field.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

RespondentValueFile ReadRespondentValues(UserInteraction& ui, std::u16string_view path, std::u16string_view valueName) {
    RespondentValueFile file{std::u16string(path), valueName, {}};
    const std::vector<std::string> lines = RunReader(ui, ReaderKind::Other, [&] { return ReadUtf8Lines(path); });
    std::unordered_map<std::int32_t, std::int64_t> lineOf;
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto line = static_cast<std::int64_t>(i) + 1;
        if (lines[i].find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        const CsvLine csv = SplitCsvLine(lines[i]);
        if (csv.unclosedQuote) {
            ReportAndAbort(ui, FormatText(messages::kValuesUnclosedQuote, {file.path, line}));
        }
        const std::optional<std::int32_t> respondent = WholeNumber(csv.fields[0]);
        // Only the first line that is not blank may be column names, and only when its first field
        // is no whole number. A file starting with "101,North" has no header and that line is a
        // row; a name in the first field further down is reported as not a respondent.
        const bool header = first && !respondent;
        first = false;
        if (header) {
            continue;  // column names
        }
        if (!respondent) {
            ReportAndAbort(ui, FormatText(messages::kValuesNotARespondent,
                                          {file.path, line, FromUtf8(ControlsEscaped(csv.fields[0]))}));
        }
        if (csv.fields.size() < 2 || csv.fields[1].empty()) {
            ReportAndAbort(
                ui, FormatText(messages::kValuesNoValue, {file.path, line, std::int64_t{*respondent}, file.valueName}));
        }
        // emplace leaves an entry that is already there alone, so for a repeated number at->second
        // is still the earlier line, which the message names beside this one.
        const auto [at, added] = lineOf.emplace(*respondent, line);
        if (!added) {
            ReportAndAbort(
                ui, FormatText(messages::kValuesTwice, {file.path, line, std::int64_t{*respondent}, at->second}));
        }
        file.rows.push_back({*respondent, csv.fields[1], line});
    }
    return file;
}

// The result runs parallel to respondents: each entry is an index into file.rows, or -1 without a
// row. With rows for 7 and 9 and respondents 9, 8, 7 it is {1, -1, 0}. Respondents sharing a
// number get the same row, and rows for numbers not in the list are passed over.
std::vector<std::int32_t> MatchRespondentValues(const RespondentValueFile& file, const RespondentList& respondents) {
    std::unordered_map<std::int32_t, std::int32_t> rowOf;
    for (std::size_t r = 0; r < file.rows.size(); ++r) {
        rowOf.emplace(file.rows[r].respondent, static_cast<std::int32_t>(r));
    }
    std::vector<std::int32_t> matched(static_cast<std::size_t>(respondents.GetCount()), -1);
    for (std::int32_t i = 0; i < respondents.GetCount(); ++i) {
        if (const auto at = rowOf.find(respondents.At(i).respondentNumber); at != rowOf.end()) {
            matched[static_cast<std::size_t>(i)] = at->second;
        }
    }
    return matched;
}

// rowOf must come from MatchRespondentValues for this same list, as both are read by the same
// position.
std::vector<std::int32_t> RespondentsWithoutValue(const std::vector<std::int32_t>& rowOf,
                                                  const RespondentList& respondents) {
    std::vector<std::int32_t> missing;
    for (std::int32_t i = 0; i < respondents.GetCount(); ++i) {
        if (rowOf[static_cast<std::size_t>(i)] < 0) {
            missing.push_back(respondents.At(i).respondentNumber);
        }
    }
    return missing;
}

void RequireEveryRespondent(UserInteraction& ui, const RespondentValueFile& file,
                            const std::vector<std::int32_t>& rowOf, const RespondentList& respondents) {
    const std::vector<std::int32_t> missing = RespondentsWithoutValue(rowOf, respondents);
    if (missing.empty()) {
        return;
    }
    if (missing.size() == 1) {
        ReportAndAbort(ui,
                       FormatText(messages::kValuesMissingOne, {file.path, file.valueName, std::int64_t{missing[0]}}));
    }
    std::u16string list;
    // Ten numbers at most are written out; with 12 missing the text shows ten and an ellipsis,
    // while the message still gets the count 12.
    for (std::size_t i = 0; i < missing.size() && i < kListedMissing; ++i) {
        list += (i == 0 ? u"" : u", ") + FormatText(u"%d", {std::int64_t{missing[i]}});
    }
    if (missing.size() > kListedMissing) {
        list += u", \u2026";
    }
    ReportAndAbort(ui, FormatText(messages::kValuesMissingMany,
                                  {file.path, file.valueName, static_cast<std::int64_t>(missing.size()), list}));
}

RespondentSegments ReadSegments(UserInteraction& ui, std::u16string_view path, const RespondentList& respondents) {
    const RespondentValueFile file = ReadRespondentValues(ui, path, messages::kSegmentInWords);
    const std::vector<std::int32_t> rowOf = MatchRespondentValues(file, respondents);
    RequireEveryRespondent(ui, file, rowOf, respondents);
    RespondentSegments segments;
    std::unordered_map<std::string, std::int32_t> index;
    // Numbered in the order the file first names them among the study's respondents.
    for (const std::int32_t row : rowOf) {
        const std::string& name = file.rows[static_cast<std::size_t>(row)].value;
        // Rows come in respondent order, so a name gets its number when the first respondent
        // reaches it: values B, A, B give names {B, A} and of {0, 1, 0}. Names are compared as
        // exact text, so "North" and "north" are two segments.
        const auto [at, added] = index.emplace(name, static_cast<std::int32_t>(segments.names.size()));
        if (added) {
            segments.names.push_back(name);
        }
        segments.of.push_back(at->second);
    }
    return segments;
}

std::vector<double> WeightsOfRows(UserInteraction& ui, const RespondentValueFile& file) {
    std::vector<double> weightOfRow;
    for (const RespondentValueRow& row : file.rows) {
        double weight = 0;
        const char* end = row.value.data() + row.value.size();
        const auto [ptr, error] = std::from_chars(row.value.data(), end, weight);
        // from_chars also reads "inf" and "nan", so the range is tested apart from the parse;
        // zero, negatives and trailing text such as "2kg" are refused too.
        if (error != std::errc() || ptr != end || !std::isfinite(weight) || !(weight > 0)) {
            ReportAndAbort(ui,
                           FormatText(messages::kWeightNotPositive, {file.path, row.line, std::int64_t{row.respondent},
                                                                     FromUtf8(ControlsEscaped(row.value))}));
        }
        weightOfRow.push_back(weight);
    }
    return weightOfRow;
}

std::vector<double> ReadWeights(UserInteraction& ui, std::u16string_view path, const RespondentList& respondents) {
    const RespondentValueFile file = ReadRespondentValues(ui, path, messages::kWeightInWords);
    // Every row's weight is checked before the match, so a bad one aborts even when its respondent
    // is not in the study.
    const std::vector<double> weightOfRow = WeightsOfRows(ui, file);
    const std::vector<std::int32_t> rowOf = MatchRespondentValues(file, respondents);
    RequireEveryRespondent(ui, file, rowOf, respondents);
    std::vector<double> weights;
    weights.reserve(rowOf.size());
    for (const std::int32_t row : rowOf) {
        weights.push_back(weightOfRow[static_cast<std::size_t>(row)]);
    }
    return weights;
}

}  // namespace tallyforge
