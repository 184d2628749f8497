#pragma once

// The desktop program's answers to the core: message boxes and the Verify Design Parameters dialog.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "base/user_interaction.h"

namespace tallyforge {

class QtUserInteraction : public UserInteraction {
public:
    // title: the caption of every message box.
    explicit QtUserInteraction(QString title);

    // The main dialog, over which every box and dialog is modal.
    void SetOwner(QWidget* owner) { ownerWindow = owner; }

    // A warning box with one OK button.
    void ShowMessage(const std::u16string& text) override;
    // A warning box with Yes and No buttons; true for Yes.
    bool AskYesNo(const std::u16string& text) override;
    // The Verify Design Parameters dialog; the number of items after OK, nothing otherwise.
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override;

private:
    // The window a new box is modal over: the topmost open modal dialog (the Verify Design Parameters
    // dialog reports over itself), else the owner.
    QWidget* BoxOwner() const;

    QString caption;
    QPointer<QWidget> ownerWindow;
};

}  // namespace tallyforge
