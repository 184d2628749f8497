#pragma once

// The Analysis Options dialog as a Windows dialog: the files of item labels, segments and weights and the
// reports' title, each in a box of its template, with a Browse button for each file. What it does is
// AnalysisOptionsDialog's.

#include "desktop/analysis_options.h"
#include "desktop/file_chooser.h"
#include "win32/dialog_window.h"

namespace tallyforge {

class AnalysisOptionsDlg : public DialogWindow, private AnalysisOptionsControls {
public:
    // Browse asks files for a path over this dialog; files outlives the dialog.
    AnalysisOptionsDlg(const AnalysisExtras& current, FileChooser<HWND>& files);

    // After OK, the boxes as the user left them.
    const AnalysisExtras& GetExtras() const { return behaviour.GetExtras(); }

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;

    std::u16string BoxText(int boxId) const override { return ItemText(boxId); }
    void SetBoxText(int boxId, const std::u16string& text) override { SetItemText(boxId, text); }
    std::optional<std::u16string> ChooseFile() override { return fileChooser.ChooseFile(Handle()); }
    void EndDialog(bool confirmed) override { Finish(confirmed); }

    FileChooser<HWND>& fileChooser;
    AnalysisOptionsDialog behaviour;
};

}  // namespace tallyforge
