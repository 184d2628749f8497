/*
 * Renders one set of scores as a terminal table with notes, as CSV rows or as a JSON object, each
 * built up in a string and returned. The three writers share no intermediate form: the terminal
 * table takes its columns from TableColumns, while the CSV and the JSON spell out their fields by
 * hand, so a new figure has to be added in each place. Within a format the same helpers serve the
 * whole study and then each segment, in the order the segments are stored.
 */
#include "analysis/scores_report.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "analysis/report_format.h"
#include "base/encoding.h"
#include "text/json_writer.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// The width of a cell on a terminal: one per character, not per byte of UTF-8.
std::size_t Width(std::string_view cell) {
    // Continuation bytes of UTF-8 have the form 10xxxxxx and are skipped, so "é" (0xC3 0xA9)
    // counts as 1. A combining mark or a double-width character also counts as 1.
    std::size_t width = 0;
    for (const char c : cell) {
        width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    }
    return width;
}

// The table of one set of items, sorted by score, with the columns of the figures present.
std::string TextTable(const std::vector<ItemScore>& items, const Present& present) {
    // A column without a `shown` member pointer depends on `onTerminal` alone; the others also
    // need their flag set in `present`.
    std::vector<Column> columns;
    for (const Column& column : TableColumns()) {
        if (column.onTerminal && (column.shown == nullptr || present.*column.shown)) {
            columns.push_back(column);
        }
    }
    // All cells are formatted before any line is put together, because the padding of the first
    // line already depends on the widest cell below it.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> widths;
    for (const Column& column : columns) {
        // Counted in bytes, which is never less than Width gives for the same title, so the
        // subtraction in `line` stays at zero or above for the heading too.
        widths.push_back(column.title.size());
    }
    for (const ItemScore* item : ByScore(items)) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            row.push_back(columns[c].value(*item));
            widths[c] = std::max(widths[c], Width(row.back()));
        }
        cells.push_back(std::move(row));
    }
    // Builds one line from a function that maps a column index to its cell, so that the heading
    // and the rows are aligned by the same code.
    const auto line = [&](const auto& value) {
        std::string out;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string_view cell = value(c);
            // The subtraction is unsigned: a cell wider than widths[c] would wrap round to a huge
            // length. The maximum taken while the rows were collected rules that out. With a width
            // of 5, "ab" gets 3 spaces.
            const std::string padding(widths[c] - Width(cell), ' ');
            // Labels are text, read from the left; numbers line up on the right.
            out += columns[c].text ? "  " + std::string(cell) + padding
                                   : padding + (c == 0 ? "" : "  ") + std::string(cell);
        }
        return out + "\n";
    };
    std::string text = line([&](std::size_t c) { return columns[c].title; });
    for (const std::vector<std::string>& row : cells) {
        // The explicit view matters: returning row[c] itself would make the lambda return a
        // temporary string, and `cell` in `line` would point into freed text.
        text += line([&](std::size_t c) { return std::string_view(row[c]); });
    }
    return text;
}

std::string TextNotes(const std::vector<std::u16string>& notes) {
    std::string text;
    for (const std::string& note : Utf8Notes(notes)) {
        text += note + "\n";
    }
    return text;
}

// The prefix goes in front of each row as it stands, so the caller must have quoted it and ended
// it with its comma. The order of the fields has to match the header in ScoresCsv.
std::string CsvRows(const std::vector<ItemScore>& items, const std::string& prefix) {
    const auto interval = [](const std::optional<Interval>& value) {
        // A missing interval still fills two columns: the single comma separates two empty fields,
        // which keeps the later columns in place.
        return value ? Shortest(value->low) + "," + Shortest(value->high) : std::string(",");
    };
    std::string csv;
    for (const ItemScore& item : items) {
        csv += prefix + std::to_string(item.item) + "," + CsvField(item.label) + "," + Shortest(item.shown) + "," +
               Shortest(item.best) + "," + Shortest(item.worst) + "," + Shortest(item.best - item.worst) + "," +
               Shortest(item.standardized) + "," + Shortest(item.sqrtBestOverWorst) + "," +
               Shortest(item.sqrtBestOverWorstStandardized) + "," + Shortest(item.estimate) + "," +
               Shortest(item.standardError) + "," + interval(item.ci95) + "," + Shortest(item.zeroCentred) + "," +
               Shortest(item.probabilityScale) + "," + interval(item.probabilityScaleCi95) + "\n";
    }
    return csv;
}

