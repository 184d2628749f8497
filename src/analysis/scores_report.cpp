#include "analysis/scores_report.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "analysis/report_format.h"
#include "base/encoding.h"
#include "text/csv_line.h"
#include "text/json_writer.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Labels longer than this are cut in the terminal table; the other formats hold them whole.
constexpr std::size_t kLabelCharacters = 40;
constexpr std::string_view kEllipsis = "\u2026";

bool AnyLabel(const std::vector<ItemScore>& items) {
    return std::any_of(items.begin(), items.end(), [](const ItemScore& item) { return !item.label.empty(); });
}

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The characters of UTF-8 text, which a terminal shows one column wide each (but for the wide scripts).
std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// A label as the table shows it: control characters escaped, so that it cannot break the table, and cut.
std::string TableLabel(const ItemScore& item) {
    const std::string text = ControlsEscaped(item.label);
    if (Characters(text) <= kLabelCharacters) {
        return text;
    }
    std::size_t kept = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        if (StartsCharacter(text[end]) && kept++ == kLabelCharacters - 1) {
            break;
        }
    }
    return text.substr(0, end) + std::string(kEllipsis);
}

struct TextColumn {
    std::string_view title;
    std::string (*value)(const ItemScore&);
    bool left = false;  // aligned left, as words are; numbers align right
};

}  // namespace

std::string ScoresText(const BestWorstScores& scores) {
    std::vector<TextColumn> columns;
    for (const Column& column : TableColumns()) {
        columns.push_back({column.title, column.value});
    }
    if (AnyLabel(scores.items)) {
        columns.insert(columns.begin() + 1, TextColumn{"Label", TableLabel, true});
    }
    const std::vector<const ItemScore*> order = ByScore(scores.items);
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> widths;
    for (const TextColumn& column : columns) {
        widths.push_back(column.title.size());
    }
    for (const ItemScore* item : order) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            row.push_back(columns[c].value(*item));
            widths[c] = std::max(widths[c], Characters(row.back()));
        }
        cells.push_back(std::move(row));
    }
    std::string text = Headline(scores) + "\n\n";
    const auto line = [&](const auto& value) {
        std::string out;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string_view cell = value(c);
            const std::string padding(widths[c] - Characters(cell), ' ');
            out += std::string(c == 0 ? 0 : 2, ' ');
            out += columns[c].left ? std::string(cell) + padding : padding + std::string(cell);
        }
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();  // a left-aligned last column leaves no trailing spaces
        }
        return out + "\n";
    };
    text += line([&](std::size_t c) { return columns[c].title; });
    for (const std::vector<std::string>& row : cells) {
        text += line([&](std::size_t c) { return std::string_view(row[c]); });
    }
    text += "\n" + ModelLines(scores.model);
    for (const std::string& note : Utf8Notes(scores.notes)) {
        text += note + "\n";
    }
    return text;
}

std::string ScoresCsv(const BestWorstScores& scores) {
    const bool labels = AnyLabel(scores.items);
    std::string csv = std::string("item,") + (labels ? "label," : "") +
                      "shown,best,worst,bestMinusWorst,standardized,estimate,standardError,zeroCentred,"
                      "probabilityScale\n";
    for (const ItemScore& item : scores.items) {
        csv += std::to_string(item.item) + "," + (labels ? CsvField(item.label) + "," : "") + Shortest(item.shown) +
               "," + Shortest(item.best) + "," + Shortest(item.worst) + "," + Shortest(item.best - item.worst) + "," +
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
        json.Key("label");
        item.label.empty() ? json.Null() : json.StringUtf8(item.label);
        json.Key("shown").Double(item.shown);
        json.Key("best").Double(item.best);
        json.Key("worst").Double(item.worst);
        json.Key("bestMinusWorst").Double(item.best - item.worst);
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

}  // namespace tallyforge
