#pragma once

// The desktop program's answers to the core: message boxes and the Verify Design Parameters dialog.

#include <QString>
#include <QWidget>

#include "base/user_interaction.h"
#include "desktop/box_owner.h"

namespace tallyforge {

class QtUserInteraction : public UserInteraction {
public:
    // title: the caption of every message box.
    explicit QtUserInteraction(QString title);

    // The main dialog, over which every box and dialog is modal; it outlives this object's use.
    void SetOwner(QWidget& mainDialog) { owners.SetMainDialog(mainDialog); }

    // A warning box with one OK button.
    void ShowMessage(const std::u16string& text) override;
    // A warning box with Yes and No buttons; true for Yes.
    bool AskYesNo(const std::u16string& text) override;
    // The Verify Design Parameters dialog; the number of items after OK, nothing otherwise.
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override;

private:
    QString caption;
    BoxOwner<QWidget> owners;
};

}  // namespace tallyforge
