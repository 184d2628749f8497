#pragma once

// The scores of a study as one self-contained HTML page, UTF-8.

#include <string>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "convert/conversion_request.h"

namespace tallyforge {

// What the page says about the study besides the scores: the files as the user named them, and the lines of
// the study check.
struct ReportContext {
    std::u16string designName;
    std::u16string respondentName;
    AnswerCoding answerCoding = AnswerCoding::Positions;
    bool checked = false;  // whether the check could run; its lines are empty otherwise
    std::vector<std::string> checkWarnings;
    std::vector<std::string> checkHints;
};

// One page with nothing from elsewhere (no script, font or style sheet): the study, the check's warnings and
// hints, a bar chart of the probability-scaled scores in inline SVG and the table of counts and estimates.
std::string ScoresHtml(const BestWorstScores& scores, const ReportContext& context);

}  // namespace tallyforge
