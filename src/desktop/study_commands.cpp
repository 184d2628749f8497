/*
 * Does the work behind the main dialog's commands: it checks a study, writes its reports and long
 * data, makes a new design and suggests file names. The writing functions first build a target
 * request whose output is the chosen file, so that this file can be compared with the inputs, and
 * return false or nothing when no file was written. A check's result is kept whole in a
 * CheckListing, together with its request, so that it can be saved later without checking again.
 */
#include "desktop/study_commands.h"

#include <string>

#include "analysis/hb_html.h"
#include "analysis/hb_report.h"
#include "analysis/hierarchical_bayes.h"
#include "analysis/long_export.h"
#include "analysis/result_file.h"
#include "analysis/scores_html.h"
#include "base/encoding.h"
#include "base/failure.h"
#include "check/balance_output.h"
#include "check/check_output.h"
#include "check/checked_scores.h"
#include "check/study_check.h"
#include "convert/conversion_job.h"
#include "design/design_balance.h"
#include "design/design_writer.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// A message as one row shows it: a label in it must not break the row.
std::u16string RowText(const std::u16string& text) {
    // ControlsEscaped works on UTF-8, hence the way there and back.
    return FromUtf8(ControlsEscaped(ToUtf8(text)));
}

CheckListingRow ErrorRow(const CheckError& error) {
    return {std::u16string(messages::kCheckSeverityError),
            error.line,
            error.respondent,
            std::nullopt,
            FromUtf8(KindName(error.kind)),
            RowText(CheckErrorMessage(error))};
}

CheckListingRow WarningRow(const CheckWarning& warning) {
    // A design's warning has no line; its version goes before the message, as in the check's text.
    std::u16string message;
    // A warning for version 2 without a line begins with "version 2: "; one that has a line gets
    // no prefix, since its row already shows where it is.
    if (!warning.line && warning.version) {
        message = u"version ";
        message += FromUtf8(std::to_string(*warning.version));
        message += u": ";
    }
    message += warning.message;
    return {std::u16string(messages::kCheckSeverityWarning),
            warning.line,
            warning.respondent,
            warning.set,
            FromUtf8(KindName(warning.kind)),
            RowText(message)};
}

// The request with the command's file as its output, so that the file is refused where it names an input.
ConversionRequest Writing(const ConversionRequest& request, const std::u16string& path) {
    // Works on a copy: the caller's request keeps the output path from the main dialog, which
    // SuggestedSavePath still needs.
    ConversionRequest target = request;
    target.outputPath = path;
    return target;
}

std::u16string_view SaveSuffix(StudyCommand command) {
    switch (command) {
        case StudyCommand::CheckStudy:
            return u"-check.txt";
        case StudyCommand::ScoresReport:
            return u"-scores.html";
        case StudyCommand::IndividualScores:
            return u"-hb.html";
        case StudyCommand::ExportLongData:
        case StudyCommand::NewDesign:  // named on its own
        case StudyCommand::AnalysisOptions:
        case StudyCommand::About:
            // Of these, ExportLongData is the one whose suffix is used; SuggestedSavePath returns
            // before asking for New Design's.
            break;
    }
    return u"-long.csv";
}

}  // namespace

ConversionRequest WithExtras(ConversionRequest request, const AnalysisExtras& extras) {
    request.labelsPath = extras.labels;
    // Assigned, not appended, so applying the extras twice changes nothing.
    request.otherInputs = {extras.segments, extras.weights};
    return request;
}

std::optional<CheckListing> ListStudyCheck(UserInteraction& ui, const ConversionRequest& study,
                                           const AnalysisExtras& extras) {
    const ConversionRequest request = WithExtras(study, extras);
    const std::optional<CheckReport> report = CheckStudy(ui, request, {extras.segments, extras.weights});
    if (!report) {
        return std::nullopt;
    }
    // The rows are listed in the order they are added: errors, then hints, then warnings.
    CheckListing listing;
    for (const CheckError& error : report->errors) {
        listing.rows.push_back(ErrorRow(error));
    }
    // A hint before the warnings: it says in one line what they show one answer at a time.
    for (const CheckHint& hint : report->hints) {
        listing.rows.push_back({std::u16string(messages::kCheckSeverityHint), std::nullopt, std::nullopt, std::nullopt,
                                FromUtf8(KindName(hint.kind)), RowText(HintText(hint, HintWords::Dialog))});
    }
    for (const CheckWarning& warning : report->warnings) {
        listing.rows.push_back(WarningRow(warning));
    }
    // The rows keep the first of each kind; the summary says how many more there are.
    listing.summary = FromUtf8(CheckNotShownText(*report) + CheckSummaryText(*report, request));
    listing.text = FromUtf8(CheckReportText(*report, request));
    // This request already includes the extras, so saving the listing later also compares the
    // chosen file with the labels, segments and weights files.
    listing.request = request;
    return listing;
}

bool SaveCheckText(UserInteraction& ui, const CheckListing& listing, const std::u16string& path) {
    // Writes the text stored by the check; the study's files may have changed since, but the saved
    // text still matches what the window showed.
    return WriteResultFile(ui, Writing(listing.request, path), ToUtf8(listing.text));
}

bool WriteScoresReport(UserInteraction& ui, const ConversionRequest& request, const AnalysisExtras& extras,
                       const std::u16string& path) {
    const ConversionRequest target = Writing(WithExtras(request, extras), path);
    ScoresInputs inputs;
    // Segments and weights are passed twice for two purposes: here as data for the scores, and in
    // target.otherInputs as files the output must not replace.
    inputs.segments = extras.segments;
    inputs.weights = extras.weights;
    const std::optional<CheckedScores> scored = ScoreCheckedStudy(ui, target, inputs);
    if (!scored) {
        return false;
    }
    // The desktop's user reads the page: its hints name the dialog's options.
    return WriteResultFile(ui, target,
                           ScoresHtml(scored->scores, CheckedReportContext(scored->findings, target,
                                                                           ToUtf8(extras.title), HintWords::Dialog)));
}