// Writes only the value, so the key must come first. A missing figure becomes null instead of
// being left out, and every item keeps the same keys.
void JsonNumber(JsonWriter& json, const std::optional<double>& value) {
    value ? json.Double(*value) : json.Null();
}

void JsonInterval(JsonWriter& json, const std::optional<Interval>& value) {
    if (!value) {
        json.Null();
        return;
    }
    json.BeginArray();
    json.Double(value->low);
    json.Double(value->high);
    json.EndArray();
}

// Writes a key with its array, so the caller must have an object open; JsonModel and JsonNotes
// need the same.
void JsonItems(JsonWriter& json, const std::vector<ItemScore>& items) {
    json.Key("items").BeginArray();
    for (const ItemScore& item : items) {
        json.BeginObject();
        json.Key("item").Int(item.item);
        json.Key("label");
        item.label.empty() ? json.Null() : json.StringUtf8(ValidUtf8(item.label));
        json.Key("shown").Double(item.shown);
        json.Key("best").Double(item.best);
        json.Key("worst").Double(item.worst);
        json.Key("bestMinusWorst").Double(item.best - item.worst);
        json.Key("standardized");
        JsonNumber(json, item.standardized);
        json.Key("sqrtBestOverWorst");
        JsonNumber(json, item.sqrtBestOverWorst);
        json.Key("sqrtBestOverWorstStandardized");
        JsonNumber(json, item.sqrtBestOverWorstStandardized);
        json.Key("estimate");
        JsonNumber(json, item.estimate);
        json.Key("standardError");
        JsonNumber(json, item.standardError);
        json.Key("ci95");
        JsonInterval(json, item.ci95);
        json.Key("zeroCentred");
        JsonNumber(json, item.zeroCentred);
        json.Key("probabilityScale");
        JsonNumber(json, item.probabilityScale);
        json.Key("probabilityScaleCi95");
        JsonInterval(json, item.probabilityScaleCi95);
        json.EndObject();
    }
    json.EndArray();
}

void JsonModel(JsonWriter& json, const ScoresModel& model) {
    json.Key("model").BeginObject();
    json.Key("logLikelihood");
    // Without convergence the log-likelihood is written as null, whatever number the model holds;
    // `converged` below tells the reader why.
    JsonNumber(json, model.converged ? std::optional<double>(model.logLikelihood) : std::nullopt);
    json.Key("nullLogLikelihood").Double(model.nullLogLikelihood);
    json.Key("rho2");
    JsonNumber(json, model.rho2);
    json.Key("tasks").Int(model.tasks);
    json.Key("iterations").Int(model.iterations);
    json.Key("converged").Bool(model.converged);
    json.Key("reference").Int(model.reference ? std::optional<std::int64_t>(*model.reference) : std::nullopt);
    json.Key("weighted").Bool(model.weighted);
    json.Key("standardErrors").StringUtf8(model.standardErrors == StandardErrors::Robust ? "robust" : "model");
    json.Key("covarianceItems").BeginArray();
    for (const std::int32_t item : model.covarianceItems) {
        json.Int(item);
    }
    json.EndArray();
    json.Key("covariance").BeginArray();
    const std::size_t n = model.covarianceItems.size();
    // The matrix is stored row by row in the order of covarianceItems: with 3 items, row 1, column
    // 2 is at index 5. Unless it holds exactly n * n values, the loop doesn't start and the array
    // stays empty, which also prevents reading past the end.
    for (std::size_t i = 0; i < n && model.covariance.size() == n * n; ++i) {
        json.BeginArray();
        for (std::size_t j = 0; j < n; ++j) {
            json.Double(model.covariance[i * n + j]);
        }
        json.EndArray();
    }
    json.EndArray();
    json.EndObject();
}

void JsonNotes(JsonWriter& json, const std::vector<std::u16string>& notes) {
    json.Key("notes").BeginArray();
    for (const std::u16string& note : notes) {
        // Notes are UTF-16 and go to String, whereas labels and segment names are bytes and go
        // through ValidUtf8 to StringUtf8.
        json.String(note);
    }
    json.EndArray();
}

}  // namespace

