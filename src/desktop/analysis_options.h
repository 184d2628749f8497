#pragma once

// What the Analysis Options dialog does, whatever draws it: the files that the commands beside Build read with
// the study (item labels, segments, weights) and the reports' title, each in its box, a Browse button for each
// file, and OK keeping them for the commands that follow. A front end implements AnalysisOptionsControls over
// its own widgets and calls AnalysisOptionsDialog from its event handlers.

#include <optional>
#include <string>

namespace tallyforge {

// As the command line's --labels, --segments, --weights and --title; empty for none.
struct AnalysisExtras {
    std::u16string labels;
    std::u16string segments;
    std::u16string weights;
    std::u16string title;
};

// The four boxes (kLabelsFileId, kSegmentsFileId, kWeightsFileId, kReportTitleId).
class AnalysisOptionsControls {
public:
    virtual ~AnalysisOptionsControls() = default;

    virtual std::u16string BoxText(int boxId) const = 0;
    virtual void SetBoxText(int boxId, const std::u16string& text) = 0;
    // The path the user names in the platform's file-open dialog over this dialog; nothing for Cancel.
    virtual std::optional<std::u16string> ChooseFile() = 0;
    // Ends the dialog, as confirmed (true) or cancelled.
    virtual void EndDialog(bool confirmed) = 0;
};

class AnalysisOptionsDialog {
public:
    // The controls outlive this object.
    explicit AnalysisOptionsDialog(AnalysisOptionsControls& controls);

    void SetExtras(const AnalysisExtras& current) { extras = current; }
    // After OK, the boxes as the user left them.
    const AnalysisExtras& GetExtras() const { return extras; }

    // When the dialog opens: each into its box.
    void Initialise();
    // A Browse button (kAnalysisBrowseButtons): the file the user names replaces the text of its box.
    void Browse(int buttonId);
    // Reads the boxes back, exactly as typed, and ends the dialog; the files are read when a command runs.
    void Ok();

private:
    AnalysisOptionsControls& controls;
    AnalysisExtras extras;
};

}  // namespace tallyforge
