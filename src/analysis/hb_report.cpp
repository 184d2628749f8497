/*
 * Writes one HbResult as CSV, as JSON and as an aligned text table, and holds the helpers these
 * share with the HTML page: item names, notes and quantiles. The CSV and the JSON list every
 * respondent, while the text table condenses them to percentiles over those Informative selects.
 * JSON and text take their probability scale from PopulationScale and their remarks from HbNotes,
 * so the two agree. Nothing is kept between calls, and the result is only read.
 */
#include "analysis/hb_report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/report_format.h"
#include "base/encoding.h"
#include "base/messages.h"
#include "convert/task_coding.h"
#include "text/csv_line.h"
#include "text/json_writer.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Writes the array alone, so inside an object the caller must write the key first. An empty vector
// becomes an empty array.
void JsonNumbers(JsonWriter& json, const std::vector<double>& values) {
    json.BeginArray();
    for (const double v : values) {
        json.Double(v);
    }
    json.EndArray();
}

// The respondents whose utilities say something of the spread: those with a choice, or all when none has one.
std::vector<const HbRespondent*> Informative(const HbResult& result) {
    // The pointers lead into result.respondents and are valid only while that vector lives
    // unchanged.
    std::vector<const HbRespondent*> chosen;
    for (const HbRespondent& respondent : result.respondents) {
        if (respondent.tasks > 0) {
            chosen.push_back(&respondent);
        }
    }
    // Without this fallback a study in which nobody chose would leave no values to take
    // percentiles of. The list is now empty only when there are no respondents at all.
    if (chosen.empty()) {
        for (const HbRespondent& respondent : result.respondents) {
            chosen.push_back(&respondent);
        }
    }
    return chosen;
}

// The population's probability scale per item: as a respondent's, at the population mean.
std::vector<double> PopulationScale(const HbResult& result) {
    // With fewer than two alternatives, 2 is used, since k - 1 = 0 would make every item's value
    // 1.
    const double k = result.alternativesPerTask > 1 ? result.alternativesPerTask : 2;
    std::vector<double> scale;
    double sum = 0;
    for (const double u : result.populationMean) {
        const double e = std::exp(u);
        scale.push_back(e / (e + k - 1));
        sum += scale.back();
    }
    // Scaled to a sum of 100, which needs the complete sum and so a second pass. With k = 3, means
    // of 0 and ln 2 give 1 / 3 and 2 / 4, together 5 / 6, and so 40 and 60.
    for (double& s : scale) {
        s *= 100 / sum;
    }
    return scale;
}

// The width of a cell on a terminal: one per character, not per byte of UTF-8.
std::size_t CodePoints(const std::string& cell) {
    std::size_t shown = 0;
    for (const char c : cell) {
        // Continuation bytes have the form 10xxxxxx and are not counted: an e with an acute accent
        // is C3 A9 in UTF-8, and only C3 adds to the width.
        shown += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    }
    return shown;
}

// Never cuts a cell that is too wide. The comparison must come before the subtraction, because an
// unsigned width - shown would wrap to a huge padding.
std::string Padded(const std::string& cell, std::size_t width, bool left) {
    const std::size_t shown = CodePoints(cell);
    const std::string padding(width > shown ? width - shown : 0, ' ');
    return left ? cell + padding : padding + cell;
}

}  // namespace

// Interpolates linearly between the sorted values; p must lie in 0 to 1. For 1, 2, 3, 4 and p =
// 0.25 the position is h = 3 * 0.25 = 0.75, which gives 1 + 0.75 * (2 - 1) = 1.75. The vector is
// taken by value, so sorting leaves the caller's order alone.
double Quantile(std::vector<double> values, double p) {
    if (values.empty()) {
        // Callers get NaN for an empty list and have to expect it; the size - 1 below relies on at
        // least one value.
        return std::nan("");
    }
    std::sort(values.begin(), values.end());
    const double h = (static_cast<double>(values.size()) - 1) * p;
    const auto below = static_cast<std::size_t>(std::floor(h));
    // At p = 1 there is no value above the last, so the index is capped and the largest value
    // comes back unchanged.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (h - static_cast<double>(below)) * (values[above] - values[below]);
}

// Items count from 1 and the vector from 0, so the label of item i is at i - 1. A study without
// labels gives an empty vector, which HbItemNames takes to mean numbers throughout.
std::vector<std::string> StudyItemLabels(const Study& study) {
    std::vector<std::string> labels;
    if (!study.labels.IsEmpty()) {
        for (std::int32_t item = 1; item <= LargestItemCount(study.design); ++item) {
            labels.emplace_back(study.labels.GetLabel(item));
        }
    }
    return labels;
}

