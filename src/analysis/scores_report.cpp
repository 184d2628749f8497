#include "analysis/scores_report.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "analysis/report_format.h"
#include "base/encoding.h"
#include "text/json_writer.h"

namespace tallyforge {

std::string ScoresText(const BestWorstScores& scores, std::string_view title) {
    const std::vector<Column>& columns = TableColumns();
    const std::vector<const ItemScore*> order = ByScore(scores.items);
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
    std::string text = title.empty() ? "" : std::string(title) + "\n";
    text += Headline(scores) + "\n\n";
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
    text += "\n" + ModelLines(scores.model);
    for (const std::string& note : Utf8Notes(scores.notes)) {
        text += note + "\n";
    }
    return text;
}

std::string ScoresCsv(const BestWorstScores& scores) {
    std::string csv =
        "item,shown,best,worst,bestMinusWorst,standardized,estimate,standardError,zeroCentred,probabilityScale\n";
    for (const ItemScore& item : scores.items) {
        csv += std::to_string(item.item) + "," + Shortest(item.shown) + "," + Shortest(item.best) + "," +
               Shortest(item.worst) + "," + Shortest(item.best - item.worst) + "," + Shortest(item.standardized) + "," +
               Shortest(item.estimate) + "," + Shortest(item.standardError) + "," + Shortest(item.zeroCentred) + "," +
               Shortest(item.probabilityScale) + "\n";
    }
    return csv;
}

std::string ScoresJson(const BestWorstScores& scores, std::string_view title) {
    std::string text;
    JsonWriter json(text);
    const auto number = [&](const std::optional<double>& value) { value ? json.Double(*value) : json.Null(); };
    json.BeginObject();
    if (!title.empty()) {
        json.Key("title").StringUtf8(title);
    }
    json.Key("items").BeginArray();
    for (const ItemScore& item : scores.items) {
        json.BeginObject();
        json.Key("item").Int(item.item);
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
