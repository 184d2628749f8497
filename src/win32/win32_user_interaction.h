#pragma once

// The Windows program's answers to the core: message boxes and the Verify Design Parameters dialog, each
// modal over the main dialog.

#include <windows.h>

#include "base/user_interaction.h"
#include "desktop/box_owner.h"

namespace tallyforge {

class DialogWindow;

class Win32UserInteraction : public UserInteraction {
public:
    // caption: the caption of every message box.
    explicit Win32UserInteraction(std::u16string caption);

    // The main dialog, over which every box and dialog is modal once it is open; it outlives this object.
    void SetOwner(DialogWindow& mainDialog) { owners.SetMainDialog(mainDialog); }

    // A warning box with one OK button.
    void ShowMessage(const std::u16string& text) override;
    // A warning box with Yes and No buttons; true for Yes.
    bool AskYesNo(const std::u16string& text) override;
    // The Verify Design Parameters dialog; the number of items after OK, nothing otherwise.
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override;

private:
    int Box(const std::u16string& text, UINT buttons) const;

    std::wstring caption;
    BoxOwner<DialogWindow> owners;
};

}  // namespace tallyforge