// Returns exactly result.items names, however many labels there are, so callers can index it
// alongside the vectors per item. Surplus labels are ignored, and an empty one counts as missing:
// with labels "A" and "" for three items the names are A, item2, item3.
std::vector<std::string> HbItemNames(const HbResult& result, const std::vector<std::string>& labels) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < result.items; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Item labels, once read, plug in here; an item without one keeps its number.
        names.push_back(at < labels.size() && !labels[at].empty() ? labels[at] : "item" + std::to_string(i + 1));
    }
    return names;
}

// The remarks for the reader, in a fixed order; the list is empty when there is nothing to say.
// One respondent without a choice has a message of its own, since the other is worded for a
// number.
std::vector<std::u16string> HbNotes(const HbResult& result) {
    std::vector<std::u16string> notes;
    if (result.respondentsWithoutChoice == 1) {
        notes.emplace_back(messages::kHbOneRespondentWithoutChoice);
    } else if (result.respondentsWithoutChoice > 1) {
        notes.push_back(FormatText(messages::kHbRespondentsWithoutChoice, {result.respondentsWithoutChoice}));
    }
    if (result.convergenceDoubtful) {
        // R-hat and limit are rounded as in the reports' diagnostics, to 3 and 2 decimals, so the
        // note quotes the same figures. The 0 only keeps the call defined should the flag be set
        // without a value.
        const std::u16string largest = FromUtf8(Fixed(result.largestRhat.value_or(0), 3));
        const std::u16string limit = FromUtf8(Fixed(kHbRhatLimit, 2));
        notes.push_back(FormatText(messages::kHbConvergenceDoubtful, {largest, limit}));
    }
    return notes;
}

// One row per respondent, including those without a choice. The header names the items in the
// order of each respondent's utilities, so the two loops must keep the same order; names go
// through CsvField because a label may contain a comma or a quote.
std::string HbCsv(const HbResult& result, const std::vector<std::string>& labels) {
    std::string csv = "respondent,version,rlh";
    for (const std::string& name : HbItemNames(result, labels)) {
        csv += ',' + CsvField(ValidUtf8(name));
    }
    csv += '\n';
    for (const HbRespondent& respondent : result.respondents) {
        csv += std::to_string(respondent.number) + ',' + std::to_string(respondent.version) + ',' +
               Shortest(respondent.rlh);
        for (const double u : respondent.utilities) {
            csv += ',' + Shortest(u);
        }
        csv += '\n';
    }
    return csv;
}

