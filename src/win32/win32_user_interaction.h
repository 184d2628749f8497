#pragma once

// The Windows program's answers to the core: message boxes and the Verify Design Parameters dialog, each
// modal over the main dialog.

#include <windows.h>

#include "base/user_interaction.h"

namespace tallyforge {

class TemplateDialog;
class VerifyWindow;

class Win32UserInteraction : public UserInteraction {
public:
    // caption: the caption of every message box.
    explicit Win32UserInteraction(std::u16string caption);

    // The main dialog, over which every box and dialog is modal once it is open; it outlives this object.
    void SetOwner(const TemplateDialog& owner) { ownerDialog = &owner; }

    // A warning box with one OK button.
    void ShowMessage(const std::u16string& text) override;
    // A warning box with Yes and No buttons; true for Yes.
    bool AskYesNo(const std::u16string& text) override;
    // The Verify Design Parameters dialog; the number of items after OK, nothing otherwise.
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override;

private:
    HWND Owner() const;
    // The window a box is modal over: the Verify Design Parameters dialog while it is open (it reports
    // over itself), else the owner.
    HWND BoxOwner() const;
    int Box(const std::u16string& text, UINT buttons) const;

    std::wstring caption;
    const TemplateDialog* ownerDialog = nullptr;
    const VerifyWindow* openVerifyDialog = nullptr;
};

}  // namespace tallyforge
