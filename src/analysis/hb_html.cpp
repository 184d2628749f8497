/*
 * Builds the report page as one string, with its style sheet and SVG charts inline. HbHtml writes
 * the head, the notices, the box chart, the item table, the two traces and the footer in that
 * order. Both kinds of chart map values to a view box 720 wide: Distributions through an Axis
 * shared by its rows, Trace through two scales of its own. Item names, title, notes and file names
 * pass through HtmlEscaped on their way into the markup. The result is only read, and its vectors
 * per item must be at least as long as the list from HbItemNames.
 */
#include "analysis/hb_html.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/hb_report.h"
#include "analysis/report_format.h"
#include "analysis/scores_html.h"
#include "base/encoding.h"

namespace tallyforge {

namespace {

// View box units, not pixels. Plots run from x = 170 to 700, so a tick label centred on the right
// end can overhang into the last 20 units.
constexpr double kWidth = 720;
constexpr double kLeft = 170;  // room for the items' names
constexpr double kRight = 700;
constexpr double kRow = 26;

// One decimal is a tenth of a view box unit, which keeps the long point lists of the traces short.
std::string At(double value) {
    return Fixed(value, 1);
}

// Steps the hue by 137 degrees, so neighbouring indices look far apart: 0, 137, 274, then 411 -
// 360 = 51. As 137 and 360 share no factor, the first 360 hues are all different.
std::string Colour(std::size_t n) {
    return "hsl(" + std::to_string((n * 137) % 360) + ", 60%, 42%)";
}

// A horizontal axis from low to high at height y, with its ticks and grid lines up to top.
struct Axis {
    // The two ends must differ, since X divides by their distance; AxisOver sees to that.
    double low = 0;
    double high = 1;
    // Linear, with low at 170 and high at 700: on an axis from -2 to 2 the value 0 lands at 170 +
    // 0.5 * 530 = 435.
    double X(double value) const { return kLeft + (value - low) / (high - low) * (kRight - kLeft); }
};

// Moves both ends outward to whole multiples of the step, so no value falls outside the plot: with
// a step of 0.5, -1.2 to 2.3 becomes -1.5 to 2.5. A range without width is first opened by 1 on
// each side, as 0 to 0 would give no scale.
Axis AxisOver(double low, double high) {
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
    const double step = TickStep(high - low, 8);
    return {std::floor(low / step) * step, std::ceil(high / step) * step};
}

// Takes the step afresh from the widened axis, and the number of decimals from the step, so that
// all labels of one axis are equally precise.
std::string Ticks(const Axis& axis, double top, double bottom) {
    const double step = TickStep(axis.high - axis.low, 8);
    const int decimals = Decimals(step);
    std::string svg;
    // Adding the step again and again gathers rounding errors. The half step of slack keeps the
    // tick at high from being lost to them, and the test against half a step below still
    // recognises a zero that came out as something like 3e-17.
    for (double t = axis.low; t <= axis.high + step / 2; t += step) {
        const std::string x = At(axis.X(t));
        svg += "<line class=\"" + std::string(std::abs(t) < step / 2 ? "zero" : "grid") + "\" x1=\"" + x + "\" y1=\"" +
               At(top) + "\" x2=\"" + x + "\" y2=\"" + At(bottom) + "\"/>\n";
        svg += "<text class=\"tick\" x=\"" + x + "\" y=\"" + At(bottom + 14) + "\" text-anchor=\"middle\">" +
               Fixed(t, decimals) + "</text>\n";
    }
    return svg;
}

// Per item a box from the 25th to the 75th percentile of the respondents' utilities, whiskers to the 5th and
// 95th, a line at the median and a dot at the population mean.
std::string Distributions(const HbResult& result, const std::vector<std::string>& names) {
    // The five percentiles of one item, kept from the first pass because nothing can be drawn
    // before the axis common to all items is known.
    struct Spread {
        double q05, q25, q50, q75, q95;
    };
    std::vector<Spread> spreads;
    // Starting both at 0 keeps zero on the axis even when all utilities lie on one side of it.
    double low = 0;
    double high = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::vector<double> values;
        for (const HbRespondent& respondent : result.respondents) {
            // Respondents without a choice are left out of the spread, unless that is everybody:
            // then all are taken, as an empty list would turn each quantile into NaN.
            if (respondent.tasks > 0 ||
                result.respondentsWithoutChoice == static_cast<std::int64_t>(result.respondents.size())) {
                values.push_back(respondent.utilities[k]);
            }
        }
        const Spread s{Quantile(values, 0.05), Quantile(values, 0.25), Quantile(values, 0.5), Quantile(values, 0.75),
                       Quantile(values, 0.95)};
        spreads.push_back(s);
        // The population mean joins the range because its dot may lie outside the whiskers.
        low = std::min({low, s.q05, result.populationMean[k]});
        high = std::max({high, s.q95, result.populationMean[k]});
    }
    const Axis axis = AxisOver(low, high);
    const double top = 10;
    const double bottom = top + kRow * static_cast<double>(names.size());
    // The 40 units under the rows hold the tick labels, 14 down, and the axis title, 34 down.
    // Three items give a height of 10 + 78 + 40 = 128.
    std::string svg = "<figure>\n<svg viewBox=\"0 0 " + At(kWidth) + " " + At(bottom + 40) +
                      "\" role=\"img\" aria-label=\"The spread of each item's individual utilities\">\n";
    svg += Ticks(axis, top, bottom);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const Spread& s = spreads[k];
        // The middle of the row: 23 for the first item, 49 for the second.
        const double y = top + kRow * (static_cast<double>(k) + 0.5);
        svg += "<text x=\"" + At(kLeft - 8) + "\" y=\"" + At(y + 4) + "\" text-anchor=\"end\">" +
               HtmlEscaped(names[k]) + "</text>\n";
        svg += "<line class=\"whisker\" x1=\"" + At(axis.X(s.q05)) + "\" y1=\"" + At(y) + "\" x2=\"" +
               At(axis.X(s.q95)) + "\" y2=\"" + At(y) + "\"/>\n";
        // At least 1 wide, so that a box whose quartiles coincide still shows. SVG paints in
        // document order, so the median line and the dot must follow the box to stay on top of it.
        svg += "<rect class=\"bar\" x=\"" + At(axis.X(s.q25)) + "\" y=\"" + At(y - 8) + "\" width=\"" +
               At(std::max(axis.X(s.q75) - axis.X(s.q25), 1.0)) + "\" height=\"16\" fill-opacity=\"0.55\"/>\n";
        svg += "<line class=\"whisker\" x1=\"" + At(axis.X(s.q50)) + "\" y1=\"" + At(y - 8) + "\" x2=\"" +
               At(axis.X(s.q50)) + "\" y2=\"" + At(y + 8) + "\"/>\n";
        svg += "<circle cx=\"" + At(axis.X(result.populationMean[k])) + "\" cy=\"" + At(y) +
               "\" r=\"3.5\" fill=\"#b3261e\"/>\n";
    }
    svg += "<text class=\"axis-title\" x=\"" + At((kLeft + kRight) / 2) + "\" y=\"" + At(bottom + 34) +
           "\" text-anchor=\"middle\">zero-centred utility</text>\n";
    return svg +
           "</svg>\n<figcaption>Boxes: the middle half of the respondents; whiskers: 5th to 95th percentile; line: "
           "median; red dot: the population mean.</figcaption>\n</figure>\n";
}

