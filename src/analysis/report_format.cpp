/*
 * Turns scores into the text that the report formats share: numbers, the order of the items,
 * sentences about the model, table cells and CSV fields. Fixed and Count do the rounding that the
 * other helpers build on. WhatIsPresent and TableColumns work as a pair: the first notes which
 * optional figures occur anywhere in the scores, the second names for such a column the flag that
 * decides whether it is shown. A new column for an optional figure therefore needs both a flag set
 * in WhatIsPresent and a row in TableColumns.
 */
#include "analysis/report_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/encoding.h"

namespace tallyforge {

std::string Fixed(double value, int decimals) {
    char digits[64];
    // to_chars does not look at the locale, so the decimal mark is a point everywhere; ItemsPerSet
    // relies on that when it looks for ".00".
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string text(digits, result.ptr);
    // -0.004 to two decimals comes out as "-0.00": after the sign there are only zeros and the
    // point, so the sign goes. "-0.01" holds a 1 and keeps it.
    if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);  // a tiny negative value rounds to zero, which has no sign
    }
    return text;
}

std::string Fixed(const std::optional<double>& value, int decimals, std::string_view none) {
    return value ? Fixed(*value, decimals) : std::string(none);
}

// The shortest text that reads back as the same double.
std::string Shortest(const std::optional<double>& value) {
    if (!value) {
        return {};
    }
    char digits[64];
    // Without a format or a precision, to_chars picks the fewest digits that still round-trip, in
    // fixed or scientific notation, whichever is shorter.
    const auto result = std::to_chars(digits, digits + sizeof digits, *value);
    return std::string(digits, result.ptr);
}

// By probability-scaled score, then, for items without one, by best minus worst per showing; ties by item.
std::vector<const ItemScore*> ByScore(const std::vector<ItemScore>& items) {
    // The pointers lead into the caller's vector, so the order is good only while that vector
    // lives and is not resized.
    std::vector<const ItemScore*> order;
    for (const ItemScore& item : items) {
        order.push_back(&item);
    }
    std::stable_sort(order.begin(), order.end(), [](const ItemScore* a, const ItemScore* b) {
        // Having a score is compared before the scores themselves, so that the comparison stays a
        // consistent order when only some items have one.
        if (a->probabilityScale.has_value() != b->probabilityScale.has_value()) {
            return a->probabilityScale.has_value();
        }
        if (a->probabilityScale && *a->probabilityScale != *b->probabilityScale) {
            return *a->probabilityScale > *b->probabilityScale;
        }
        // Scores per showing lie between -1 and 1, so -2 puts an item without one after the rest.
        // Items equal here too keep the order in which they came, as the sort is stable: ties are
        // by item when the vector is.
        return a->standardized.value_or(-2) > b->standardized.value_or(-2);
    });
    return order;
}

std::string Count(double value) {
    // Below 2^53 a double holds every whole number exactly and the cast cannot overflow: 12 gives
    // "12", while 12.5 goes on to "12.50". NaN and infinity fail the first test and are left to
    // Fixed.
    if (std::abs(value) < 0x1p53 && value == std::floor(value)) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    return Fixed(value, 2);
}

