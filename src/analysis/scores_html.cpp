/*
 * Builds one self-contained HTML page from computed scores: style sheet, chart as inline SVG,
 * tables, explanations, study facts and the check's warnings. ScoresHtml first works out what
 * several sections share, then appends section after section to one string, so the order of its
 * statements is the order of the page. Helpers pass plain text among themselves and escape it
 * where it is joined to markup, so that nothing is escaped twice. The chart's series, the item
 * orders and the warning groups hold pointers into the scores and the context, which must stay
 * unchanged while the page is built.
 */
#include "analysis/scores_html.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include "analysis/report_format.h"
#include "base/encoding.h"

namespace tallyforge {

namespace {

// The lines are taken as plain text and escaped here, so a caller must not pass markup or text
// already escaped.
std::string HtmlList(const std::vector<std::string>& lines) {
    std::string html = "<ul>\n";
    for (const std::string& line : lines) {
        html += "<li>" + HtmlEscaped(line) + "</li>\n";
    }
    return html + "</ul>\n";
}

// An item without a label is named by its number, as in "Item 7". The label is repaired first
// because CodePoints and Shortened count on valid UTF-8.
std::string ItemName(const ItemScore& item) {
    return item.label.empty() ? "Item " + std::to_string(item.item) : ValidUtf8(item.label);
}

// Counts the bytes that begin a character by skipping continuation bytes, whose top two bits are
// 10: an e with an acute accent takes two bytes and counts as one.
std::size_t CodePoints(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// At most `most` code points of valid UTF-8, the last of them an ellipsis when some were cut.
std::string Shortened(const std::string& utf8, std::size_t most) {
    if (CodePoints(utf8) <= most) {
        return utf8;
    }
    std::size_t kept = 0;
    std::size_t end = 0;
    for (; end < utf8.size(); ++end) {
        // Stops only at a byte that begins a character, so none is cut in half. With most = 4 and
        // "abcdef", a, b and c raise kept to 3, the d finds kept equal to most - 1, and the result
        // is "abc" and the ellipsis, four code points in all.
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && kept++ == most - 1) {
            break;
        }
    }
    return utf8.substr(0, end) + "\u2026";
}

// A number for an SVG attribute.
std::string At(double value) {
    // A tenth of a pixel is fine enough for the picture and keeps the markup short; the point as
    // decimal mark, which SVG needs, comes from Fixed.
    return Fixed(value, 1);
}

// ---- The chart ----

// What the bars show: the probability scale, or, when no model gives one, best minus worst per showing.
enum class Measure { ProbabilityScale, Standardized };

std::optional<double> Value(const ItemScore& item, Measure measure) {
    const std::optional<double>& value =
        measure == Measure::ProbabilityScale ? item.probabilityScale : item.standardized;
    // NaN and infinity count as no value: they would otherwise reach the SVG as coordinates that
    // are not numbers, or stretch the axis without end.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<Interval> Whisker(const ItemScore& item, Measure measure) {
    // Only the probability scale has error bars here. Both ends have to be finite, since each is
    // drawn and the upper one also helps to set the length of the axis.
    if (measure != Measure::ProbabilityScale || !item.probabilityScaleCi95 ||
        !std::isfinite(item.probabilityScaleCi95->low) || !std::isfinite(item.probabilityScaleCi95->high)) {
        return std::nullopt;
    }
    return item.probabilityScaleCi95;
}

// One row of bars per item: the whole study, or a bar per segment.
struct Series {
    std::string name;  // UTF-8; empty for the whole study
    std::string colour;
    // Found by item number, so that a segment may have its items in another order than the chart
    // or lack some. The pointers lead into the vector given to MakeSeries.
    std::map<std::int32_t, const ItemScore*> items;
};

Series MakeSeries(std::string name, std::string colour, const std::vector<ItemScore>& items) {
    Series series{std::move(name), std::move(colour), {}};
    for (const ItemScore& item : items) {
        // emplace keeps the first entry should an item number come twice.
        series.items.emplace(item.item, &item);
    }
    return series;
}

// Colours apart for readers with a colour-vision deficiency as well; beyond them, hues a golden angle apart.
std::string SeriesColour(std::size_t n) {
    static constexpr std::array<std::string_view, 7> kColours = {"#0072b2", "#e69f00", "#009e73", "#cc79a7",
                                                                 "#56b4e9", "#d55e00", "#6b6b6b"};
    // Past the fixed colours the hue goes on by 137 degrees a step, modulo 360: n = 7 gives 959 %
    // 360 = 239 and n = 8 gives 1096 % 360 = 16, so neighbours lie far apart.
    if (n < kColours.size()) {
        return std::string(kColours[n]);
    }
    return "hsl(" + std::to_string((n * 137) % 360) + ", 60%, 42%)";
}

// Both strings are plain text; BarChart escapes them.
struct ChartText {
    std::string description;  // for readers that cannot see the picture
    std::string axisTitle;
    bool doubted = false;  // the check doubts how the files were read
};

// Horizontal bars, an item a row in `order`, one bar per series in each; error bars where an interval exists;
// items without a value at the bottom as `order` has them, marked rather than left out.
std::string BarChart(const std::vector<const ItemScore*>& order, const std::vector<Series>& series, Measure measure,
                     const ChartText& text) {
    constexpr double kCharWidth = 7.8;  // of the 13px sans-serif, on the wide side of the average
    constexpr std::size_t kLongestLabel = 32;
    constexpr double kPlotWidth = 520;
    constexpr double kValueWidth = 56;
    // With more than one series the bars are thinner, carry their own colours and get a legend. A
    // row for three segments is 12 * 3 + 10 = 46 high; a single series has rows of 24 around bars
    // of 16.
    const bool grouped = series.size() > 1;
    const double barHeight = grouped ? 12 : 16;
    const double rowHeight = grouped ? barHeight * static_cast<double>(series.size()) + 10 : 24;

    // SVG does not lay out text, so the left margin is estimated from the longest name. It is
    // counted as at least 6 characters, and at most kLongestLabel, the length to which names are
    // cut below.
    std::size_t longest = 6;
    for (const ItemScore* item : order) {
        longest = std::max(longest, std::min(kLongestLabel, CodePoints(ItemName(*item))));
    }
    // Ten characters give 78 + 16 = 94 for plotLeft, then 614 for plotRight and 670 for the whole
    // width.
    const double plotLeft = std::ceil(static_cast<double>(longest) * kCharWidth) + 16;
    const double plotRight = plotLeft + kPlotWidth;
    const double width = plotRight + kValueWidth;

    // Best minus worst per showing has the fixed range -1 to 1 with a tick at each half. The
    // probability scale starts at 0, and its upper end is found from the data.
    double low = 0;
    double high = 1;
    double step = 0.5;
    if (measure == Measure::Standardized) {
        low = -1;
    } else {
        // Taken over all series and the upper ends of their whiskers, so that one axis holds
        // everything that is drawn.
        double largest = 0;
        for (const Series& s : series) {
            for (const auto& [number, item] : s.items) {
                largest = std::max({largest, Value(*item, measure).value_or(0),
                                    Whisker(*item, measure) ? Whisker(*item, measure)->high : 0.0});
            }
        }
        // With nothing above 0 the axis runs to 1: TickStep takes a logarithm and needs a span
        // above zero.
        high = largest > 0 ? largest : 1;
        step = TickStep(high, 6);
        // Rounds the end of the axis up to a whole tick: for a largest value of 23.7 the step is
        // 5, 23.7 / 5 is 4.74, and the axis ends at 25. Subtracting 1e-9 keeps a quotient that
        // rounding left just above a whole number from adding an empty step.
        high = std::ceil(high / step - 1e-9) * step;
    }
    // Clamped to the axis, so that the lower end of an interval, which can fall below 0, stops at
    // the edge of the plot and does not run into the names.
    const auto x = [&](double value) {
        return plotLeft + (std::clamp(value, low, high) - low) / (high - low) * kPlotWidth;
    };

    // Above the plot: a line for a doubted reading, then the legend of the segments, wrapped to the width.
    std::string head;
    // The y coordinate down to which the picture is filled; each part of the head moves it on, and
    // the plot begins where it ends.
    double top = 6;
    if (text.doubted) {
        head += "<text x=\"0\" y=\"" + At(top + 13) +
                "\" class=\"doubt\">Read with a coding the check doubts: see the banner above.</text>\n";
        top += 22;
    }
    if (grouped) {
        double legendX = 0;
        for (const Series& s : series) {
            const std::string name = Shortened(s.name, 24);
            // The swatch and its gap, the estimated width of the name, and a gap before the next
            // entry: a name of five characters takes 20 + 39 + 20 = 79.
            const double itemWidth = 20 + static_cast<double>(CodePoints(name)) * kCharWidth + 20;
            // An entry that starts a line stays there even when it is wider than the chart;
            // breaking before it as well would only leave an empty line.
            if (legendX > 0 && legendX + itemWidth > width) {
                legendX = 0;
                top += 20;
            }
            head += "<rect x=\"" + At(legendX) + "\" y=\"" + At(top + 2) +
                    "\" width=\"14\" height=\"14\" style=\"fill: " + s.colour + "\"/><text x=\"" + At(legendX + 20) +
                    "\" y=\"" + At(top + 14) + "\">" + HtmlEscaped(name) + "</text>\n";
            legendX += itemWidth;
        }
        top += 26;
    }

    const double plotTop = top;
    const double plotBottom = plotTop + rowHeight * static_cast<double>(order.size());
    // The 44 below the plot hold the tick labels, at 18, and the title of the axis, at 38.
    const double height = plotBottom + 44;
    // The viewBox repeats the size, so that the style sheet's max-width can shrink the picture in
    // proportion on a narrow page. The description is its text for screen readers.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + At(width) + "\" height=\"" + At(height) +
                      "\" viewBox=\"0 0 " + At(width) + " " + At(height) + "\" role=\"img\" aria-label=\"" +
                      HtmlEscaped(text.description) + "\">\n" + head;

    // The grid and the axis with its ticks and title.
    for (double tick = low; tick <= high + step / 2; tick += step) {
        const std::string tx = At(x(tick));
        // The additions may miss 0 by a rounding error, so the nearest tick is taken for it: it
        // gets the stronger line and is written as a plain 0.
        const bool zero = std::abs(tick) < step / 2;
        svg += "<line x1=\"" + tx + "\" y1=\"" + At(plotTop) + "\" x2=\"" + tx + "\" y2=\"" + At(plotBottom + 4) +
               "\" class=\"" + (zero ? "zero" : "grid") + "\"/>\n";
        svg += "<text x=\"" + tx + "\" y=\"" + At(plotBottom + 18) + "\" text-anchor=\"middle\" class=\"tick\">" +
               Fixed(zero ? 0.0 : tick, Decimals(step)) + "</text>\n";
    }
    svg += "<line x1=\"" + At(plotLeft) + "\" y1=\"" + At(plotBottom) + "\" x2=\"" + At(plotRight) + "\" y2=\"" +
           At(plotBottom) + "\" class=\"axis\"/>\n";
    svg += "<text x=\"" + At((plotLeft + plotRight) / 2) + "\" y=\"" + At(plotBottom + 38) +
           "\" text-anchor=\"middle\" class=\"axis-title\">" + HtmlEscaped(text.axisTitle) + "</text>\n";

    const int valueDecimals = measure == Measure::ProbabilityScale ? 1 : 2;
    double rowTop = plotTop;
    for (const ItemScore* item : order) {
        const std::string name = ItemName(*item);
        const std::string shown = Shortened(name, kLongestLabel);
        // The text is anchored at its end, 8 left of the plot, so names of any length line up
        // there. A name that was cut keeps its full form in a title element, which browsers show
        // as a tooltip.
        svg += "<text x=\"" + At(plotLeft - 8) + "\" y=\"" + At(rowTop + rowHeight / 2 + 4.5) +
               "\" text-anchor=\"end\">" + (shown == name ? "" : "<title>" + HtmlEscaped(name) + "</title>") +
               HtmlEscaped(shown) + "</text>\n";
        // An item without a value in any series is marked once, across its row.
        const bool anyValue = std::any_of(series.begin(), series.end(), [&](const Series& s) {
            const auto found = s.items.find(item->item);
            return found != s.items.end() && Value(*found->second, measure);
        });
        const std::string missing = measure == Measure::ProbabilityScale ? "no estimate" : "never shown";
        if (!anyValue) {
            svg += "<text x=\"" + At(x(0) + 6) + "\" y=\"" + At(rowTop + rowHeight / 2 + 4.5) + "\" class=\"none\">" +
                   missing + "</text>\n";
            // The row has to be counted before it is left, or the next item would be drawn on top
            // of it.
            rowTop += rowHeight;
            continue;
        }
        // Centres the group of bars in its row: for three series (46 - 36) / 2 = 5 is left free
        // above and below.
        double barTop = rowTop + (rowHeight - barHeight * static_cast<double>(series.size())) / 2;
        for (const Series& s : series) {
            const auto found = s.items.find(item->item);
            const ItemScore* scored = found == s.items.end() ? nullptr : found->second;
            // SVG places text by its baseline, so it is moved down a little from the middle of the
            // bar to look centred.
            const std::string middle = At(barTop + barHeight / 2 + (grouped ? 4 : 4.5));
            if (!scored || !Value(*scored, measure)) {
                // A segment without a value keeps its place in the row, so that the bars of a
                // segment stand at the same position for each item.
                svg += "<text x=\"" + At(x(0) + 6) + "\" y=\"" + middle + "\" class=\"none small\">" + missing +
                       "</text>\n";
                barTop += barHeight;
                continue;
            }
            const double value = Value(*scored, measure).value_or(0);
            // Bars start at the zero line and may go either way, while a rect cannot have a
            // negative width. With plotLeft 94, a standardized -0.4 has x(0) = 354 and x(value) =
            // 250, so the rect starts at 250 and is 104 wide.
            const double from = std::min(x(0), x(value));
            svg += "<rect x=\"" + At(from) + "\" y=\"" + At(barTop + 1) + "\" width=\"" +
                   At(std::abs(x(value) - x(0))) + "\" height=\"" + At(barHeight - 2) + "\" class=\"bar" +
                   (text.doubted ? " doubted" : "") + "\"" + (grouped ? " style=\"fill: " + s.colour + "\"" : "") +
                   "/>\n";
            if (const std::optional<Interval> whisker = Whisker(*scored, measure)) {
                const std::string y = At(barTop + barHeight / 2);
                const std::string capTop = At(barTop + 2);
                const std::string capBottom = At(barTop + barHeight - 2);
                const std::string lowX = At(x(whisker->low));
                const std::string highX = At(x(whisker->high));
                // One path of three strokes: the line from the lower to the upper end, then a cap
                // across each end.
                svg += "<path d=\"M" + lowX + " " + y + "H" + highX + "M" + lowX + " " + capTop + "V" + capBottom +
                       "M" + highX + " " + capTop + "V" + capBottom + "\" class=\"whisker\"/>\n";
            }
            // The numbers stand in a column of their own right of the plot, within kValueWidth,
            // where no bar or whisker reaches.
            svg += "<text x=\"" + At(width - 4) + "\" y=\"" + middle + "\" text-anchor=\"end\" class=\"value" +
                   (grouped ? " small" : "") + "\">" + Fixed(value, valueDecimals) + "</text>\n";
            barTop += barHeight;
        }
        rowTop += rowHeight;
    }
    return svg + "</svg>\n";
}

// The chart of the study or of its segments, with what it shows in words.
std::string ChartSection(const BestWorstScores& scores, bool doubted) {
    // The rows follow the scores of the whole study even when the bars are those of segments, so
    // that the chart and the first table list the items alike.
    const std::vector<const ItemScore*> order = ByScore(scores.items);
    if (order.empty()) {
        return "<p class=\"none\">No item has a row, so there is nothing to chart.</p>\n";
    }
    std::vector<Series> series;
    if (scores.segments.empty()) {
        // The whole study needs neither name nor colour: BarChart writes these only for several
        // series, and the style sheet colours the bars.
        series.push_back(MakeSeries("", "", scores.items));
    }
    for (const SegmentScores& segment : scores.segments) {
        // The size before the new series is added is its index, so the first segment gets colour
        // 0.
        series.push_back(MakeSeries(ValidUtf8(segment.segment), SeriesColour(series.size()), segment.items));
    }
    bool anyScale = false;
    bool anyWhisker = false;
    for (const Series& s : series) {
        for (const auto& [number, item] : s.items) {
            // One usable score in any series decides for the probability scale. All bars share one
            // axis, so the two measures are not mixed; a segment without a model is then marked
            // "no estimate" while the others show theirs.
            anyScale = anyScale || Value(*item, Measure::ProbabilityScale);
            anyWhisker = anyWhisker || Whisker(*item, Measure::ProbabilityScale);
        }
    }
    const Measure measure = anyScale ? Measure::ProbabilityScale : Measure::Standardized;
    const std::string perSegment = scores.segments.empty() ? "" : ", a bar per segment";
    ChartText text;
    text.doubted = doubted;
    std::string html = "<figure class=\"chart\">\n";
    std::string caption;
    if (measure == Measure::ProbabilityScale) {
        text.description = "Probability-scaled scores by item" + perSegment;
        text.axisTitle = "Probability-scaled score (the items with an estimate sum to 100)";
        caption = "Probability-scaled scores by item" + perSegment + ", highest first" +
                  (scores.segments.empty() ? "" : " over all respondents") +
                  (anyWhisker ? "; the whiskers are 95% intervals" : "") + ".";
    } else {
        text.description = "Best minus worst over shown by item" + perSegment;
        text.axisTitle = "Best minus worst over shown (\u22121 to 1)";
        caption =
            "No model converged, so the chart shows best minus worst over shown (from \u22121: always worst, "
            "to 1: always best) in place of the probability scale" +
            perSegment + ".";
    }
    html += BarChart(order, series, measure, text);
    html += "<figcaption>" + HtmlEscaped(caption) + "</figcaption>\n</figure>\n";
    return html;
}

// ---- The table and how to read it ----

// Which of the figures that not every study has the items have.
// The table in the order of the chart, the model in words and the notes.
std::string ScoresTable(const std::vector<ItemScore>& items, const ScoresModel& model,
                        const std::vector<std::u16string>& notes, const Present& present) {
    // The header and the rows apply the same test to the same columns, which keeps the cells under
    // their titles. Passing one Present for the whole report gives each segment's table the same
    // columns too.
    std::string html = "<div class=\"table\"><table>\n<thead><tr>";
    for (const Column& column : TableColumns()) {
        if (!column.shown || present.*column.shown) {
            html += std::string(column.text ? "<th class=\"text\">" : "<th>") + HtmlEscaped(column.htmlTitle) + "</th>";
        }
    }
    html += "</tr></thead>\n<tbody>\n";
    // Sorted by the items given: a segment's table follows the segment's own scores, so its order
    // can differ from the chart's.
    for (const ItemScore* item : ByScore(items)) {
        html += "<tr>";
        for (const Column& column : TableColumns()) {
            if (!column.shown || present.*column.shown) {
                html += std::string(column.text ? "<td class=\"text\">" : "<td>") + HtmlEscaped(column.value(*item)) +
                        "</td>";
            }
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table></div>\n";
    std::string modelText = ModelLines(model);
    // ModelLines ends its sentences with line feeds; here they run on in a single paragraph.
    std::replace(modelText.begin(), modelText.end(), '\n', ' ');
    html += "<p>" + HtmlEscaped(modelText) + "</p>\n";
    if (!notes.empty()) {
        html += HtmlList(Utf8Notes(notes));
    }
    return html;
}

// Explains the columns in the order of the table, and the optional ones under the same flags that
// show them, so a column added to TableColumns wants an entry here. The wording follows the model
// of the whole study, also for the tables of the segments.
std::string HowToRead(const BestWorstScores& scores, const Present& present) {
    const ScoresModel& model = scores.model;
    const std::string counted =
        model.weighted ? " (with weights: the sum of the weights of the respondents who did)" : "";
    std::vector<std::pair<std::string, std::string>> terms = {
        {"Shown, Best, Worst",
         "How often the item was shown in an answered set, picked best and picked worst" + counted + "."},
        {"B\u2212W", "Best minus worst: above 0 when the item was picked best more often than worst."},
        {"B\u2212W / shown",
         "Best minus worst over the times shown, from \u22121 (worst every time) to 1 (best every time); it "
         "compares items shown unequally often."},
    };
    if (present.sqrtRatio) {
        terms.emplace_back("\u221a(B/W)",
                           "The square root of best over worst: 1 when an item was picked as often best "
                           "as worst; none when it was never picked worst.");
    }
    if (present.sqrtRatioScaled) {
        terms.emplace_back("\u221a(B/W) scaled", "\u221a(B/W) divided by the largest of them, so the top item has 1.");
    }
    // The reference is named only when the model has one. Its estimate is fixed, which is why the
    // text says that only differences count.
    terms.emplace_back("Estimate", "The item's utility in the conditional logit, on a log-odds scale" +
                                       (model.reference ? ", with item " + std::to_string(*model.reference) +
                                                              " held at 0 as the reference"
                                                        : std::string()) +
                                       "; only differences between items mean anything.");
    terms.emplace_back("Std. error",
                       model.standardErrors == StandardErrors::Robust
                           ? "How far the estimate could move by chance: robust standard errors, clustered by "
                             "respondent, so that the answers of one respondent are not taken as independent."
                           : "How far the estimate could move by chance, from the model's information matrix.");
    if (present.interval) {
        terms.emplace_back("95% interval", "The estimate plus and minus 1.96 standard errors.");
    }
    terms.emplace_back("Zero-centred",
                       "The estimate minus the mean estimate, so that it does not depend on which item "
                       "is the reference.");
    // Without a number of alternatives per task, as when there is no task to average over, the
    // text says "K items" rather than "0 items".
    const std::string k = model.alternativesPerTask > 0 ? "K = " + ItemsPerSet(model.alternativesPerTask) : "K items";
    terms.emplace_back("Prob. scale", "The chance that the item is picked best in a set of " + k +
                                          " (the items per set, averaged over the tasks) whose others are average, "
                                          "rescaled so that the items with an estimate sum to 100: an item of 20 is "
                                          "twice as likely to be picked best as one of 10.");
    if (present.scaleInterval) {
        terms.emplace_back("Prob. scale 95%",
                           "The 95% interval of the probability-scaled score, from the estimates' "
                           "covariance (the whiskers in the chart).");
    }
    std::string html = "<h2>How to read this</h2>\n<dl class=\"terms\">\n";
    for (const auto& [term, meaning] : terms) {
        html += "<dt>" + HtmlEscaped(term) + "</dt><dd>" + HtmlEscaped(meaning) + "</dd>\n";
    }
    return html + "</dl>\n";
}

// ---- The check ----

std::string HintBanner(const ReportContext& context) {
    // ScoresHtml calls this only when there are hints; with none, the heading would stand over an
    // empty list.
    return "<section class=\"banner\" role=\"alert\">\n<h2>Read this first: the check doubts how the files were "
           "read</h2>\n" +
           HtmlList(context.checkHints) +
           "<p>The scores below follow the options given; until the files are read as the hint says, they may "
           "describe answers nobody gave.</p>\n</section>\n";
}

// The warnings of one kind. The lines point into the context's warnings, and count can be larger
// than their number, because a total may cover warnings whose lines were not kept.
struct WarningGroup {
    std::string kind;
    std::vector<const std::string*> lines;
    std::int64_t count = 0;
};

std::vector<WarningGroup> WarningGroups(const ReportContext& context) {
    std::vector<WarningGroup> groups;
    for (const ReportWarning& warning : context.checkWarnings) {
        // Groups come in the order in which their kinds first appear, and lines keep their order
        // within a group.
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const WarningGroup& g) { return g.kind == warning.kind; });
        if (group == groups.end()) {
            // insert returns an iterator to the new group that holds even if the vector had to
            // move its elements; the old one would not.
            group = groups.insert(groups.end(), WarningGroup{warning.kind, {}, 0});
        }
        group->lines.push_back(&warning.line);
    }
    for (WarningGroup& group : groups) {
        const auto total = context.checkWarningTotals.find(group.kind);
        // The check's own total counts when it is the larger: 200 lines with a total of 350 give
        // 350, and 200 lines without a total give 200. So the count is at least the number of
        // lines at hand.
        group.count = std::max(static_cast<std::int64_t>(group.lines.size()),
                               total == context.checkWarningTotals.end() ? 0 : total->second);
    }
    return groups;
}

// How many lines of a kind are listed openly; the rest go into the fold-out list below them.
constexpr std::size_t kLinesPerGroup = 5;

std::string CheckSection(const ReportContext& context, const std::vector<WarningGroup>& groups) {
    std::string html = "<h2>Check</h2>\n";
    // Asked before the groups: a check that did not run has no warnings either, and would read as
    // one that found nothing.
    if (!context.checked) {
        return html + "<p class=\"none\">The check could not read the files again, so it is not shown.</p>\n";
    }
    if (groups.empty()) {
        return html + "<p class=\"none\">The check found nothing to warn about" +
               (context.checkHints.empty() ? "." : " besides the hints at the top.") + "</p>\n";
    }
    std::int64_t total = 0;
    bool cut = false;
    for (const WarningGroup& group : groups) {
        total += group.count;
        // True when some warning is not among the open lines. Three warnings with three lines are
        // all listed, so 3 > 3 is false; eight with eight lines give 8 > 5, and nine of which four
        // lines were kept give 9 > 4.
        cut = cut || group.count > static_cast<std::int64_t>(std::min(group.lines.size(), kLinesPerGroup));
    }
    html += "<p>The check, as <code>tallyforge-cli check</code> runs it on the same files, found " +
            Plural(total, "warning", "warnings") + ", by kind:</p>\n";
    for (const WarningGroup& group : groups) {
        html += "<section class=\"group\">\n<h3><code>" + HtmlEscaped(group.kind) +
                "</code>: " + Plural(group.count, "warning", "warnings") + "</h3>\n<ul>\n";
        for (std::size_t i = 0; i < group.lines.size() && i < kLinesPerGroup; ++i) {
            html += "<li>" + HtmlEscaped(*group.lines[i]) + "</li>\n";
        }
        html += "</ul>\n";
        if (group.count > static_cast<std::int64_t>(kLinesPerGroup)) {
            html += "<p class=\"none\">The first " + std::to_string(kLinesPerGroup) + " of " +
                    std::to_string(group.count) + ".</p>\n";
        }
        html += "</section>\n";
    }
    if (cut) {
        // The complete list is folded on screen. The style sheet drops it in print and shows the
        // print-only paragraph after it instead.
        html += "<details>\n<summary>Every warning the check kept</summary>\n<ul>\n";
        for (const WarningGroup& group : groups) {
            for (const std::string* line : group.lines) {
                html += "<li>" + HtmlEscaped(*line) + "</li>\n";
            }
            // Accounts for warnings that were counted but have no line: a count of 350 with 200
            // lines gives "150 more".
            if (group.count > static_cast<std::int64_t>(group.lines.size())) {
                html += "<li>" +
                        HtmlEscaped(std::to_string(group.count - static_cast<std::int64_t>(group.lines.size())) +
                                    " more " + group.kind + " warnings not shown.") +
                        "</li>\n";
            }
        }
        html +=
            "</ul>\n</details>\n<p class=\"print-only none\">The full list is in the page on screen, or from "
            "<code>tallyforge-cli check</code>.</p>\n";
    }
    return html;
}

}  // namespace

// The page says it is UTF-8: bytes of a name that are not become U+FFFD.
std::string HtmlEscaped(std::string_view bytes) {
    const std::string text = ValidUtf8(bytes);
    std::string out;
    // Going byte by byte is enough, as the bytes of a longer UTF-8 character are all above the
    // ASCII range and match no case. A single quote passes unchanged, so an attribute that holds
    // escaped text must be written in double quotes.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into at most about `ticks` parts.
double TickStep(double span, int ticks) {
    // The smallest step that is not below the raw one is taken. A span of 0.7 in 6 parts gives
    // 0.117 and a power of 0.1: 0.1 is too small, so the step is 0.2. The span must be above 0 for
    // the logarithm.
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    // Reached when the raw step lies above 5 times the power: a span of 43.2 in 6 parts gives 7.2,
    // and the step is 10.
    return 10 * power;
}

// The decimals that tick labels need to show the step: 5 needs none, 2.5 needs one (25 is whole),
// 0.25 needs two. The tolerance absorbs rounding from the multiplications, and four is the limit.
int Decimals(double step) {
    int decimals = 0;
    for (double scaled = step; decimals < 4 && std::abs(scaled - std::round(scaled)) > 1e-9; scaled *= 10) {
        ++decimals;
    }
    return decimals;
}

const std::string_view kReportStyle =
    R"(body { font-family: system-ui, -apple-system, "Segoe UI", sans-serif; color: #1d2733;
       max-width: 66rem; margin: 2rem auto; padding: 0 1rem; line-height: 1.4; }
h1 { font-size: 1.7rem; margin-bottom: 0.2rem; }
h2 { font-size: 1.15rem; margin-top: 2rem; border-bottom: 1px solid #d5dbe3; padding-bottom: 0.2rem; }
h3 { font-size: 1rem; margin: 1rem 0 0.3rem; }
.lead { color: #5a6675; margin-top: 0; }
.banner { border: 2px solid #b3261e; background: #fdf0ee; border-radius: 6px; padding: 0.2rem 1rem 0.4rem;
          margin: 1rem 0; }
.banner h2 { color: #8c1d18; border: none; margin-top: 0.6rem; }
.notice { border-left: 4px solid #c28a00; padding-left: 0.8rem; }
dl { display: grid; grid-template-columns: max-content auto; gap: 0.2rem 1.2rem; }
dt { color: #5a6675; }
dd { margin: 0; }
.terms dt { color: #1d2733; font-weight: 600; }
.table { overflow-x: auto; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; font-size: 0.8rem; }
th, td { padding: 0.22rem 0.35rem; text-align: right; border-bottom: 1px solid #e6eaf0; }
th { vertical-align: bottom; }
td { white-space: nowrap; }
td.text { white-space: normal; min-width: 8rem; max-width: 16rem; overflow-wrap: anywhere; }
th { background: #f3f5f8; }
th.text, td.text { text-align: left; }
figure { margin: 1rem 0; }
figcaption { color: #5a6675; font-size: 0.9rem; }
svg { max-width: 100%; height: auto; }
svg text { font-size: 13px; fill: #1d2733; }
svg .bar { fill: #3a78c2; }
svg .bar.doubted { fill: #a7b0ba; }
svg .doubt { fill: #8c1d18; font-weight: 600; }
svg .whisker { stroke: #1d2733; stroke-width: 1.3; fill: none; }
svg .grid { stroke: #e6eaf0; }
svg .zero, svg .axis { stroke: #5a6675; }
svg .tick, svg .value.small { font-size: 11px; }
svg .axis-title { font-size: 12px; fill: #5a6675; }
svg .none { fill: #5a6675; font-style: italic; font-size: 12px; }
svg .none.small { font-size: 10px; }
.none { color: #5a6675; }
.print-only { display: none; }
footer { margin-top: 2.5rem; border-top: 1px solid #d5dbe3; padding-top: 0.4rem; color: #5a6675;
         font-size: 0.85rem; }
@media print {
  @page { size: A4; margin: 16mm 14mm 18mm; }
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; color: #000; }
  th, .banner { background: none; }
  .table { overflow: visible; }
  table { font-size: 8pt; }
  th, td { padding: 0.15rem 0.3rem; }
  td { white-space: normal; }
  h2, h3 { break-after: avoid; page-break-after: avoid; }
  tr, figure, .banner, .group, dl { break-inside: avoid; page-break-inside: avoid; }
  thead { display: table-header-group; }
  details { display: none; }
  .print-only { display: block; }
}
)";

std::string ScoresHtml(const BestWorstScores& scores, const ReportContext& context) {
    const StudyFigures& study = scores.study;
    const std::string title = context.title.empty() ? std::string(kDefaultScoresTitle) : context.title;
    const bool doubted = !context.checkHints.empty();
    // Grouped once and used twice, for the notice near the top and for the Check section, so that
    // both give the same totals.
    const std::vector<WarningGroup> groups = WarningGroups(context);
    // Taken over the study and its segments together; the tables and the explanations all use this
    // one.
    const Present present = WhatIsPresent(scores);

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + HtmlEscaped(title) + "</title>\n";
    html += "<style>\n" + std::string(kReportStyle) + "</style>\n</head>\n<body>\n<header>\n";
    html += "<h1>" + HtmlEscaped(title) + "</h1>\n<p class=\"lead\">" +
            Plural(study.respondents, "respondent", "respondents") + ", " + Plural(study.items, "item", "items") +
            ", " + Plural(study.tasks, "task", "tasks") + "; " +
            (study.answerType == AnswerType::BestOnly ? "best answers only" : "best and worst answers") + ", read as " +
            (context.answerCoding == AnswerCoding::ItemNumbers ? "item numbers" : "positions") + ".</p>\n</header>\n";

    if (doubted) {
        html += HintBanner(context);
    }
    // The notice only counts and points down the page; the warnings themselves come after the
    // scores.
    if (!groups.empty()) {
        std::int64_t total = 0;
        for (const WarningGroup& group : groups) {
            total += group.count;
        }
        html += "<p class=\"notice\">The check found " + Plural(total, "warning", "warnings") + " of " +
                Plural(static_cast<std::int64_t>(groups.size()), "kind", "kinds") +
                "; they are listed by kind under Check below.</p>\n";
    }

    html += std::string("<h2>") + (scores.segments.empty() ? "Scores" : "Scores by segment") + "</h2>\n";
    html += ChartSection(scores, doubted);
    // The sentence is there only when the scores carry a test between segments.
    if (const std::optional<SegmentTest>& test = scores.segmentTest) {
        html += "<p>Do the segments share one set of utilities? A likelihood-ratio test gives chi-square " +
                Fixed(test->chiSquare, 2) + " on " + Plural(test->df, "degree", "degrees") + " of freedom, p " +
                (test->pValue < 0.0001 ? "&lt; 0.0001" : "= " + Fixed(test->pValue, 4)) + ": " +
                (test->pValue < 0.05 ? "the segments differ more than chance would make them (at the 5% level)."
                                     : "no difference beyond chance (at the 5% level).") +
                "</p>\n";
    }

    html += "<h2>Counts and estimates" + std::string(scores.segments.empty() ? "" : ", all respondents") + "</h2>\n";
    html += ScoresTable(scores.items, scores.model, scores.notes, present);
    // Each segment gets its own table, model sentences and notes, after those of all respondents.
    for (const SegmentScores& segment : scores.segments) {
        html += "<h2>Segment " + HtmlEscaped(segment.segment) + " (" +
                Plural(segment.respondents, "respondent", "respondents") + ")</h2>\n";
        html += ScoresTable(segment.items, segment.model, segment.notes, present);
    }

    html += HowToRead(scores, present);

    html += "<h2>Study</h2>\n<dl>\n";
    // Only the value is escaped. The names are literals, one with a number put in, and must stay
    // free of characters that mean something in HTML.
    const auto fact = [&](std::string_view name, const std::string& value) {
        html += "<dt>" + std::string(name) + "</dt><dd>" + HtmlEscaped(value) + "</dd>\n";
    };
    fact("Respondents", std::to_string(study.respondents));
    fact("Items", std::to_string(study.items));
    fact("Answers", std::string(study.answerType == AnswerType::BestOnly ? "best only" : "best and worst") + ", as " +
                        (context.answerCoding == AnswerCoding::ItemNumbers ? "item numbers" : "positions"));
    fact("Tasks in the task file", std::to_string(study.tasks));
    // This comes from the model of the whole study and can be lower than the line above it, since
    // a task without a chosen alternative does not count here.
    fact("Tasks with a choice", std::to_string(scores.model.tasks));
    fact("Missing answers", std::to_string(study.answersMissing));
    fact("Answers that pick no alternative", std::to_string(study.answersPickingNothing));
    // Best and worst answers are added up, so a task can count twice here. The range in the name
    // is that of the study's items.
    fact("Answers left out of the counts (item outside 1 to " + std::to_string(study.items) + ")",
         std::to_string(study.bestLeftOut + study.worstLeftOut));
    html += "</dl>\n";

    html += CheckSection(context, groups);

    // File names may hold any characters, so they are made valid UTF-8 and then escaped like the
    // labels.
    html += "<footer>Design file " + HtmlEscaped(ToValidUtf8(context.designName)) + ", respondent file " +
            HtmlEscaped(ToValidUtf8(context.respondentName)) + ".</footer>\n";
    return html + "</body>\n</html>\n";
}

}  // namespace tallyforge