// Lines over the iterations, a dashed line where the burn-in ends.
std::string Trace(const HbResult& result, const std::vector<std::vector<double>>& lines, std::int64_t burnIn,
                  const std::string& label, const std::vector<std::string>& names = {}) {
    const double top = 10;
    const double bottom = 190;
    // Needs at least one line with at least one point, and a traceIteration that is not empty:
    // front and back of an empty vector are undefined.
    double low = lines.front().front();
    double high = low;
    for (const std::vector<double>& line : lines) {
        for (const double v : line) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // A flat trace gets half a unit on each side, which avoids a division by zero in y and draws
    // it at mid-height, y = 100.
    if (!(high > low)) {
        low -= 0.5;
        high += 0.5;
    }
    // At least 1, as x divides by it. The scale starts at iteration 0, so with 1000 as the last
    // one iteration 250 lands at 170 + 0.25 * 530 = 302.5.
    const double last = static_cast<double>(std::max<std::int64_t>(result.traceIteration.back(), 1));
    const auto x = [&](double iteration) { return kLeft + iteration / last * (kRight - kLeft); };
    // SVG's y grows downwards, hence the subtraction: low is drawn at 190 and high at 10.
    const auto y = [&](double v) { return bottom - (v - low) / (high - low) * (bottom - top); };
    std::string svg = "<figure>\n<svg viewBox=\"0 0 " + At(kWidth) + " " + At(bottom + 40) +
                      "\" role=\"img\" aria-label=\"" + label + " over the iterations\">\n";
    const double step = TickStep(high - low, 5);
    // Starts at the first multiple of the step inside the range. Unlike the box chart's axis, the
    // range is not widened, so the lines fill the full height.
    for (double t = std::ceil(low / step) * step; t <= high; t += step) {
        svg += "<line class=\"grid\" x1=\"" + At(kLeft) + "\" y1=\"" + At(y(t)) + "\" x2=\"" + At(kRight) + "\" y2=\"" +
               At(y(t)) + "\"/>\n<text class=\"tick\" x=\"" + At(kLeft - 6) + "\" y=\"" + At(y(t) + 4) +
               "\" text-anchor=\"end\">" + Fixed(t, Decimals(step)) + "</text>\n";
    }
    svg += "<line class=\"axis\" stroke-dasharray=\"4 3\" x1=\"" + At(x(static_cast<double>(burnIn))) + "\" y1=\"" +
           At(top) + "\" x2=\"" + At(x(static_cast<double>(burnIn))) + "\" y2=\"" + At(bottom) + "\"/>\n";
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Several lines take their colour by index, by the same call as the legend below, so names
        // must be passed in the order of lines.
        svg += "<polyline fill=\"none\" stroke-width=\"1.3\" stroke=\"" + (lines.size() == 1 ? "#3a78c2" : Colour(l)) +
               "\" points=\"";
        for (std::size_t t = 0; t < lines[l].size(); ++t) {
            if (t != 0) {
                svg += ' ';
            }
            // Point t of a line belongs to traceIteration[t], so no line may be longer than that
            // vector.
            svg += At(x(static_cast<double>(result.traceIteration[t]))) + "," + At(y(lines[l][t]));
        }
        svg += "\"/>\n";
    }
    svg += "<text class=\"tick\" x=\"" + At(kLeft) + "\" y=\"" + At(bottom + 14) +
           "\">1</text>\n<text class=\"tick\" x=\"" + At(kRight) + "\" y=\"" + At(bottom + 14) +
           "\" text-anchor=\"end\">" + std::to_string(result.traceIteration.back()) + "</text>\n";
    svg += "<text class=\"axis-title\" x=\"" + At((kLeft + kRight) / 2) + "\" y=\"" + At(bottom + 34) +
           "\" text-anchor=\"middle\">iteration (dashed: the end of the burn-in)</text>\n";
    // Stays empty when no names are passed, as for the RLH trace with its single line.
    std::string legend;
    for (std::size_t l = 0; l < names.size(); ++l) {
        legend += std::string(l == 0 ? " " : ", ") + "<span style=\"color: " + Colour(l) + "\">&#9632; " +
                  HtmlEscaped(names[l]) + "</span>";
    }
    return svg + "</svg>\n<figcaption>" + label + " over the iterations." + legend + "</figcaption>\n</figure>\n";
}

}  // namespace

