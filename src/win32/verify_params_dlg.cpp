#include "win32/verify_params_dlg.h"

#include <commctrl.h>

#include "desktop/dialog_resources.h"

namespace tallyforge {

CVerifyParamsDlg::CVerifyParamsDlg(UserInteraction& ui) : DialogWindow(VerifyParamsResource()), behaviour(ui, *this) {}

void CVerifyParamsDlg::OnInitDialog() {
    behaviour.Initialise();
    const std::int32_t found = behaviour.GetParams().numItems;
    ::SendMessageW(Item(kNumItemsSpinId), UDM_SETRANGE32, static_cast<WPARAM>(found), kMostItems);
    ::SendMessageW(Item(kNumItemsSpinId), UDM_SETPOS32, 0, found);
    ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kOkId)), TRUE);
}

void CVerifyParamsDlg::OnCommand(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    if (id == kOkId) {  // also Enter
        behaviour.Ok();
    } else if (id == kCancelId) {  // also Escape; the boxes are not read
        Finish(false);
    }
}

bool CVerifyParamsDlg::OnNotify(const NMHDR& header, LRESULT& result) {
    if (header.idFrom != static_cast<UINT_PTR>(kNumItemsSpinId) || header.code != UDN_DELTAPOS) {
        return false;
    }
    // The up arrow moves toward the range's maximum, 1000, which is below the lower end when more items
    // were found: then its delta is negative. The dialog steps the number itself.
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    const bool increases = change.iDelta > 0;
    behaviour.Step(behaviour.GetParams().numItems <= kMostItems ? increases : !increases);
    result = TRUE;  // the control leaves its position and the box alone
    return true;
}

void CVerifyParamsDlg::SelectBox(int boxId) {
    ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(boxId)), TRUE);
}

}  // namespace tallyforge