bool WriteIndividualScoresReport(UserInteraction& ui, const ConversionRequest& request, const AnalysisExtras& extras,
                                 const std::u16string& path) {
    const ConversionRequest target = Writing(WithExtras(request, extras), path);
    HbSettings settings;
    settings.threads = HbDefaultThreads();
    // Both callbacks hold ui by reference, which is enough because settings doesn't outlive this
    // call. They let the user cancel the sampling and see how far it is.
    settings.cancelRequested = [&ui] { return ui.CancelRequested(); };
    settings.progress = [&ui](const HbProgress& progress) {
        ui.ShowProgress(ProgressStage::Sampling, progress.iteration, progress.total);
    };
    // Declared outside the job because the Study exists only within it, and HbHtml needs the
    // labels afterwards.
    std::vector<std::string> labels;
    const std::optional<HbResult> result = RunJob(ui, [&] {
        const Study study = ReadAndCheckStudy(ui, target);
        labels = StudyItemLabels(study);
        return SampleHierarchicalBayes(study, target.answerType, target.answerCoding, settings);
    });
    if (!result) {
        return false;
    }
    return WriteResultFile(
        ui, target,
        HbHtml(*result, settings, labels, {ToUtf8(extras.title), target.designPath, target.respondentPath}));
}

bool WriteLongData(UserInteraction& ui, const ConversionRequest& request, const AnalysisExtras& extras,
                   const std::u16string& path) {
    const ConversionRequest target = Writing(WithExtras(request, extras), path);
    // The rows follow the options as given; a hint that doubts them comes first, as the command line's does.
    std::u16string hints;
    const std::optional<ExportSummary> summary =
        ExportStudy(ui, target, ResultTarget::OutputPath, [&](const Study& study) {
            // The hints are worked out while the loaded study is at hand but only collected here,
            // with a blank line between them. They are shown after the export has succeeded; if it
            // fails they are dropped.
            for (const CheckHint& hint : CheckLoadedStudy(study, target).hints) {
                if (!hints.empty()) {
                    hints += u"\n\n";
                }
                hints += HintText(hint, HintWords::Dialog);
            }
        });
    if (!summary) {
        return false;
    }
    if (!hints.empty()) {
        ui.ShowMessage(hints);
    }
    // Tasks left out are reported to the user, yet the export still counts as written.
    TellTasksLeftOut(ui, *summary);
    return true;
}

std::optional<std::u16string> WriteNewDesign(UserInteraction& ui, const ConversionRequest& study,
                                             const DesignRequest& request, const std::u16string& path) {
    ConversionRequest target = Writing(study, path);
    // The study's current design is not an input to the new one. With its path cleared, the user
    // may save over that file, while the respondent file and the extras still count as inputs.
    target.designPath.clear();
    const std::optional<GeneratedDesign> made = RunJob(ui, [&] { return GenerateDesign(request, &ui); });
    // The order matters: nothing is written unless a design was made, and a failed write gives no
    // report, so the caller leaves the design box alone.
    if (!made || !WriteResultFile(ui, target, DesignV2Text(made->design))) {
        return std::nullopt;
    }
    std::u16string report = FormatText(messages::kNewDesignWritten, {path});
    report += u"\n\n";
    // The versions' range, not each version: a box has no room for them. (One version is its own range.)
    report += FromUtf8(DesignReportText(*made, MeasureBalance(made->design), "", 1));
    // Trailing line breaks would show as empty space at the end of the message box.
    while (!report.empty() && report.back() == u'\n') {
        report.pop_back();
    }
    return report;
}

// Builds a path beside the study's own files. For a scores report, the output "/work/tasks.csv"
// gives "/work/tasks-scores.html"; for a new design, the design "/work/old.csv" gives
// "/work/design.csv".
std::u16string SuggestedSavePath(const ConversionRequest& request, StudyCommand command) {
    if (command == StudyCommand::NewDesign) {
        const std::u16string& beside = !request.designPath.empty()       ? request.designPath
                                       : !request.respondentPath.empty() ? request.respondentPath
                                                                         : request.outputPath;
        // Without a separator, find_last_of gives npos, and adding 1 wraps it to 0: the folder is
        // empty and the result is plain "design.csv".
        return beside.substr(0, beside.find_last_of(u"/\\") + 1) + u"design.csv";
    }
    const std::u16string& beside = request.outputPath.empty() ? request.respondentPath : request.outputPath;
    const std::size_t nameStart = beside.find_last_of(u"/\\") + 1;  // 0 without a folder
    std::u16string stem = beside.substr(nameStart);
    // Only the last extension goes, so "a.b.csv" becomes "a.b". A dot at the very start belongs to
    // the name: ".data" stays whole.
    if (const std::size_t dot = stem.rfind(u'.'); dot != std::u16string::npos && dot > 0) {
        stem.resize(dot);
    }
    // Happens when both paths are empty or the chosen one ends in a separator: "/work/" gives
    // "/work/study-check.txt" for the check.
    if (stem.empty()) {
        stem = u"study";
    }
    return beside.substr(0, nameStart) + stem + std::u16string(SaveSuffix(command));
}

std::u16string AboutText() {
    return FormatText(messages::kAboutText, {FromUtf8(TALLYFORGE_VERSION)});
}

}  // namespace tallyforge
