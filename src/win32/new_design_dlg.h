#pragma once

// The New Design dialog as a Windows dialog: the five numbers of a design in the boxes of its template, with a
// note that follows them as they are typed. What it does is NewDesign's.

#include "desktop/new_design.h"
#include "win32/dialog_window.h"

namespace tallyforge {

class NewDesignDlg : public DialogWindow, private NewDesignControls {
public:
    explicit NewDesignDlg(const DesignRequest& initial);

    // The numbers; after OK, as the user left them.
    const DesignRequest& GetRequest() const { return behaviour.GetRequest(); }

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;

    std::u16string BoxText(int boxId) const override { return ItemText(boxId); }
    void SetBoxText(int boxId, const std::u16string& text) override { SetItemText(boxId, text); }
    void SetNote(const std::u16string& text) override { SetItemText(kNewNoteId, text); }
    void EnableOk(bool enabled) override;
    void EndDialog(bool confirmed) override { Finish(confirmed); }

    NewDesign behaviour;
    // The boxes' changes count once Initialise has filled them all.
    bool filled = false;
};

}  // namespace tallyforge
