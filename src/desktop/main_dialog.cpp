/*
 * Carries out the main dialog's actions by reading its controls into a ConversionRequest and
 * handing that to the jobs and the study commands. Long work goes through RunWork, where a lambda
 * stores its result in a local variable that is looked at once RunWork has returned; an empty or
 * false result ends the command there. Three things last from one command to the next: the radio
 * indices, the numbers last confirmed for a new design, and the analysis extras. Initialise has to
 * come first, since it fills the delimiter list and checks the first buttons.
 */
#include "desktop/main_dialog.h"

#include <utility>

#include "base/messages.h"
#include "base/user_interaction.h"
#include "convert/conversion_job.h"
#include "desktop/dialog_resources.h"

namespace tallyforge {

namespace {

// The options from the radio groups' indices: the first button is the first option, anything else the
// second. (Once the dialog has checked a button, a group always has one checked.)
AnswerType ToAnswerType(std::int32_t index) {
    return index == 0 ? AnswerType::BestAndWorst : AnswerType::BestOnly;
}

AnswerCoding ToAnswerCoding(std::int32_t index) {
    return index == 0 ? AnswerCoding::Positions : AnswerCoding::ItemNumbers;
}

// The delimiter from the list's position; no selection (-1) counts as whitespace.
Delimiter ToDelimiter(int listPosition) {
    switch (listPosition) {
        case 0:
            return Delimiter::Comma;
        case 1:
            return Delimiter::Semicolon;
        default:
            return Delimiter::Whitespace;
    }
}

}  // namespace

MainDialog::MainDialog(UserInteraction& userInteraction, MainDialogControls& dialogControls)
    : ui(userInteraction), controls(dialogControls), conversionJob(BuildTaskFile), designJob(WriteNewDesign) {}

void MainDialog::SetConversionJob(ConversionJob job) {
    conversionJob = std::move(job);
}

void MainDialog::SetDesignJob(DesignJob job) {
    designJob = std::move(job);
}

void MainDialog::Initialise() {
    answerType = 0;
    answerCoding = 0;
    controls.FillDelimiterList(0);
    // The buttons and the list must be set before the hint is built: UpdateFormatHint reads the
    // controls, not the fields assigned above.
    ExchangeRadioGroups(false);
    UpdateFormatHint();
}

void MainDialog::ExchangeRadioGroups(bool fromControls) {
    if (fromControls) {
        // An index of -1 (no button checked) is stored as it comes; ToAnswerType then gives
        // BestOnly and ToAnswerCoding gives ItemNumbers.
        answerType = controls.CheckedRadio(kBestAndWorstId);
        answerCoding = controls.CheckedRadio(kAnswersAreAlternativesId);
    } else {
        controls.CheckRadio(kBestAndWorstId, answerType);
        controls.CheckRadio(kAnswersAreAlternativesId, answerCoding);
    }
}

// Reading also refreshes answerType and answerCoding, so this can't be const. The extras are not
// part of the result; the commands add them with WithExtras.
ConversionRequest MainDialog::ReadRequest() {
    ExchangeRadioGroups(true);
    ConversionRequest request;
    request.designPath = controls.PathText(kDesignPathId);
    request.respondentPath = controls.PathText(kRespondentPathId);
    request.outputPath = controls.PathText(kOutputPathId);
    request.delimiter = ToDelimiter(controls.DelimiterPosition());
    request.answerType = ToAnswerType(answerType);
    request.answerCoding = ToAnswerCoding(answerCoding);
    return request;
}

void MainDialog::UpdateFormatHint() {
    const ConversionRequest request = ReadRequest();
    controls.SetFormatHint(FormatHint(request.answerType, request.delimiter));
}

void MainDialog::Build() {
    const ConversionRequest request = ReadRequest();
    std::optional<ConversionSummary> written;
    // The request is complete before the work starts, because a front end may run the lambda on
    // another thread and the lambda must not touch the controls. Capturing locals by reference
    // holds only as long as RunWork returns after the work is done.
    controls.RunWork(ui, [&](UserInteraction& workUi) { written = conversionJob(workUi, request); });
    if (!written) {
        return;  // the user has been told what went wrong; every value stays for another try
    }
    if (ui.AskYesNo(std::u16string(messages::kWrittenAskClose))) {
        ExchangeRadioGroups(true);
        controls.EndDialog(true);
    }
}

void MainDialog::Browse(int buttonId) {
    const int box = BrowsedBox(kBrowseButtons, buttonId);
    // A button that kBrowseButtons doesn't pair with a box opens no file dialog.
    if (box == kNoId) {
        return;
    }
    if (const std::optional<std::u16string> path = controls.ChooseFile()) {
        controls.SetPathText(box, *path);
    }
}

void MainDialog::RunCommand(StudyCommand command) {
    if (command == StudyCommand::About) {
        controls.ShowAbout(AboutText());
        return;
    }
    if (command == StudyCommand::AnalysisOptions) {
        // Cancel gives nothing and leaves the earlier extras as they were; OK replaces them as a
        // whole.
        if (const std::optional<AnalysisExtras> confirmed = controls.AskAnalysisOptions(extras)) {
            extras = *confirmed;
        }
        return;
    }
    const ConversionRequest request = ReadRequest();
    if (command == StudyCommand::NewDesign) {
        // A DesignJob has no parameter for the extras, so they are merged into the request here.
        // The check, the reports and the export take them separately and merge them on their own.
        MakeNewDesign(WithExtras(request, extras));
        return;
    }
    if (command == StudyCommand::CheckStudy) {
        std::optional<CheckListing> listing;
        controls.RunWork(ui, [&](UserInteraction& workUi) { listing = ListStudyCheck(workUi, request, extras); });
        if (listing) {
            controls.ShowCheckListing(*listing);
        }
        return;
    }
    // Asking for the file before the work starts means that Cancel here costs no analysis.
    const std::optional<std::u16string> path = controls.ChooseSaveFile(SuggestedSavePath(request, command), command);
    if (!path) {
        return;
    }
    bool written = false;
    controls.RunWork(ui, [&](UserInteraction& workUi) {
        switch (command) {
            case StudyCommand::ScoresReport:
                written = WriteScoresReport(workUi, request, extras, *path);
                break;
            case StudyCommand::IndividualScores:
                written = WriteIndividualScoresReport(workUi, request, extras, *path);
                break;
            // The other commands have returned by now, which leaves ExportLongData. A new command
            // without a case of its own would end up here too and write long data.
            default:
                written = WriteLongData(workUi, request, extras, *path);
                break;
        }
    });
    if (!written) {
        return;  // the user has been told why
    }
    if (command == StudyCommand::ExportLongData) {
        ui.ShowMessage(std::u16string(messages::kLongDataWritten));
    } else {
        controls.OpenInBrowser(*path);
    }
}

void MainDialog::MakeNewDesign(const ConversionRequest& study) {
    const std::optional<DesignRequest> asked = controls.AskNewDesign(newDesign);
    if (!asked) {
        return;
    }
    // Kept before the file is asked for, so the numbers come back next time even if the Save
    // dialog is cancelled or the job gives nothing.
    newDesign = *asked;
    const std::optional<std::u16string> path =
        controls.ChooseSaveFile(SuggestedSavePath(study, StudyCommand::NewDesign), StudyCommand::NewDesign);
    if (!path) {
        return;
    }
    std::optional<std::u16string> report;
    controls.RunWork(ui, [&](UserInteraction& workUi) { report = designJob(workUi, study, newDesign, *path); });
    if (!report) {
        return;  // the user has been told why, or has cancelled
    }
    // Only a design that was written gets into the box; from then on ReadRequest takes it as the
    // study's design.
    controls.SetPathText(kDesignPathId, *path);
    ui.ShowMessage(*report);
}

void MainDialog::SaveCheckListing(const CheckListing& listing) {
    // The suggested name comes from the request the check ran with, not from the controls.
    if (const std::optional<std::u16string> path = controls.ChooseSaveFile(
            SuggestedSavePath(listing.request, StudyCommand::CheckStudy), StudyCommand::CheckStudy)) {
        SaveCheckText(ui, listing, *path);
    }
}

}  // namespace tallyforge
