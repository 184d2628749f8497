#include "analysis/scores_html.h"

#include <algorithm>
#include <string_view>

#include "analysis/report_format.h"
#include "base/encoding.h"

namespace tallyforge {

namespace {

// The page says it is UTF-8: bytes of a name that are not become U+FFFD.
std::string HtmlEscaped(std::string_view bytes) {
    const std::string text = ValidUtf8(bytes);
    std::string out;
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

std::string HtmlList(const std::vector<std::string>& lines) {
    std::string html = "<ul>\n";
    for (const std::string& line : lines) {
        html += "<li>" + HtmlEscaped(line) + "</li>\n";
    }
    return html + "</ul>\n";
}

// Horizontal bars of the probability-scaled scores, largest first, drawn to the largest score.
std::string BarChart(const std::vector<const ItemScore*>& order) {
    constexpr int kLabelWidth = 72;
    constexpr int kBarsWidth = 480;
    constexpr int kValueWidth = 64;
    constexpr int kRow = 26;
    double largest = 0;
    int bars = 0;
    for (const ItemScore* item : order) {
        if (item->probabilityScale) {
            largest = std::max(largest, *item->probabilityScale);
            ++bars;
        }
    }
    if (bars == 0 || largest <= 0) {
        return "<p>No item has an estimate, so there is nothing to chart.</p>\n";
    }
    const int width = kLabelWidth + kBarsWidth + kValueWidth;
    const int height = bars * kRow + 8;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" role=\"img\" aria-label=\"Probability-scaled scores by item\">\n";
    int row = 0;
    for (const ItemScore* item : order) {
        if (!item->probabilityScale) {
            continue;
        }
        const int y = 4 + row * kRow;
        const double length = *item->probabilityScale / largest * kBarsWidth;
        svg += "<text x=\"" + std::to_string(kLabelWidth - 8) + "\" y=\"" + std::to_string(y + 17) +
               "\" text-anchor=\"end\">Item " + std::to_string(item->item) + "</text>\n";
        svg += "<rect x=\"" + std::to_string(kLabelWidth) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
               Fixed(length, 1) + "\" height=\"" + std::to_string(kRow - 6) + "\" class=\"bar\"/>\n";
        svg += "<text x=\"" + Fixed(kLabelWidth + length + 6, 1) + "\" y=\"" + std::to_string(y + 17) + "\">" +
               Fixed(*item->probabilityScale, 1) + "</text>\n";
        ++row;
    }
    return svg + "</svg>\n";
}

constexpr std::string_view kStyle =
    R"(body { font-family: system-ui, -apple-system, "Segoe UI", sans-serif; color: #1d2733;
       max-width: 60rem; margin: 2rem auto; padding: 0 1rem; line-height: 1.4; }
h1 { font-size: 1.6rem; margin-bottom: 0.2rem; }
h2 { font-size: 1.15rem; margin-top: 2rem; border-bottom: 1px solid #d5dbe3; padding-bottom: 0.2rem; }
.files { color: #5a6675; margin-top: 0; }
dl { display: grid; grid-template-columns: max-content auto; gap: 0.2rem 1.2rem; }
dt { color: #5a6675; }
dd { margin: 0; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 0.25rem 0.6rem; text-align: right; border-bottom: 1px solid #e6eaf0; }
th { background: #f3f5f8; }
svg text { font-size: 13px; fill: #1d2733; }
svg .bar { fill: #3a78c2; }
.none { color: #5a6675; }
)";

}  // namespace

std::string ScoresHtml(const BestWorstScores& scores, const ReportContext& context) {
    const StudyFigures& study = scores.study;
    const std::vector<const ItemScore*> order = ByScore(scores.items);
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>Best-worst scores: " + HtmlEscaped(ToUtf8(context.designName)) + "</title>\n";
    html += "<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    html += "<h1>Best-worst scores</h1>\n<p class=\"files\">Design " + HtmlEscaped(ToUtf8(context.designName)) +
            ", respondents " + HtmlEscaped(ToUtf8(context.respondentName)) + "</p>\n";

    html += "<h2>Study</h2>\n<dl>\n";
    const auto fact = [&](std::string_view name, const std::string& value) {
        html += "<dt>" + std::string(name) + "</dt><dd>" + HtmlEscaped(value) + "</dd>\n";
    };
    fact("Respondents", std::to_string(study.respondents));
    fact("Items", std::to_string(study.items));
    fact("Answers", std::string(study.answerType == AnswerType::BestOnly ? "best only" : "best and worst") + ", as " +
                        (context.answerCoding == AnswerCoding::ItemNumbers ? "item numbers" : "positions"));
    fact("Tasks in the task file", std::to_string(study.tasks));
    fact("Tasks with a choice", std::to_string(scores.model.tasks));
    fact("Missing answers", std::to_string(study.answersMissing));
    fact("Answers that pick no alternative", std::to_string(study.answersPickingNothing));
    fact("Answers left out of the counts (item outside 1 to " + std::to_string(study.items) + ")",
         std::to_string(study.bestLeftOut + study.worstLeftOut));
    html += "</dl>\n";

    html += "<h2>Check</h2>\n";
    if (!context.checked) {
        html += "<p class=\"none\">The check could not read the files again, so it is not shown.</p>\n";
    } else if (context.checkWarnings.empty() && context.checkHints.empty()) {
        html += "<p class=\"none\">The check found nothing to warn about.</p>\n";
    }
    if (!context.checkWarnings.empty()) {
        html += "<h3>Warnings</h3>\n" + HtmlList(context.checkWarnings);
    }
    if (!context.checkHints.empty()) {
        html += "<h3>Hints</h3>\n" + HtmlList(context.checkHints);
    }

    html += "<h2>Probability-scaled scores</h2>\n" + BarChart(order);

    html += "<h2>Counts and estimates</h2>\n<table>\n<thead><tr>";
    for (const Column& column : TableColumns()) {
        html += "<th>" + HtmlEscaped(column.title) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    for (const ItemScore* item : order) {
        html += "<tr>";
        for (const Column& column : TableColumns()) {
            html += "<td>" + HtmlEscaped(column.value(*item)) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
    std::string model = ModelLines(scores.model);
    std::replace(model.begin(), model.end(), '\n', ' ');
    html += "<p>" + HtmlEscaped(model) + "</p>\n";
    const std::vector<std::string> notes = Utf8Notes(scores.notes);
    if (!notes.empty()) {
        html += HtmlList(notes);
    }
    return html + "</body>\n</html>\n";
}

}  // namespace tallyforge
