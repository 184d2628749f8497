#pragma once

// The scores of a study as one self-contained HTML page, UTF-8.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "convert/conversion_request.h"

namespace tallyforge {

// The heading of every report without a title of the user's.
inline constexpr std::string_view kDefaultScoresTitle = "Best\u2013worst scores";

// One of the study check's warnings, as the check writes it. The check sits above this layer, so its kind
// comes by the name the check gives it.
struct ReportWarning {
    std::string kind;  // e.g. "best-equals-worst"
    std::string line;
};

// What the page says about the study besides the scores: its title, the files as the user named them, and the
// lines of the study check.
struct ReportContext {
    std::string title;  // UTF-8; empty for kDefaultScoresTitle
    std::u16string designName;
    std::u16string respondentName;
    AnswerCoding answerCoding = AnswerCoding::Positions;
    bool checked = false;  // whether the check could run; its lines are empty otherwise
    std::vector<ReportWarning> checkWarnings;
    // Per kind, every warning found, also those the check did not keep; a kind not named counts its lines.
    std::map<std::string, std::int64_t> checkWarningTotals;
    std::vector<std::string> checkHints;
};

// One page with nothing from elsewhere (no script, font or style sheet), fit to print on A4: the title, the
// check's hints as a banner, a bar chart in inline SVG (per segment when there are segments), the table of
// counts and estimates, how to read them, the check's warnings grouped by kind and the files in a footer.
std::string ScoresHtml(const BestWorstScores& scores, const ReportContext& context);

// What the report pages share.
// The page says it is UTF-8: bytes of a name that are not become U+FFFD.
std::string HtmlEscaped(std::string_view bytes);
// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into at most about `ticks` parts.
double TickStep(double span, int ticks);
// The decimals that a tick of that step needs.
int Decimals(double step);
// The pages' style sheet, for screen and print.
extern const std::string_view kReportStyle;

}  // namespace tallyforge
