#include "win32/new_design_dlg.h"

#include "desktop/dialog_resources.h"

namespace tallyforge {

NewDesignDlg::NewDesignDlg(const DesignRequest& initial) : DialogWindow(NewDesignResource()), behaviour(*this) {
    behaviour.SetRequest(initial);
}

void NewDesignDlg::OnInitDialog() {
    filled = false;
    behaviour.Initialise();
    filled = true;
    // The dialog manager selects the whole text of a box it moves the focus to.
    ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kNewItemsId)), TRUE);
    ::SendMessageW(Item(kNewItemsId), EM_SETSEL, 0, -1);
}

void NewDesignDlg::OnCommand(int id, int code) {
    switch (id) {
        case kNewItemsId:
        case kNewPerSetId:
        case kNewSetsId:
        case kNewVersionsId:
        case kNewSeedId:
            if (code == EN_CHANGE && filled) {
                behaviour.Update();
            }
            break;
        case kOkId:  // also Enter, which does nothing while the numbers make no design
            if (code == BN_CLICKED) {
                behaviour.Ok();
            }
            break;
        case kCancelId:  // also Escape and the close box; the boxes are not read
            if (code == BN_CLICKED) {
                Finish(false);
            }
            break;
        default:
            break;
    }
}

void NewDesignDlg::EnableOk(bool enabled) {
    ::EnableWindow(Item(kOkId), enabled ? TRUE : FALSE);
}

}  // namespace tallyforge