// The labels may be empty or too few, since HbItemNames fills the gaps with numbers. The result
// must hold at least one traced iteration, which both calls of Trace rely on.
std::string HbHtml(const HbResult& result, const HbSettings& settings, const std::vector<std::string>& labels,
                   const HbPageContext& context) {
    const std::string title = context.title.empty() ? "Individual utilities" : context.title;
    const std::vector<std::string> names = HbItemNames(result, labels);
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + HtmlEscaped(title) + "</title>\n";
    html += "<style>\n" + std::string(kReportStyle) + "</style>\n</head>\n<body>\n<header>\n";
    html += "<h1>" + HtmlEscaped(title) + "</h1>\n<p class=\"lead\">Hierarchical Bayes multinomial logit: " +
            Plural(static_cast<std::int64_t>(result.respondents.size()), "respondent", "respondents") + ", " +
            Plural(result.items, "item", "items") + "; " + std::to_string(settings.burnIn) + " burn-in and " +
            std::to_string(settings.iterations) + " kept iterations, seed " + std::to_string(settings.seed) +
            ".</p>\n</header>\n";
    for (const std::u16string& note : HbNotes(result)) {
        html += "<p class=\"notice\">" + HtmlEscaped(ToUtf8(note)) + "</p>\n";
    }

    html += "<h2>Individual utilities</h2>\n" + Distributions(result, names);

    html +=
        "<h2>Items</h2>\n<div class=\"table\"><table>\n<thead><tr><th class=\"text\">Item</th><th>Mean utility</th>"
        "<th>Probability scale</th><th>5%</th><th>25%</th><th>50%</th><th>75%</th><th>95%</th></tr></thead>\n"
        "<tbody>\n";
    std::vector<double> scale;
    double scaleSum = 0;
    // Below two alternatives, 2 stands in: with k = 1 the term k - 1 would vanish and every item
    // would score 1, whatever its utility.
    const double k = result.alternativesPerTask > 1 ? result.alternativesPerTask : 2;
    for (const double u : result.populationMean) {
        // The logit probability of choosing the item against k - 1 others of utility 0. With k =
        // 4, a utility of 0 gives 1 / 4 and one of ln 3 gives 3 / 6; scaled to a sum of 100 in the
        // table, these two alone would read 33.3 and 66.7.
        scale.push_back(std::exp(u) / (std::exp(u) + k - 1));
        scaleSum += scale.back();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<double> values;
        for (const HbRespondent& respondent : result.respondents) {
            values.push_back(respondent.utilities[i]);
        }
        html += "<tr><td class=\"text\">" + HtmlEscaped(names[i]) + "</td><td>" + Fixed(result.populationMean[i], 3) +
                "</td><td>" + Fixed(scale[i] * 100 / scaleSum, 1) + "</td>";
        for (const double q : {0.05, 0.25, 0.5, 0.75, 0.95}) {
            html += "<td>" + Fixed(Quantile(values, q), 3) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table></div>\n";

    html += "<h2>Convergence</h2>\n";
    html += Trace(result, {result.rlhTrace}, settings.burnIn, "The mean RLH at the current draws");
    // meanTrace is flat, with one row of items per traced iteration, while Trace wants one line
    // per item. With 3 items, item index 1 at t = 2 is entry 2 * 3 + 1 = 7.
    std::vector<std::vector<double>> means(names.size());
    for (std::size_t t = 0; t < result.traceIteration.size(); ++t) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            means[i].push_back(result.meanTrace[t * names.size() + i]);
        }
    }
    html += Trace(result, means, settings.burnIn, "The population mean of each item (zero-centred)", names);
    // Chance is the RLH of guessing evenly: 0.250 with 4 alternatives per task, and 0 where no
    // task size is known, to avoid dividing by zero.
    html += "<dl>\n<dt>Mean RLH at the posterior means</dt><dd>" + Fixed(result.meanRlh, 3) + " (chance " +
            Fixed(result.alternativesPerTask > 0 ? 1 / result.alternativesPerTask : 0, 3) + ")</dd>\n";
    html += "<dt>Acceptance rate</dt><dd>" + Fixed(result.acceptanceRate, 3) + "</dd>\n";
    html += "<dt>Largest split R-hat of the population mean</dt><dd>" +
            Fixed(result.largestRhat, 3, "not computed (fewer than 4 kept iterations)") + " (doubtful above " +
            Fixed(kHbRhatLimit, 2) + ")</dd>\n</dl>\n";
    html += "<footer>Design file " + HtmlEscaped(ToValidUtf8(context.designName)) + ", respondent file " +
            HtmlEscaped(ToValidUtf8(context.respondentName)) + ".</footer>\n";
    return html + "</body>\n</html>\n";
}

}  // namespace tallyforge
