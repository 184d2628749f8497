#include "qt/analysis_options_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "desktop/dialog_resources.h"
#include "qt/control_ids.h"
#include "qt/dialog_units.h"

namespace tallyforge {

namespace {

QLineEdit& Box(const QDialog& dialog, int id) {
    return *dialog.findChild<QLineEdit*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

}  // namespace

AnalysisOptionsDlg::AnalysisOptionsDlg(const AnalysisExtras& current, FileChooser<QWidget*>& files, QWidget* owner)
    : QDialog(owner), fileChooser(files), behaviour(*this) {
    BuildDialog(*this, AnalysisOptionsResource());
    const auto button = [this](int id) { return findChild<QPushButton*>(ControlName(id)); };
    connect(button(kOkId), &QPushButton::clicked, this, &AnalysisOptionsDlg::accept);
    connect(button(kCancelId), &QPushButton::clicked, this, &AnalysisOptionsDlg::reject);
    for (const BrowseButton& browse : kAnalysisBrowseButtons) {
        connect(button(browse.button), &QPushButton::clicked, this,
                [this, id = browse.button] { behaviour.Browse(id); });
    }
    behaviour.SetExtras(current);
    behaviour.Initialise();
}

void AnalysisOptionsDlg::accept() {
    behaviour.Ok();
}

std::u16string AnalysisOptionsDlg::BoxText(int boxId) const {
    return Box(*this, boxId).text().toStdU16String();
}

void AnalysisOptionsDlg::SetBoxText(int boxId, const std::u16string& text) {
    Box(*this, boxId).setText(QString::fromStdU16String(text));
}

std::optional<std::u16string> AnalysisOptionsDlg::ChooseFile() {
    return fileChooser.ChooseFile(this);
}

void AnalysisOptionsDlg::EndDialog(bool confirmed) {
    done(confirmed ? Accepted : Rejected);
}

}  // namespace tallyforge
