/*
 * Turns the result of a check into lines for a terminal and into one JSON object. The line
 * functions build a single finding without its line end; the text functions walk the lists, add
 * the line feeds, and put the not-shown lines after the findings they belong to. How many findings
 * were left out is worked out here, as a kind's total less those of that kind in the list. Nothing
 * is kept between calls, so the functions can be called in any order, and the full text is simply
 * the pieces joined, with the summary last.
 */
#include "check/check_output.h"

#include <algorithm>

#include "base/encoding.h"
#include "check/balance_output.h"
#include "text/json_writer.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// After the error at which a conversion of the same files stops.
constexpr std::u16string_view kCheckStopMark = u" (a conversion stops here)";

// Both word forms come from the caller, so no ending is guessed: 1 gives "1 set", while 0 and 2
// give "0 sets" and "2 sets".
std::string Plural(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A file's name in the line output.
std::string LineName(const std::u16string& path) {
    // A path may hold a line feed or another control character, which would split the one-line
    // form.
    return ControlsEscaped(ToUtf8(path));
}

// The result ends in a colon and a space, so callers append the next part directly: "data.csv:12:
// " with a line, "data.csv: " without one.
std::string Place(const std::u16string& path, std::optional<std::int32_t> line) {
    std::string text = LineName(path);
    if (line) {
        text += ':';
        text += std::to_string(*line);
    }
    text += ": ";
    return text;
}

// The list mixes kinds, so its size cannot stand for the number kept of one kind.
template <class Kind, class Item>
std::int64_t Kept(const std::vector<Item>& items, Kind kind) {
    return std::count_if(items.begin(), items.end(), [&](const Item& item) { return item.kind == kind; });
}

// "1234 more best-equals-worst warnings not shown.", or nothing when the list holds every one of the kind.
template <class Kind, class Item>
std::string NotShownLine(const std::map<Kind, std::int64_t>& totals, const std::vector<Item>& items, Kind kind,
                         std::string_view what) {
    const auto total = totals.find(kind);
    // A kind that is missing from the totals counts as nothing left out. With a total of 350 and
    // 100 in the list, 250 more are reported.
    const std::int64_t more = total == totals.end() ? 0 : total->second - Kept(items, kind);
    // The empty string is the signal that callers test before they add a line feed; without that
    // test a complete list would leave a blank line.
    if (more <= 0) {
        return {};
    }
    // The noun is passed in the singular and takes a plain "s" for 0 or several, so a word with an
    // irregular plural would not fit here.
    return std::to_string(more) + " more " + std::string(KindName(kind)) + " " + std::string(what) +
           (more == 1 ? "" : "s") + " not shown.";
}

// The not-shown line of each kind cut by the cap.
template <class Kind, class Item>
void MoreLines(std::string& text, const std::map<Kind, std::int64_t>& totals, const std::vector<Item>& items,
               std::string_view what) {
    // The map runs in the order of the kind values, so the lines do not depend on which kind was
    // found first.
    for (const auto& entry : totals) {
        if (const std::string line = NotShownLine(totals, items, entry.first, what); !line.empty()) {
            text += line + '\n';
        }
    }
}

// Adds up the full totals per kind, so findings that the cap kept out of a list are counted too.
std::int64_t Total(const auto& totals) {
    std::int64_t sum = 0;
    for (const auto& entry : totals) {
        sum += entry.second;
    }
    return sum;
}

// Continues the respondents sentence of the summary, hence the leading "; ". With no versions it
// is empty and the sentence closes without it.
std::string VersionsLine(const RespondentSummary& summary) {
    if (summary.perVersion.empty()) {
        return "";
    }
    // Few versions are named one by one: counts of 40 and 38 give "; version 1: 40, version 2:
    // 38". The still empty text marks the first entry, which takes the semicolon.
    if (summary.perVersion.size() <= kBalanceVersionsListed) {
        std::string text;
        for (const auto& [version, count] : summary.perVersion) {
            text +=
                (text.empty() ? "; version " : ", version ") + std::to_string(version) + ": " + std::to_string(count);
        }
        return text;
    }
    // Compares the respondent counts, not the version numbers. Both iterators can be dereferenced
    // because the empty map has already returned above. Counts that lie between 3 and 5 begin the
    // text with "; 3 to 5 per version".
    const auto [fewest, most] = std::minmax_element(summary.perVersion.begin(), summary.perVersion.end(),
                                                    [](const auto& a, const auto& b) { return a.second < b.second; });
    return "; " + std::to_string(fewest->second) + " to " + std::to_string(most->second) + " per version, " +
           std::to_string(summary.perVersion.size()) + " versions answered";
}

}  // namespace

// The parts are joined in a fixed order, message, detail, mark, so the mark ends the text whether
// or not there is a detail.
std::u16string CheckErrorMessage(const CheckError& error) {
    std::u16string message = error.message;
    if (!error.detail.empty()) {
        message += u"  ";
        message += error.detail;
    }
    if (error.stopsConversion) {
        message += kCheckStopMark;
    }
    return message;
}

