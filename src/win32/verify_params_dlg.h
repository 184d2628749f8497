#pragma once

// The Verify Design Parameters dialog as a Windows dialog: the controls of its template, driven by
// VerifyParams.

#include "desktop/verify_params.h"
#include "win32/dialog_window.h"

namespace tallyforge {

class CVerifyParamsDlg : public DialogWindow, private VerifyParamsControls {
public:
    // The dialog's own report ("Please enter an integer.") goes through ui, which outlives the dialog.
    explicit CVerifyParamsDlg(UserInteraction& ui);

    // The four counts found, shown when the dialog opens.
    void SetParams(const DesignParams& found) { behaviour.SetParams(found); }
    // The four counts; after OK, as the user left them.
    const DesignParams& GetParams() const { return behaviour.GetParams(); }

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;

    std::u16string BoxText(int boxId) const override { return ItemText(boxId); }
    void SetBoxText(int boxId, const std::u16string& text) override { SetItemText(boxId, text); }
    void SelectBox(int boxId) override;
    void EndDialog(bool confirmed) override { Finish(confirmed); }

    VerifyParams behaviour;
};

}  // namespace tallyforge
