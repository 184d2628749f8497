#pragma once

// What the scores' formats share: numbers as text, the order of the table, its columns and the model in words.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/best_worst_scores.h"

namespace tallyforge {

// A value to a fixed number of decimals; a tiny negative value that rounds to zero has no sign.
std::string Fixed(double value, int decimals);
std::string Fixed(const std::optional<double>& value, int decimals, std::string_view none);

// The shortest text that reads back as the same double; empty for none.
std::string Shortest(const std::optional<double>& value);

// A count or a sum of weights: whole numbers without decimals, others to two.
std::string Count(double value);

// By probability-scaled score, then, for items without one, by best minus worst per showing; ties by item.
std::vector<const ItemScore*> ByScore(const std::vector<ItemScore>& items);

// "1 task", "2 tasks".
std::string Plural(std::int64_t n, std::string_view one, std::string_view many);

// "Best-worst scores of 350 respondents, 13 items, 9100 tasks".
std::string Headline(const BestWorstScores& scores);

// K to two decimals, without them when it is whole: "4 items", "2.84 items", "1 item".
std::string ItemsPerSet(double k);

// The model in a sentence or two.
std::string ModelLines(const ScoresModel& model);

// Which figures some item has, over the whole study and its segments, so that every table of a report has the
// same columns: a column of a figure no item has is left out.
struct Present {
    bool label = false;
    bool sqrtRatio = false;
    bool sqrtRatioScaled = false;
    bool interval = false;
    bool scaleInterval = false;
};
Present WhatIsPresent(const BestWorstScores& scores);

// "1.23 to 4.56", or "-" for none.
std::string IntervalText(const std::optional<Interval>& interval, int decimals);

// A column of the table of counts and estimates.
struct Column {
    std::string_view title;      // in plain ASCII, for a terminal
    std::string_view htmlTitle;  // with the proper signs, for the page
    bool Present::*shown;        // none: always shown
    std::string (*value)(const ItemScore&);
    bool text = false;       // words, read from the left
    bool onTerminal = true;  // the terminal's table leaves the widest figures to the other formats
};
const std::vector<Column>& TableColumns();

std::vector<std::string> Utf8Notes(const std::vector<std::u16string>& notes);

// A field of a CSV row: quoted when it holds a comma, a quote, a line break or white space at an end.
std::string CsvField(std::string_view text);

}  // namespace tallyforge
