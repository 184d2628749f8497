/*
 * Scores a study and checks it from one reading, then arranges the findings for the scores report.
 * The scoring runs as a single job: the study comes first because segments and weights are read
 * against its respondents, and the scores and findings are then both taken from that loaded study.
 * The report context is built afterwards from those findings and the request, with warnings worded
 * as in the check's own lines.
 */
#include "check/checked_scores.h"

#include "base/encoding.h"
#include "base/failure.h"
#include "check/check_output.h"
#include "check/study_check.h"
#include "convert/conversion_job.h"
#include "respondents/respondent_values.h"

namespace tallyforge {

std::optional<CheckedScores> ScoreCheckedStudy(UserInteraction& ui, const ConversionRequest& request,
                                               const ScoresInputs& inputs) {
    return RunJob(ui, [&] {
        const Study study = ReadAndCheckStudy(ui, request);
        ScoresSettings settings;
        settings.cancelRequested = [&ui] { return ui.CancelRequested(); };
        settings.robust = inputs.robust;
        // Declared outside the condition because the settings hold a pointer to it, which must
        // stay valid until the scores are computed.
        RespondentSegments segments;
        if (!inputs.segments.empty()) {
            segments = ReadSegments(ui, inputs.segments, study.respondents);
            settings.segments = &segments;
        }
        if (!inputs.weights.empty()) {
            settings.weights = ReadWeights(ui, inputs.weights, study.respondents);
        }
        CheckedScores result{ComputeScores(study, request.answerType, request.answerCoding, settings),
                             CheckLoadedStudy(study, request),
                             {}};
        if (inputs.perRespondent) {
            result.perRespondent = PerRespondentCounts(study, request.answerType, request.answerCoding);
        }
        return result;
    });
}

ReportContext CheckedReportContext(const CheckFindings& findings, const ConversionRequest& request,
                                   const std::string& title, HintWords hintWords) {
    ReportContext context;
    context.title = title;
    context.designName = request.designPath;
    context.respondentName = request.respondentPath;
    context.answerCoding = request.answerCoding;
    for (const CheckWarning& warning : findings.warnings) {
        context.checkWarnings.push_back({std::string(KindName(warning.kind)), CheckWarningLine(warning, request)});
    }
    // The warnings copied above may have been cut by the cap; these totals still count those left
    // out.
    for (const auto& [kind, count] : findings.warningTotals) {
        context.checkWarningTotals[std::string(KindName(kind))] = count;
    }
    for (const CheckHint& hint : findings.hints) {
        context.checkHints.push_back(ToUtf8(HintText(hint, hintWords)));
    }
    context.checked = true;
    return context;
}

}  // namespace tallyforge