// An error's line number refers to the respondent file, so the place is that file even for an
// error without a line, which then shows the path alone.
std::string CheckErrorLine(const CheckError& error, const ConversionRequest& request) {
    std::string text = Place(request.respondentPath, error.line);
    if (error.respondent) {
        text += "respondent " + std::to_string(*error.respondent) + ": ";
    }
    return text + ToUtf8(CheckErrorMessage(error));
}

std::string CheckWarningsNotShownLine(const CheckFindings& findings, CheckWarningKind kind) {
    return NotShownLine(findings.warningTotals, findings.warnings, kind, "warning");
}

std::string CheckWarningLine(const CheckWarning& warning, const ConversionRequest& request) {
    std::string text;
    // Having a line decides which file the warning belongs to: with one it is the respondent file,
    // without one the design. The JSON form makes the same choice for its "file" value, so the two
    // must change together.
    if (warning.line) {
        text = Place(request.respondentPath, warning.line);
        if (warning.respondent) {
            text += "respondent " + std::to_string(*warning.respondent) + ": ";
        }
    } else {
        text = Place(request.designPath, std::nullopt);
        if (warning.version) {
            text += "version " + std::to_string(*warning.version) + ": ";
        }
    }
    // The set follows either prefix, as in "data.csv:12: respondent 7: set 3: warning: ...".
    if (warning.set) {
        text += "set " + std::to_string(*warning.set) + ": ";
    }
    // A message may hold an item's label, which must not break the line.
    return text + "warning: " + std::string(KindName(warning.kind)) + ": " + ControlsEscaped(ToUtf8(warning.message));
}

// Uses the message in the command line's words; the dialog's wording is not used in either form of
// the report.
std::string CheckHintLine(const CheckHint& hint) {
    return "hint: " + std::string(KindName(hint.kind)) + ": " + ToUtf8(hint.message);
}

std::string CheckNotesText(const CheckFindings& findings, const ConversionRequest& request,
                           std::span<const CheckWarningKind> kinds) {
    // A hint first: it says in one line what the warnings below it show one answer at a time.
    std::string text;
    for (const CheckHint& hint : findings.hints) {
        text += CheckHintLine(hint) + '\n';
    }
    for (const CheckWarning& warning : findings.warnings) {
        // The kinds filter the warnings but not the hints, and the warnings keep the order of the
        // findings. With no kinds given, just the hints remain.
        if (std::find(kinds.begin(), kinds.end(), warning.kind) != kinds.end()) {
            text += CheckWarningLine(warning, request) + '\n';
        }
    }
    // Here the caller's order of kinds decides the order of the lines, unlike in the full report,
    // which follows the map.
    for (const CheckWarningKind kind : kinds) {
        if (const std::string line = CheckWarningsNotShownLine(findings, kind); !line.empty()) {
            text += line + '\n';
        }
    }
    return text;
}

std::string CheckReportText(const CheckReport& report, const ConversionRequest& request) {
    std::string text;
    for (const CheckError& error : report.errors) {
        text += CheckErrorLine(error, request) + '\n';
    }
    // Placed before the warnings, so that the errors left out are told next to the errors listed.
    MoreLines(text, report.errorTotals, report.errors, "error");
    for (const CheckWarning& warning : report.warnings) {
        text += CheckWarningLine(warning, request) + '\n';
    }
    MoreLines(text, report.warningTotals, report.warnings, "warning");
    for (const CheckHint& hint : report.hints) {
        text += CheckHintLine(hint) + '\n';
    }
    // The summary brings its own line feeds, so none is added here.
    return text + CheckSummaryText(report, request);
}

// Gives the same lines that the full text puts after its lists, and is empty when neither list was
// cut.
std::string CheckNotShownText(const CheckReport& report) {
    std::string text;
    MoreLines(text, report.errorTotals, report.errors, "error");
    MoreLines(text, report.warningTotals, report.warnings, "warning");
    return text;
}

