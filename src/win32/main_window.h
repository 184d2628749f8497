#pragma once

// The main dialog as a Windows dialog: the controls of its template, driven by MainDialog.

#include "desktop/main_dialog.h"
#include "win32/template_dialog.h"

namespace tallyforge {

class FileChooser;

class MainWindow : public TemplateDialog, private MainDialogControls {
public:
    // Every report and question goes through ui, every Browse through files; both outlive the dialog.
    MainWindow(UserInteraction& ui, FileChooser& files);

    // Replaces BuildTaskFile as the job that Build runs.
    void SetConversionJob(ConversionJob job) { behaviour.SetConversionJob(std::move(job)); }

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void Browse(int boxId);
    void KeepRadiosOutOfTabOrder();

    std::u16string PathText(int boxId) const override;
    std::int32_t CheckedRadio(int firstId) const override;
    void CheckRadio(int firstId, std::int32_t index) override;
    void FillDelimiterList(int position) override;
    int DelimiterPosition() const override;
    void SetFormatHint(const std::u16string& text) override;
    void EndDialog(bool confirmed) override { Finish(confirmed); }

    FileChooser& fileChooser;
    MainDialog behaviour;
};

}  // namespace tallyforge
