/*
 * Connects the Qt widgets of the options dialog to behaviour: clicks go in through the slots, and
 * the private overrides give it access to the boxes, the file chooser and the closing. BuildDialog
 * comes first, because the connections and the box access find their controls by id.
 */
#include "qt/analysis_options_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "desktop/dialog_resources.h"
#include "qt/control_ids.h"
#include "qt/dialog_units.h"

namespace tallyforge {

AnalysisOptionsDlg::AnalysisOptionsDlg(const AnalysisExtras& current, FileChooser<QWidget*>& files, QWidget* owner)
    : QDialog(owner), fileChooser(files), behaviour(*this) {
    BuildDialog(*this, AnalysisOptionsResource());
    connect(&Child<QPushButton>(*this, kOkId), &QPushButton::clicked, this, &AnalysisOptionsDlg::accept);
    connect(&Child<QPushButton>(*this, kCancelId), &QPushButton::clicked, this, &AnalysisOptionsDlg::reject);
    for (const BrowseButton& browse : kAnalysisBrowseButtons) {
        connect(&Child<QPushButton>(*this, browse.button), &QPushButton::clicked, this,
                [this, id = browse.button] { behaviour.Browse(id); });
    }
    behaviour.SetExtras(current);
    behaviour.Initialise();
}

// The base accept is not called, so OK by itself does not close the dialog; that is left to
// EndDialog.
void AnalysisOptionsDlg::accept() {
    behaviour.Ok();
}

std::u16string AnalysisOptionsDlg::BoxText(int boxId) const {
    return Child<QLineEdit>(*this, boxId).text().toStdU16String();
}

void AnalysisOptionsDlg::SetBoxText(int boxId, const std::u16string& text) {
    Child<QLineEdit>(*this, boxId).setText(QString::fromStdU16String(text));
}

std::optional<std::u16string> AnalysisOptionsDlg::ChooseFile() {
    return fileChooser.ChooseFile(this);
}

void AnalysisOptionsDlg::EndDialog(bool confirmed) {
    // Calling accept() here would lead back into behaviour.Ok().
    done(confirmed ? Accepted : Rejected);
}

}  // namespace tallyforge
