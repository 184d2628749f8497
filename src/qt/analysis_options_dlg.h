#pragma once

// The Analysis Options dialog: the files of item labels, segments and weights and the reports' title that the
// commands beside Build use. What it does is AnalysisOptionsDialog's; this class draws it with Qt.

#include <QDialog>

#include "desktop/analysis_options.h"
#include "desktop/file_chooser.h"

namespace tallyforge {

class AnalysisOptionsDlg : public QDialog, private AnalysisOptionsControls {
    Q_OBJECT
public:
    // Browse asks files for a path over this dialog. The owner, normally the main dialog, is the window the dialog
    // is modal over.
    AnalysisOptionsDlg(const AnalysisExtras& current, FileChooser<QWidget*>& files, QWidget* owner = nullptr);

    // After OK, the boxes as the user left them.
    const AnalysisExtras& GetExtras() const { return behaviour.GetExtras(); }

    void accept() override;

private:
    std::u16string BoxText(int boxId) const override;
    void SetBoxText(int boxId, const std::u16string& text) override;
    std::optional<std::u16string> ChooseFile() override;
    void EndDialog(bool confirmed) override;

    FileChooser<QWidget*>& fileChooser;
    AnalysisOptionsDialog behaviour;
};

}  // namespace tallyforge
