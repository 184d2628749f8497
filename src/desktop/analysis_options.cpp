/*
 * Moves four texts between extras and the dialog's boxes: Initialise fills the boxes from extras,
 * Browse changes one box alone, and only Ok copies all four back.
 */
#include "desktop/analysis_options.h"

#include "desktop/dialog_resources.h"

namespace tallyforge {

AnalysisOptionsDialog::AnalysisOptionsDialog(AnalysisOptionsControls& dialogControls) : controls(dialogControls) {}

void AnalysisOptionsDialog::Initialise() {
    controls.SetBoxText(kLabelsFileId, extras.labels);
    controls.SetBoxText(kSegmentsFileId, extras.segments);
    controls.SetBoxText(kWeightsFileId, extras.weights);
    controls.SetBoxText(kReportTitleId, extras.title);
}

void AnalysisOptionsDialog::Browse(int buttonId) {
    const int box = BrowsedBox(kAnalysisBrowseButtons, buttonId);
    if (box == kNoId) {
        return;
    }
    if (const std::optional<std::u16string> path = controls.ChooseFile()) {
        controls.SetBoxText(box, *path);
    }
}

void AnalysisOptionsDialog::Ok() {
    // Stored before EndDialog, so GetExtras is up to date once the dialog ends; without OK, extras
    // keeps its earlier values.
    extras = {controls.BoxText(kLabelsFileId), controls.BoxText(kSegmentsFileId), controls.BoxText(kWeightsFileId),
              controls.BoxText(kReportTitleId)};
    controls.EndDialog(true);
}

}  // namespace tallyforge