// The writer fills text as it goes, so each Begin needs its End at the right depth, and Finish
// must come before text is returned.
std::string HbJson(const HbResult& result, const HbSettings& settings, const std::vector<std::string>& labels) {
    std::string text;
    JsonWriter json(text);
    json.BeginObject();
    json.Key("items").BeginArray();
    const std::vector<std::string> names = HbItemNames(result, labels);
    for (std::size_t i = 0; i < names.size(); ++i) {
        json.BeginObject();
        json.Key("item").Int(static_cast<std::int64_t>(i) + 1);
        json.Key("label");
        // An item without a label gets null here rather than the made-up "item3" of the other
        // formats, so a reader of the JSON can tell the two apart.
        if (i < labels.size() && !labels[i].empty()) {
            json.StringUtf8(labels[i]);
        } else {
            json.Null();
        }
        json.EndObject();
    }
    json.EndArray();
    json.Key("settings").BeginObject();
    json.Key("burnIn").Int(settings.burnIn);
    json.Key("iterations").Int(settings.iterations);
    json.Key("seed").StringUtf8(std::to_string(settings.seed));  // may exceed what a JSON number holds exactly
    json.Key("priorDf").Double(settings.priorDf);
    json.Key("priorVariance").Double(settings.priorVariance);
    json.Key("priorMeanPrecision").Double(settings.priorMeanPrecision);
    json.EndObject();
    json.Key("population").BeginObject();
    json.Key("mean");
    JsonNumbers(json, result.populationMean);
    json.Key("probabilityScale");
    JsonNumbers(json, PopulationScale(result));
    json.Key("covariance").BeginArray();  // of the free items, the last being the reference
    // The covariance is p by p with p one less than the items, stored flat. With 4 items p is 3,
    // and row 1 is entries 3 to 5. There must be at least one item, as p is unsigned and would
    // wrap below 0.
    const auto p = static_cast<std::size_t>(result.items) - 1;
    for (std::size_t r = 0; r < p; ++r) {
        JsonNumbers(
            json, std::vector<double>(result.populationCovariance.begin() + static_cast<std::ptrdiff_t>(r * p),
                                      result.populationCovariance.begin() + static_cast<std::ptrdiff_t>((r + 1) * p)));
    }
    json.EndArray();
    json.EndObject();
    json.Key("diagnostics").BeginObject();
    json.Key("acceptanceRate").Double(result.acceptanceRate);
    json.Key("meanRlh").Double(result.meanRlh);
    json.Key("chanceRlh").Double(result.alternativesPerTask > 0 ? 1 / result.alternativesPerTask : 0);
    json.Key("splitRhat");
    JsonNumbers(json, result.rhat);
    json.Key("largestSplitRhat");
    // Null means that no R-hat was computed, which a 0 would hide.
    result.largestRhat ? json.Double(*result.largestRhat) : json.Null();
    json.Key("convergenceDoubtful").Bool(result.convergenceDoubtful);
    json.Key("respondentsWithoutChoice").Int(result.respondentsWithoutChoice);
    json.Key("notes").BeginArray();
    for (const std::u16string& note : HbNotes(result)) {
        json.String(note);
    }
    json.EndArray();
    json.EndObject();
    json.Key("respondents").BeginArray();
    for (const HbRespondent& respondent : result.respondents) {
        json.BeginObject();
        json.Key("respondent").Int(respondent.number);
        json.Key("version").Int(respondent.version);
        json.Key("rlh");
        respondent.rlh ? json.Double(*respondent.rlh) : json.Null();
        json.Key("utilities");
        JsonNumbers(json, respondent.utilities);
        json.Key("probabilityScale");
        JsonNumbers(json, respondent.probabilityScale);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
    return text;
}

// Formats all cells first, since a column's width depends on its longest cell, and only then joins
// them into lines.
std::string HbText(const HbResult& result, const HbSettings& settings, const std::vector<std::string>& labels) {
    std::string text = "Individual utilities by hierarchical Bayes: " +
                       Plural(static_cast<std::int64_t>(result.respondents.size()), "respondent", "respondents") +
                       ", " + Plural(result.items, "item", "items") + "\n";
    text += std::to_string(settings.burnIn) + " burn-in and " + std::to_string(settings.iterations) +
            " kept iterations, seed " + std::to_string(settings.seed) + "\n\n";
    const std::vector<std::string> names = HbItemNames(result, labels);
    const std::vector<double> scale = PopulationScale(result);
    // The percentiles leave out respondents without a choice, unless nobody made one.
    const std::vector<const HbRespondent*> informative = Informative(result);
    // The titles and the cells pushed below must match in number and order, because widths is
    // sized by the titles and indexed by the cells.
    const std::vector<std::string> titles = {"Item", "Mean utility", "Probability scale", "5%", "50%", "95%"};
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<double> individual;
        for (const HbRespondent* respondent : informative) {
            individual.push_back(respondent->utilities[i]);
        }
        rows.push_back({names[i], Fixed(result.populationMean[i], 3), Fixed(scale[i], 1),
                        Fixed(Quantile(individual, 0.05), 3), Fixed(Quantile(individual, 0.5), 3),
                        Fixed(Quantile(individual, 0.95), 3)});
    }
    std::vector<std::size_t> widths(titles.size());
    for (std::size_t c = 0; c < titles.size(); ++c) {
        // The titles are plain ASCII, so their bytes are their width; the cells may hold labels in
        // any script and need CodePoints.
        widths[c] = titles[c].size();
        for (const std::vector<std::string>& row : rows) {
            widths[c] = std::max(widths[c], CodePoints(row[c]));
        }
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string out;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c != 0) {
                out += "  ";
            }
            // Only the item names are left-aligned; the numbers are right-aligned, and with equal
            // decimals per column their points line up.
            out += Padded(cells[c], widths[c], c == 0);
        }
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        return out + "\n";
    };
    text += line(titles);
    for (const std::vector<std::string>& row : rows) {
        text += line(row);
    }
    text += "\nUtilities are zero-centred posterior means; 5%, 50% and 95% are across respondents.\n";
    // The chance level, 1 / 4 = 0.250 with four alternatives, is what the mean RLH has to be read
    // against.
    text += "Fit: mean RLH " + Fixed(result.meanRlh, 3) + " at the respondents' posterior means (chance " +
            Fixed(result.alternativesPerTask > 0 ? 1 / result.alternativesPerTask : 0, 3) + " with " +
            ItemsPerSet(result.alternativesPerTask) + " per task).\n";
    text += "Diagnostics: acceptance rate " + Fixed(result.acceptanceRate, 3) +
            ", largest split R-hat of the population mean " +
            Fixed(result.largestRhat, 3, "not computed (fewer than 4 kept iterations)") + " (doubtful above " +
            Fixed(kHbRhatLimit, 2) + ").\n";
    for (const std::u16string& note : HbNotes(result)) {
        text += ToUtf8(note) + "\n";
    }
    return text;
}

}  // namespace tallyforge