std::string Plural(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "Best-worst scores of 350 respondents, 13 items, 9100 tasks".
std::string Headline(const BestWorstScores& scores) {
    const StudyFigures& study = scores.study;
    return "Best-worst scores of " + Plural(study.respondents, "respondent", "respondents") + ", " +
           Plural(study.items, "item", "items") + ", " + Plural(study.tasks, "task", "tasks") +
           (study.answerType == AnswerType::BestOnly ? " (best answers only)" : "");
}

// K to two decimals, without them when it is whole: "4 items", "2.84 items", "1 item".
std::string ItemsPerSet(double k) {
    // The rounded text decides, not k itself: 3.999 becomes "4.00" and then "4 items", 1.004
    // becomes "1 item". The last three characters are the point and two digits, which whole leaves
    // off.
    const std::string digits = Fixed(k, 2);
    const std::string whole = digits.substr(0, digits.size() - 3);
    if (digits.compare(digits.size() - 3, 3, ".00") == 0) {
        return whole + (whole == "1" ? " item" : " items");
    }
    return digits + " items";
}

// The model in a sentence or two.
std::string ModelLines(const ScoresModel& model) {
    // Each sentence group ends in a line feed; ScoresTable turns these into spaces for its
    // paragraph.
    if (model.tasks == 0) {
        return "No task has a chosen alternative, so no model was fitted.\n";
    }
    std::string text = "Conditional logit on " + Plural(model.tasks, "task", "tasks") + " with a chosen alternative";
    if (model.reference) {
        text += ", item " + std::to_string(*model.reference) + " the reference (0)";
    }
    text += ".\n";
    if (model.problem == FitProblem::NothingToEstimate) {
        return text;  // the notes say why
    }
    if (model.converged) {
        text += "Log-likelihood " + Fixed(model.logLikelihood, 4) + ", with every estimate 0 " +
                Fixed(model.nullLogLikelihood, 4) + ", rho-squared " + Fixed(model.rho2, 4, "none") + "; " +
                Plural(model.iterations, "iteration", "iterations") + ", converged.\n";
        text += "Probability scale with K = " + ItemsPerSet(model.alternativesPerTask) +
                " per set, summing to 100 over the items with an estimate.\n";
        text += std::string(model.weighted ? "Weighted by respondent; s" : "S") + "tandard errors " +
                (model.standardErrors == StandardErrors::Robust ? "clustered by respondent (robust)"
                                                                : "from the information matrix") +
                "; 95% intervals of the probability scale by the delta method.\n";
    } else {
        // The log-likelihood at 0 needs no fit, so it can be told even when the iterations failed
        // or none was made.
        text += "Log-likelihood with every estimate 0 " + Fixed(model.nullLogLikelihood, 4) + "; " +
                (model.iterations == 0 ? std::string("not fitted")
                                       : "not converged after " + Plural(model.iterations, "iteration", "iterations")) +
                ".\n";
    }
    return text;
}

Present WhatIsPresent(const BestWorstScores& scores) {
    Present present;
    // The flags are only ever switched on, so one item with a figure, in one segment, is enough to
    // give every table that column.
    const auto add = [&](const std::vector<ItemScore>& items) {
        for (const ItemScore& item : items) {
            present.label = present.label || !item.label.empty();
            present.sqrtRatio = present.sqrtRatio || item.sqrtBestOverWorst;
            present.sqrtRatioScaled = present.sqrtRatioScaled || item.sqrtBestOverWorstStandardized;
            present.interval = present.interval || item.ci95;
            present.scaleInterval = present.scaleInterval || item.probabilityScaleCi95;
        }
    };
    add(scores.items);
    for (const SegmentScores& segment : scores.segments) {
        add(segment.items);
    }
    return present;
}

std::string IntervalText(const std::optional<Interval>& interval, int decimals) {
    return interval ? Fixed(interval->low, decimals) + " to " + Fixed(interval->high, decimals) : "-";
}

const std::vector<Column>& TableColumns() {
    // Built at the first call and shared from then on. The order here is the order of the columns.
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // of Column. The two trailing flags are text and onTerminal, so a column kept off the terminal
    // has to give both.
    static const std::vector<Column> columns = {
        {"Item", "Item", nullptr, [](const ItemScore& s) { return std::to_string(s.item); }},
        {"Label", "Label", &Present::label, [](const ItemScore& s) { return ValidUtf8(s.label); }, true},
        {"Shown", "Shown", nullptr, [](const ItemScore& s) { return Count(s.shown); }},
        {"Best", "Best", nullptr, [](const ItemScore& s) { return Count(s.best); }},
        {"Worst", "Worst", nullptr, [](const ItemScore& s) { return Count(s.worst); }},
        {"B-W", "B\u2212W", nullptr, [](const ItemScore& s) { return Count(s.best - s.worst); }},
        {"B-W/shown", "B\u2212W / shown", nullptr, [](const ItemScore& s) { return Fixed(s.standardized, 4, "-"); }},
        {"sqrt(B/W)", "\u221a(B/W)", &Present::sqrtRatio,
         [](const ItemScore& s) { return Fixed(s.sqrtBestOverWorst, 4, "-"); }},
        {"sqrt(B/W) scaled", "\u221a(B/W) scaled", &Present::sqrtRatioScaled,
         [](const ItemScore& s) { return Fixed(s.sqrtBestOverWorstStandardized, 4, "-"); }, false, false},
        {"Estimate", "Estimate", nullptr, [](const ItemScore& s) { return Fixed(s.estimate, 4, "-"); }},
        {"Std. error", "Std. error", nullptr, [](const ItemScore& s) { return Fixed(s.standardError, 4, "-"); }},
        {"95% interval", "95% interval", &Present::interval, [](const ItemScore& s) { return IntervalText(s.ci95, 4); },
         false, false},
        {"Zero-centred", "Zero-centred", nullptr, [](const ItemScore& s) { return Fixed(s.zeroCentred, 4, "-"); }},
        {"Prob. scale", "Prob. scale", nullptr, [](const ItemScore& s) { return Fixed(s.probabilityScale, 2, "-"); }},
        {"Prob. scale 95%", "Prob. scale 95%", &Present::scaleInterval,
         [](const ItemScore& s) { return IntervalText(s.probabilityScaleCi95, 2); }},
    };
    return columns;
}

std::vector<std::string> Utf8Notes(const std::vector<std::u16string>& notes) {
    std::vector<std::string> lines;
    for (const std::u16string& note : notes) {
        lines.push_back(ToUtf8(note));
    }
    return lines;
}

// A field of a CSV row: quoted when it holds a comma, a quote, a line break or white space at an end.
std::string CsvField(std::string_view text) {
    // Repaired before the test, so that the quoting is decided on the bytes that are written. An
    // empty field stays unquoted, and the test for empty also guards front and back.
    const std::string valid = ValidUtf8(text);
    const bool quote = valid.find_first_of(",\"\r\n") != std::string::npos ||
                       (!valid.empty() && (valid.front() == ' ' || valid.back() == ' '));
    if (!quote) {
        return valid;
    }
    std::string field = "\"";
    for (const char c : valid) {
        // A quote inside a quoted field is doubled: a"b is written as "a""b".
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return field + "\"";
}

}  // namespace tallyforge