std::string CheckSummaryText(const CheckReport& report, const ConversionRequest& request) {
    std::string text;
    const DesignSummary& design = report.design;
    text += "Design: " + LineName(request.designPath) + " (version " + std::to_string(design.formatVersion) +
            " format): " + Plural(design.versions, "version", "versions");
    // A number that differs between versions has no value, and its phrase is then left out: "4
    // versions, 12 sets per version, 16 items." when only the items per set differ.
    if (design.setsPerVersion) {
        text += ", " + Plural(*design.setsPerVersion, "set", "sets") + " per version";
    }
    if (design.itemsPerSet) {
        text += ", " + Plural(*design.itemsPerSet, "item", "items") + " per set";
    }
    text += ", " + Plural(design.items, "item", "items") + ".\n";
    if (report.balance) {
        // Appended as it comes, so any line end has to be part of the balance text.
        text += BalanceText(*report.balance);
    }
    const RespondentSummary& respondents = report.respondents;
    // For a design checked on its own both lines are left out, since zeros would read as a file
    // without respondents. The line of totals below is still written.
    if (report.respondentsRead) {
        text += "Respondents: " + std::to_string(respondents.respondents) + " read from " +
                LineName(request.respondentPath) + VersionsLine(respondents) + ".\n";
        text += "Answers: " + std::to_string(respondents.answersGiven) + " given, " +
                std::to_string(respondents.answersMissing) + " missing.\n";
    }
    // Counted from the totals, not the lists: 350 warnings of which 100 are kept are told as 350.
    // Hints have no totals, so their list is counted.
    const std::int64_t errors = Total(report.errorTotals);
    text += "Found " + Plural(errors, "error", "errors") + ", " +
            Plural(Total(report.warningTotals), "warning", "warnings") + " and " +
            Plural(static_cast<std::int64_t>(report.hints.size()), "hint", "hints") + ".\n";
    return text;
}

std::string CheckReportJson(const CheckReport& report, const ConversionRequest& request) {
    std::string text;
    // The writer is built on text, so the string is returned only after Finish. Each Begin call
    // needs its matching End call for the nesting to hold.
    JsonWriter json(text);
    json.BeginObject();

    json.Key("design").BeginObject();
    json.Key("path").String(request.designPath);
    json.Key("formatVersion").Int(report.design.formatVersion);
    json.Key("versions").Int(report.design.versions);
    json.Key("setsPerVersion").Int(report.design.setsPerVersion);
    json.Key("itemsPerSet").Int(report.design.itemsPerSet);
    json.Key("items").Int(report.design.items);
    json.EndObject();

    // Without a balance the key is absent, whereas respondents that were not read are written as
    // null; a program reading this has to handle both.
    if (report.balance) {
        json.Key("balance");
        WriteBalanceJson(json, *report.balance);
    }

    const RespondentSummary& respondents = report.respondents;
    if (!report.respondentsRead) {
        json.Key("respondents").Null();
    } else {
        json.Key("respondents").BeginObject();
        json.Key("path").String(request.respondentPath);
        json.Key("read").Int(respondents.respondents);
        json.Key("perVersion").BeginArray();
        for (const auto& [version, count] : respondents.perVersion) {
            json.BeginObject();
            json.Key("version").Int(version);
            json.Key("respondents").Int(count);
            json.EndObject();
        }
        json.EndArray();
        json.Key("answersGiven").Int(respondents.answersGiven);
        json.Key("answersMissing").Int(respondents.answersMissing);
        json.EndObject();
    }

    json.Key("errors").BeginArray();
    for (const CheckError& error : report.errors) {
        json.BeginObject();
        json.Key("kind").StringUtf8(KindName(error.kind));
        json.Key("file").String(request.respondentPath);
        json.Key("line").Int(error.line);
        json.Key("respondent").Int(error.respondent);
        // Message, detail and the stop flag stay separate values here; the line form joins them
        // into one text.
        json.Key("message").String(error.message);
        if (error.detail.empty()) {
            json.Key("detail").Null();
        } else {
            json.Key("detail").String(error.detail);
        }
        json.Key("stopsConversion").Bool(error.stopsConversion);
        json.EndObject();
    }
    json.EndArray();

    json.Key("warnings").BeginArray();
    for (const CheckWarning& warning : report.warnings) {
        json.BeginObject();
        json.Key("kind").StringUtf8(KindName(warning.kind));
        json.Key("file").String(warning.line ? request.respondentPath : request.designPath);
        json.Key("line").Int(warning.line);
        // Respondent and version are both written, while the line form shows the one that goes
        // with the file.
        json.Key("respondent").Int(warning.respondent);
        json.Key("version").Int(warning.version);
        json.Key("set").Int(warning.set);
        json.Key("message").String(warning.message);
        json.EndObject();
    }
    json.EndArray();

    json.Key("hints").BeginArray();
    for (const CheckHint& hint : report.hints) {
        json.BeginObject();
        json.Key("kind").StringUtf8(KindName(hint.kind));
        json.Key("message").String(hint.message);
        json.EndObject();
    }
    json.EndArray();

    // These count what was found, not what is listed, so a program gets the number left out by
    // subtracting the entries of that kind above.
    json.Key("totals").BeginObject();
    json.Key("errors").BeginObject();
    for (const auto& [kind, total] : report.errorTotals) {
        json.Key(KindName(kind)).Int(total);
    }
    json.EndObject();
    json.Key("warnings").BeginObject();
    for (const auto& [kind, total] : report.warningTotals) {
        json.Key(KindName(kind)).Int(total);
    }
    json.EndObject();
    json.EndObject();

    json.Key("truncated").Bool(report.truncated);
    json.EndObject();
    json.Finish();
    return text;
}

}  // namespace tallyforge
