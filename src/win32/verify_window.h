#pragma once

// The Verify Design Parameters dialog as a Windows dialog: the controls of its template, driven by
// VerifyParams.

#include "desktop/verify_params.h"
#include "win32/template_dialog.h"

namespace tallyforge {

class VerifyWindow : public TemplateDialog, private VerifyParamsControls {
public:
    // The dialog's own report goes through ui, which outlives the dialog.
    VerifyWindow(UserInteraction& ui, const DesignParams& found);

    // The four counts; after OK, as the user left them.
    const DesignParams& Params() const { return behaviour.GetParams(); }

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