std::string SegmentTestLine(const SegmentTest& test) {
    char p[32];
    // Three significant digits, so 0.01234 gives 0.0123 and 0.00001234 gives 1.23e-05. to_chars
    // writes no terminating zero, hence the string is built from the returned end. The buffer has
    // ample room for this precision, so the error code is not looked at.
    const auto end = std::to_chars(p, p + sizeof p, test.pValue, std::chars_format::general, 3).ptr;
    return "Likelihood-ratio test that every segment shares one set of utilities: chi-square " +
           Fixed(test.chiSquare, 2) + " on " + Plural(test.df, "degree", "degrees") +
           " of freedom, p = " + std::string(p, end) + ".\n";
}

std::string ScoresText(const BestWorstScores& scores, std::string_view title) {
    // Worked out once for the whole result and reused for each segment, so all tables have the
    // same columns.
    const Present present = WhatIsPresent(scores);
    std::string text = (title.empty() ? "" : ValidUtf8(title) + "\n") + Headline(scores) + "\n\n" +
                       TextTable(scores.items, present) + "\n" + ModelLines(scores.model) + TextNotes(scores.notes);
    for (const SegmentScores& segment : scores.segments) {
        text += "\nSegment " + ControlsEscaped(ValidUtf8(segment.segment)) + ", " +
                Plural(segment.respondents, "respondent", "respondents") + "\n\n" + TextTable(segment.items, present) +
                "\n" + ModelLines(segment.model) + TextNotes(segment.notes);
    }
    if (scores.segmentTest) {
        text += '\n';  // "\n" + a temporary trips GCC 12's -Wrestrict in the Windows build
        text += SegmentTestLine(*scores.segmentTest);
    }
    return text;
}

std::string ScoresCsv(const BestWorstScores& scores) {
    const std::string header =
        "item,label,shown,best,worst,bestMinusWorst,standardized,sqrtBestOverWorst,sqrtBestOverWorstStandardized,"
        "estimate,standardError,ci95Low,ci95High,zeroCentred,probabilityScale,probabilityScaleCi95Low,"
        "probabilityScaleCi95High\n";
    // The number of columns depends on the study: 17 without segments, 18 with them.
    if (scores.segments.empty()) {
        return header + CsvRows(scores.items, "");
    }
    // The whole study's rows have an empty segment.
    std::string csv = "segment," + header + CsvRows(scores.items, ",");
    for (const SegmentScores& segment : scores.segments) {
        // The name is quoted before the comma is added; the other way round, the separator would
        // become part of the field. Item 3 of segment North starts with "North,3,".
        csv += CsvRows(segment.items, CsvField(segment.segment) + ",");
    }
    return csv;
}

std::string ScoresJson(const BestWorstScores& scores, std::string_view title) {
    std::string text;
    // The writer appends to `text`, so the order of the calls is the order of the output, and each
    // Begin needs its End before Finish.
    JsonWriter json(text);
    json.BeginObject();
    if (!title.empty()) {
        json.Key("title").StringUtf8(ValidUtf8(title));
    }
    JsonItems(json, scores.items);
    JsonModel(json, scores.model);
    JsonNotes(json, scores.notes);
    // Without segments both "segments" and "segmentTest" are left out; with them "segmentTest" is
    // there even when no test exists, as null.
    if (!scores.segments.empty()) {
        json.Key("segments").BeginArray();
        for (const SegmentScores& segment : scores.segments) {
            json.BeginObject();
            json.Key("segment").StringUtf8(ValidUtf8(segment.segment));
            json.Key("respondents").Int(segment.respondents);
            JsonItems(json, segment.items);
            JsonModel(json, segment.model);
            JsonNotes(json, segment.notes);
            json.EndObject();
        }
        json.EndArray();
        json.Key("segmentTest");
        if (const std::optional<SegmentTest>& test = scores.segmentTest) {
            json.BeginObject();
            json.Key("chiSquare").Double(test->chiSquare);
            json.Key("df").Int(test->df);
            json.Key("pValue").Double(test->pValue);
            json.EndObject();
        } else {
            json.Null();
        }
    }
    json.EndObject();
    json.Finish();
    return text;
}

}  // namespace tallyforge
