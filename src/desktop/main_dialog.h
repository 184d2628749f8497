#pragma once

// What the main dialog does, whatever draws it: the options read from its controls, the format hint, and
// the Build command with its question. A front end implements MainDialogControls over its own widgets and
// calls MainDialog from its event handlers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "convert/conversion_request.h"
#include "desktop/study_commands.h"

namespace tallyforge {

class UserInteraction;

// The conversion that Build runs, as BuildTaskFile: what was written, or nothing once the user has been told
// why not.
using ConversionJob =
    std::function<std::optional<ConversionSummary>(UserInteraction& ui, const ConversionRequest& request)>;

// The making of a new design that New Design runs, as WriteNewDesign: its report, or nothing once the user has been
// told why not.
using DesignJob = std::function<std::optional<std::u16string>(
    UserInteraction& ui, const ConversionRequest& study, const DesignRequest& request, const std::u16string& path)>;

// The main dialog's controls as the behaviour needs them.
class MainDialogControls {
public:
    virtual ~MainDialogControls() = default;

    // The text of a path box (kDesignPathId, kRespondentPathId, kOutputPathId), exactly as it stands.
    virtual std::u16string PathText(int boxId) const = 0;
    virtual void SetPathText(int boxId, const std::u16string& text) = 0;
    // The path the user names in the platform's file-open dialog over the main dialog; nothing for Cancel.
    virtual std::optional<std::u16string> ChooseFile() = 0;
    // The index of the checked button of the radio group that starts at firstId, -1 when none is checked.
    virtual std::int32_t CheckedRadio(int firstId) const = 0;
    // Checks the button at index and clears the other; -1 clears both.
    virtual void CheckRadio(int firstId, std::int32_t index) = 0;
    // Fills the delimiter list with kDelimiterEntries and selects the entry at position.
    virtual void FillDelimiterList(int position) = 0;
    // The position of the selected entry of the delimiter list, -1 when none is selected.
    virtual int DelimiterPosition() const = 0;
    virtual void SetFormatHint(const std::u16string& text) = 0;
    // Ends the dialog, as confirmed (true) or cancelled.
    virtual void EndDialog(bool confirmed) = 0;
    // Runs a long piece of work (a conversion, an analysis) that reports and asks through the interaction it is
    // given, and returns once it is done. A front end runs it off the window's thread, behind a progress window
    // with a Cancel button, so that the window keeps painting; here it runs at once, on this thread.
    virtual void RunWork(UserInteraction& ui, const std::function<void(UserInteraction& workUi)>& work) { work(ui); }

    // The New Design dialog over the main dialog, opening with initial; the numbers confirmed with OK, or nothing
    // for Cancel.
    virtual std::optional<DesignRequest> AskNewDesign(const DesignRequest& initial) = 0;
    // The Analysis Options dialog over the main dialog, opening with current; what it holds after OK, or nothing
    // for Cancel.
    virtual std::optional<AnalysisExtras> AskAnalysisOptions(const AnalysisExtras& current) = 0;
    // The Save dialog over the main dialog, starting at suggested; the path named, or nothing for Cancel.
    virtual std::optional<std::u16string> ChooseSaveFile(const std::u16string& suggested, StudyCommand command) = 0;
    // Shows the check's result in its resizable window (list, summary, Copy, Save), modal over the dialog.
    virtual void ShowCheckListing(const CheckListing& listing) = 0;
    // Opens a written report in the default browser.
    virtual void OpenInBrowser(const std::u16string& path) = 0;
    // Shows the About box (program, version, licence, libraries; the front end adds its toolkit's name).
    virtual void ShowAbout(const std::u16string& text) = 0;
};

class MainDialog {
public:
    // Every report and question goes through ui; both outlive this object.
    MainDialog(UserInteraction& ui, MainDialogControls& controls);

    // Replaces BuildTaskFile as the job that Build runs.
    void SetConversionJob(ConversionJob job);
    // Replaces WriteNewDesign as the job that New Design runs.
    void SetDesignJob(DesignJob job);

    // The initialisation before the dialog is first shown: default options, the delimiter list, the hint.
    void Initialise();
    // Rebuilds the format hint from the answer type and the delimiter list; the answer-type buttons and the
    // list's selection changes call it.
    void UpdateFormatHint();
    // Runs one conversion with the values of the controls, then asks whether to close.
    void Build();
    // A Browse button (kBrowseButtons): the file the user names replaces the text of its path box.
    void Browse(int buttonId);
    // A command of the menus and shortcuts on the study the controls name: a new design, written where the Save
    // dialog says and named in the design box; the check in its window; a report written where the Save dialog
    // says and opened in the browser; the long data written; the analysis options, which the check, the reports
    // and the export then read; the About box.
    void RunCommand(StudyCommand command);
    // The check window's Save: its text written where the Save dialog says.
    void SaveCheckListing(const CheckListing& listing);
    // The request that the controls stand for, the radio groups read first; the paths exactly as typed.
    ConversionRequest ReadRequest();

private:
    // Asks for the numbers and the file, makes the design, names it in the design box and shows its report.
    void MakeNewDesign(const ConversionRequest& study);
    // Between the radio groups and answerType/answerCoding.
    void ExchangeRadioGroups(bool fromControls);

    UserInteraction& ui;
    MainDialogControls& controls;
    ConversionJob conversionJob;
    DesignJob designJob;

    // What the New Design dialog opens with: the numbers last confirmed, at first a common size (twelve items,
    // each shown three times in a version).
    DesignRequest newDesign{12, 4, 9, 10, 1};
    // The files and title of the Analysis Options dialog, for the commands that read them.
    AnalysisExtras extras;

    // The radio groups as exchanged: the index of the checked button, -1 for none.
    std::int32_t answerType = 0;    // 0 best and worst, 1 best only
    std::int32_t answerCoding = 0;  // 0 alternatives, 1 item indices
};

}  // namespace tallyforge
