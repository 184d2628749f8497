// Item labels in the scores' formats: a column of the table and of the CSV, a member of each item in JSON.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "analysis/labelled_scores.h"
#include "analysis/scores_report.h"
#include "design/item_labels.h"
#include "text/csv_line.h"

namespace tallyforge {
namespace {

using namespace std::string_literals;

// "é" 45 times: longer than the table shows, in letters of two bytes each.
std::string LongLabel() {
    std::string text;
    for (int i = 0; i < 45; ++i) {
        text += "\xC3\xA9";
    }
    return text;
}

// Label i belongs to item i + 1. Between them they try what the formats must handle: a comma with
// quotes, markup with accented letters, an empty label, a control character and a text too long
// for the table.
const std::vector<std::string>& Labels() {
    // The final e of the second label is written as \x65 because a hex escape takes in every hex
    // digit after it: a plain e would become part of \xA9.
    static const std::vector<std::string> labels = {
        "Fast, \"cheap\"",
        "<b>&</b> Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65",
        "",  // no label
        "Tab\there",
        LongLabel(),
    };
    return labels;
}

// Filled in by hand without a fit, so the formats are tested on counts alone and the estimates
// stay unset. Item 1 has 0 best and 3 worst of 12 shown, standardized (0 - 3) / 12 = -0.25.
BestWorstScores Scores(bool withLabels) {
    BestWorstScores scores;
    scores.study.respondents = 2;
    scores.study.items = static_cast<std::int32_t>(Labels().size());
    for (std::size_t i = 0; i < Labels().size(); ++i) {
        ItemScore item;
        item.item = static_cast<std::int32_t>(i + 1);
        item.label = withLabels ? Labels()[i] : "";
        item.shown = 12;
        item.best = static_cast<double>(i);
        item.worst = 3;
        item.standardized = (item.best - item.worst) / item.shown;
        scores.items.push_back(item);
    }
    return scores;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 of an é count once: C3 masks to C0 and is counted, A9 masks to 80 and is not.
std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(ScoresLabels, CsvHasALabelColumnThatReadsBackTheSame) {
    const std::vector<std::string> lines = Lines(ScoresCsv(Scores(true)));
    // One header and one line per item, which also shows that no label broke its row in two.
    ASSERT_EQ(lines.size(), Labels().size() + 1);
    EXPECT_EQ(lines[0].substr(0, 17), "item,label,shown,");
    const std::size_t columns = SplitCsvLine(lines[0]).fields.size();
    for (std::size_t i = 0; i < Labels().size(); ++i) {
        SCOPED_TRACE(lines[i + 1]);
        const CsvLine row = SplitCsvLine(lines[i + 1]);
        EXPECT_FALSE(row.unclosedQuote);
        // Stops before the fields are indexed, and catches a comma in a label that was taken for a
        // separator.
        ASSERT_EQ(row.fields.size(), columns);
        EXPECT_EQ(row.fields[0], std::to_string(i + 1));
        EXPECT_EQ(row.fields[1], Labels()[i]);
        EXPECT_EQ(row.fields[2], "12");
    }
    // The raw text is pinned as well, since a writer and a reader that shared the same wrong
    // quoting would still agree in the loop above.
    EXPECT_TRUE(lines[1].starts_with("1,\"Fast, \"\"cheap\"\"\",12,")) << lines[1];
}

TEST(ScoresLabels, JsonGivesEachItemItsLabelOrNull) {
    const std::string json = ScoresJson(Scores(true));
    // Quotes and the tab are escaped, markup and accented letters stay as they are, and the empty
    // label becomes null, not an empty string.
    for (const char* member :
         {"\"label\": \"Fast, \\\"cheap\\\"\"", "\"label\": \"<b>&</b> Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65\"",
          "\"label\": null", "\"label\": \"Tab\\there\""}) {
        EXPECT_NE(json.find(member), std::string::npos) << member;
    }
    EXPECT_NE(json.find("\"item\": 1,\n      \"label\": \"Fast"), std::string::npos);
    const std::string without = ScoresJson(Scores(false));
    // Equal line counts show that the label member is written for unlabelled items too.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), std::count(without.begin(), without.end(), '\n'));
}

TEST(ScoresLabels, TheTableHasALabelColumnAlignedByCharacters) {
    const std::vector<std::string> lines = Lines(ScoresText(Scores(true)));
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.starts_with("Item  Label"); });
    // The loop below dereferences header, so the test has to stop here if no such line was found.
    ASSERT_NE(header, lines.end());
    // Every column after the label is right-aligned, so every line of the table ends at the same character.
    for (auto line = header; line != header + 1 + static_cast<std::ptrdiff_t>(Labels().size()); ++line) {
        SCOPED_TRACE(*line);
        EXPECT_EQ(Characters(*line), Characters(*header));
        // A raw tab counts as one character above but would shift the columns on a screen.
        EXPECT_EQ(line->find('\t'), std::string::npos);
    }
    const std::string table = ScoresText(Scores(true));
    // Cut after 39 letters and an ellipsis; a control character shown escaped.
    std::string cut;
    for (int i = 0; i < 39; ++i) {
        cut += "\xC3\xA9";
    }
    // The 39 letters and the ellipsis make 40 characters, the long label's whole cell between its
    // two-space gaps.
    EXPECT_NE(table.find("  " + cut + "\xE2\x80\xA6  "), std::string::npos);
    EXPECT_EQ(table.find(cut + "\xC3\xA9"), std::string::npos);
    EXPECT_NE(table.find("  Tab\\there  "), std::string::npos);
    EXPECT_NE(table.find("  <b>&</b> Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65  "), std::string::npos);
}

// The table drops an empty column, while the CSV keeps it, so the fields after it stay in the same
// positions with or without labels.
TEST(ScoresLabels, WithoutLabelsTheTableHasNoLabelColumnAndTheCsvEmptyFields) {
    EXPECT_EQ(ScoresText(Scores(false)).find("Label"), std::string::npos);
    const std::vector<std::string> lines = Lines(ScoresCsv(Scores(false)));
    EXPECT_TRUE(lines[1].starts_with("1,,12,")) << lines[1];
}

TEST(ScoresLabels, EveryItemOfTheScoresAndOfTheSegmentsIsLabelled) {
    BestWorstScores scores = Scores(false);
    // The segment gets its own copy of the items while they are still unlabelled, so labelling the
    // study's items alone would leave this copy empty and fail below.
    scores.segments.push_back({"north", 1, scores.items, {}, {}});
    ItemLabels labels;
    labels.SetLabel(2, "Two");
    labels.SetLabel(5, "Five");
    ApplyItemLabels(labels, scores);
    for (const std::vector<ItemScore>* items : {&scores.items, &scores.segments[0].items}) {
        std::vector<std::string> got;
        for (const ItemScore& item : *items) {
            got.push_back(item.label);
        }
        // Labels go by item number, not by the order they were set, and items without one keep an
        // empty label.
        EXPECT_EQ(got, (std::vector<std::string>{"", "Two", "", "", "Five"}));
    }
}

}  // namespace
}  // namespace tallyforge
