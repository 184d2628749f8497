/*
 * Shows the core's messages and questions as warning boxes over the current dialog, and confirms
 * the item count in a modal dialog that sends its own reports back through this object.
 */
#include "win32/win32_user_interaction.h"

#include "files/windows_path.h"
#include "win32/message_box.h"
#include "win32/verify_params_dlg.h"

namespace tallyforge {

namespace {

HWND HandleOf(const DialogWindow* dialog) {
    return dialog != nullptr ? dialog->Handle() : nullptr;
}

}  // namespace

Win32UserInteraction::Win32UserInteraction(std::u16string title) : caption(ToWide(title)) {}

int Win32UserInteraction::Box(const std::u16string& text, UINT buttons) const {
    // The core has cut descriptions to their shown length already.
    return ShowMessageBox(HandleOf(owners.Current()), ToWide(text), caption, buttons | MB_ICONWARNING);
}

void Win32UserInteraction::ShowMessage(const std::u16string& text) {
    Box(text, MB_OK);
}

bool Win32UserInteraction::AskYesNo(const std::u16string& text) {
    // A box that fails to open returns 0, which counts as No.
    return Box(text, MB_YESNO) == IDYES;
}

std::optional<std::int32_t> Win32UserInteraction::ConfirmDesignParams(const DesignParams& found) {
    CVerifyParamsDlg dialog(*this);
    dialog.SetParams(found);
    // Declared after dialog, so it is destroyed first on either return.
    const BoxOwner<DialogWindow>::OpenDialog open(owners, dialog);
    // Owned by the main dialog, since Current() may already mean this one, which has no window
    // yet.
    if (!dialog.RunModal(HandleOf(owners.MainDialog()))) {
        return std::nullopt;
    }
    return dialog.GetParams().numItems;
}

}  // namespace tallyforge
