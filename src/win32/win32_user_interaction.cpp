#include "win32/win32_user_interaction.h"

#include "files/windows_path.h"
#include "win32/verify_window.h"

namespace tallyforge {

Win32UserInteraction::Win32UserInteraction(std::u16string title) : caption(ToWide(title)) {}

HWND Win32UserInteraction::Owner() const {
    return ownerDialog != nullptr ? ownerDialog->Handle() : nullptr;
}

HWND Win32UserInteraction::BoxOwner() const {
    if (openVerifyDialog != nullptr && openVerifyDialog->Handle() != nullptr) {
        return openVerifyDialog->Handle();
    }
    return Owner();
}

int Win32UserInteraction::Box(const std::u16string& text, UINT buttons) const {
    // The core has cut descriptions to their shown length already.
    return ::MessageBoxW(BoxOwner(), ToWide(text).c_str(), caption.c_str(), buttons | MB_ICONWARNING);
}

void Win32UserInteraction::ShowMessage(const std::u16string& text) {
    Box(text, MB_OK);
}

bool Win32UserInteraction::AskYesNo(const std::u16string& text) {
    return Box(text, MB_YESNO) == IDYES;
}

std::optional<std::int32_t> Win32UserInteraction::ConfirmDesignParams(const DesignParams& found) {
    VerifyWindow dialog(*this, found);
    const VerifyWindow* outer = openVerifyDialog;
    openVerifyDialog = &dialog;
    const bool confirmed = dialog.RunModal(Owner());
    openVerifyDialog = outer;
    if (!confirmed) {
        return std::nullopt;
    }
    return dialog.Params().numItems;
}

}  // namespace tallyforge
