#include "win32/analysis_options_dlg.h"

#include "desktop/dialog_resources.h"

namespace tallyforge {

AnalysisOptionsDlg::AnalysisOptionsDlg(const AnalysisExtras& current, FileChooser<HWND>& files)
    : DialogWindow(AnalysisOptionsResource()), fileChooser(files), behaviour(*this) {
    behaviour.SetExtras(current);
}

void AnalysisOptionsDlg::OnInitDialog() {
    behaviour.Initialise();
    // The dialog manager selects the whole text of a box it moves the focus to.
    ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kLabelsFileId)), TRUE);
    ::SendMessageW(Item(kLabelsFileId), EM_SETSEL, 0, -1);
}

void AnalysisOptionsDlg::OnCommand(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
        case kBrowseLabelsId:
        case kBrowseSegmentsId:
        case kBrowseWeightsId:
            behaviour.Browse(id);
            break;
        case kOkId:  // also Enter
            behaviour.Ok();
            break;
        case kCancelId:  // also Escape and the close box; the boxes are not read
            Finish(false);
            break;
        default:
            break;
    }
}

}  // namespace tallyforge
