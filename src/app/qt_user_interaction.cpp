/*
 * Puts messages and questions to the user in modal boxes, so each call blocks until it is
 * answered. The Verify Design Parameters dialog opens over ownerWindow and gets this object for
 * its own messages, which then appear over that dialog.
 */
#include "app/qt_user_interaction.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

#include "app/verify_params_dlg.h"

namespace tallyforge {

QtUserInteraction::QtUserInteraction(QString title) : caption(std::move(title)) {}

QWidget* QtUserInteraction::BoxOwner() const {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    // Null before SetOwner or after the owner's destruction, which QPointer notices; the box then
    // has no parent.
    return ownerWindow;
}

void QtUserInteraction::ShowMessage(const std::u16string& text) {
    QMessageBox box(QMessageBox::Warning, caption, QString::fromStdU16String(text), QMessageBox::Ok, BoxOwner());
    box.exec();
}

bool QtUserInteraction::AskYesNo(const std::u16string& text) {
    QMessageBox box(QMessageBox::Warning, caption, QString::fromStdU16String(text), QMessageBox::Yes | QMessageBox::No,
                    BoxOwner());
    box.setDefaultButton(QMessageBox::Yes);
    // Escape counts as No.
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::int32_t> QtUserInteraction::ConfirmDesignParams(const DesignParams& found) {
    CVerifyParamsDlg dialog(*this, ownerWindow);
    dialog.SetParams(found.numItems, found.numVersions, found.numSetsPerVersion, found.numItemsPerSet);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetNumItems();
}

}  // namespace tallyforge
