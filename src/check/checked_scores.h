#pragma once

// The scores of a study with the check's findings beside them, as the scores report shows them: both from one
// reading of the files, since an input that is a pipe cannot be read twice. The command line and the desktop
// programs write their reports from here.

#include <array>
#include <optional>
#include <string>

#include "analysis/best_worst_scores.h"
#include "analysis/scores_html.h"
#include "check/check_kinds.h"
#include "check/check_report.h"
#include "convert/conversion_request.h"

namespace tallyforge {

class UserInteraction;

// What an analysis reads besides the study, and what it adds.
struct ScoresInputs {
    std::u16string segments;  // a file of respondent,segment; empty for none
    std::u16string weights;   // a file of respondent,weight; empty for none
    bool robust = false;
    bool perRespondent = false;  // also the per-respondent counts as CSV
};

struct CheckedScores {
    BestWorstScores scores;
    CheckFindings findings;
    std::string perRespondent;  // the CSV, when asked for
};

// The check's warnings told before the scores: answers that pick no alternative, and repeated respondent
// numbers.
inline constexpr std::array<CheckWarningKind, 3> kScoresNotedWarnings = {
    CheckWarningKind::AnswerNotInSet, CheckWarningKind::PositionOutOfRange, CheckWarningKind::DuplicateRespondent};

// A whole job: reads the study as a conversion does, with the files of inputs, and scores and checks it;
// nothing when the user has been told why not.
std::optional<CheckedScores> ScoreCheckedStudy(UserInteraction& ui, const ConversionRequest& request,
                                               const ScoresInputs& inputs = {});

// What the report says besides the scores: the title (UTF-8, empty for the default), the files as the request
// names them, and the check's findings, its hints in the words of whoever reads the report.
ReportContext CheckedReportContext(const CheckFindings& findings, const ConversionRequest& request,
                                   const std::string& title = {}, HintWords hintWords = HintWords::CommandLine);

}  // namespace tallyforge
