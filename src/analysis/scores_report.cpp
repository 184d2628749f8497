#include "analysis/scores_report.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "base/encoding.h"
#include "text/json_writer.h"

namespace tallyforge {

namespace {

std::string Fixed(double value, int decimals) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string text(digits, result.ptr);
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
    const auto result = std::to_chars(digits, digits + sizeof digits, *value);
    return std::string(digits, result.ptr);
}

// By probability-scaled score, then, for items without one, by best minus worst per showing; ties by item.
std::vector<const ItemScore*> ByScore(const BestWorstScores& scores) {
    std::vector<const ItemScore*> order;
    for (const ItemScore& item : scores.items) {
        order.push_back(&item);
    }
    std::stable_sort(order.begin(), order.end(), [](const ItemScore* a, const ItemScore* b) {
        if (a->probabilityScale.has_value() != b->probabilityScale.has_value()) {
            return a->probabilityScale.has_value();
        }
        if (a->probabilityScale && *a->probabilityScale != *b->probabilityScale) {
            return *a->probabilityScale > *b->probabilityScale;
        }
        return a->standardized.value_or(-2) > b->standardized.value_or(-2);
    });
    return order;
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
    const std::string digits = Fixed(k, 2);
    const std::string whole = digits.substr(0, digits.size() - 3);
    if (digits.compare(digits.size() - 3, 3, ".00") == 0) {
        return whole + (whole == "1" ? " item" : " items");
    }
    return digits + " items";
}

// The model in a sentence or two.
std::string ModelLines(const BestWorstScores& scores) {
    const ScoresModel& model = scores.model;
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
    } else {
        text += "Log-likelihood with every estimate 0 " + Fixed(model.nullLogLikelihood, 4) + "; " +
                (model.iterations == 0 ? std::string("not fitted")
                                       : "not converged after " + Plural(model.iterations, "iteration", "iterations")) +
                ".\n";
    }
    return text;
}

struct Column {
    std::string_view title;
    std::string (*value)(const ItemScore&);
};

const std::vector<Column>& TableColumns() {
    static const std::vector<Column> columns = {
        {"Item", [](const ItemScore& s) { return std::to_string(s.item); }},
        {"Shown", [](const ItemScore& s) { return std::to_string(s.shown); }},
        {"Best", [](const ItemScore& s) { return std::to_string(s.best); }},
        {"Worst", [](const ItemScore& s) { return std::to_string(s.worst); }},
        {"B-W", [](const ItemScore& s) { return std::to_string(s.best - s.worst); }},
        {"B-W/shown", [](const ItemScore& s) { return Fixed(s.standardized, 4, "-"); }},
        {"Estimate", [](const ItemScore& s) { return Fixed(s.estimate, 4, "-"); }},
        {"Std. error", [](const ItemScore& s) { return Fixed(s.standardError, 4, "-"); }},
        {"Zero-centred", [](const ItemScore& s) { return Fixed(s.zeroCentred, 4, "-"); }},
        {"Prob. scale", [](const ItemScore& s) { return Fixed(s.probabilityScale, 2, "-"); }},
    };
    return columns;
}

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

std::vector<std::string> Utf8Notes(const BestWorstScores& scores) {
    std::vector<std::string> notes;
    for (const std::u16string& note : scores.notes) {
        notes.push_back(ToUtf8(note));
    }
    return notes;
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

std::string ScoresText(const BestWorstScores& scores) {
    const std::vector<Column>& columns = TableColumns();
    const std::vector<const ItemScore*> order = ByScore(scores);
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> widths;
    for (const Column& column : columns) {
        widths.push_back(column.title.size());
    }
    for (const ItemScore* item : order) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            row.push_back(columns[c].value(*item));
            widths[c] = std::max(widths[c], row.back().size());
        }
        cells.push_back(std::move(row));
    }
    std::string text = Headline(scores) + "\n\n";
    const auto line = [&](const auto& value) {
        std::string out;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string_view cell = value(c);
            out += std::string(widths[c] - cell.size() + (c == 0 ? 0 : 2), ' ');
            out += cell;
        }
        return out + "\n";
    };
    text += line([&](std::size_t c) { return columns[c].title; });
    for (const std::vector<std::string>& row : cells) {
        text += line([&](std::size_t c) { return std::string_view(row[c]); });
    }
    text += "\n" + ModelLines(scores);
    for (const std::string& note : Utf8Notes(scores)) {
        text += note + "\n";
    }
    return text;
}

std::string ScoresCsv(const BestWorstScores& scores) {
    std::string csv =
        "item,shown,best,worst,bestMinusWorst,standardized,estimate,standardError,zeroCentred,probabilityScale\n";
    for (const ItemScore& item : scores.items) {
        csv += std::to_string(item.item) + "," + std::to_string(item.shown) + "," + std::to_string(item.best) + "," +
               std::to_string(item.worst) + "," + std::to_string(item.best - item.worst) + "," +
               Shortest(item.standardized) + "," + Shortest(item.estimate) + "," + Shortest(item.standardError) + "," +
               Shortest(item.zeroCentred) + "," + Shortest(item.probabilityScale) + "\n";
    }
    return csv;
}

std::string ScoresJson(const BestWorstScores& scores) {
    std::string text;
    JsonWriter json(text);
    const auto number = [&](const std::optional<double>& value) { value ? json.Double(*value) : json.Null(); };
    json.BeginObject();
    json.Key("items").BeginArray();
    for (const ItemScore& item : scores.items) {
        json.BeginObject();
        json.Key("item").Int(item.item);
        json.Key("shown").Int(item.shown);
        json.Key("best").Int(item.best);
        json.Key("worst").Int(item.worst);
        json.Key("bestMinusWorst").Int(item.best - item.worst);
        json.Key("standardized");
        number(item.standardized);
        json.Key("estimate");
        number(item.estimate);
        json.Key("standardError");
        number(item.standardError);
        json.Key("zeroCentred");
        number(item.zeroCentred);
        json.Key("probabilityScale");
        number(item.probabilityScale);
        json.EndObject();
    }
    json.EndArray();
    const ScoresModel& model = scores.model;
    json.Key("model").BeginObject();
    json.Key("logLikelihood");
    number(model.converged ? std::optional<double>(model.logLikelihood) : std::nullopt);
    json.Key("nullLogLikelihood").Double(model.nullLogLikelihood);
    json.Key("rho2");
    number(model.rho2);
    json.Key("tasks").Int(model.tasks);
    json.Key("iterations").Int(model.iterations);
    json.Key("converged").Bool(model.converged);
    json.Key("reference").Int(model.reference ? std::optional<std::int64_t>(*model.reference) : std::nullopt);
    json.EndObject();
    json.Key("notes").BeginArray();
    for (const std::u16string& note : scores.notes) {
        json.String(note);
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
    return text;
}

std::string ScoresHtml(const BestWorstScores& scores, const ReportContext& context) {
    const StudyFigures& study = scores.study;
    const std::vector<const ItemScore*> order = ByScore(scores);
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
    std::string model = ModelLines(scores);
    std::replace(model.begin(), model.end(), '\n', ' ');
    html += "<p>" + HtmlEscaped(model) + "</p>\n";
    const std::vector<std::string> notes = Utf8Notes(scores);
    if (!notes.empty()) {
        html += HtmlList(notes);
    }
    return html + "</body>\n</html>\n";
}

}  // namespace tallyforge
