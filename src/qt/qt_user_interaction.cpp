#include "qt/qt_user_interaction.h"

#include <QMessageBox>
#include <utility>

#include "qt/verify_params_dlg.h"

namespace tallyforge {

QtUserInteraction::QtUserInteraction(QString title) : caption(std::move(title)) {}

void QtUserInteraction::ShowMessage(const std::u16string& text) {
    QMessageBox box(QMessageBox::Warning, caption, QString::fromStdU16String(text), QMessageBox::Ok, owners.Current());
    box.exec();
}

bool QtUserInteraction::AskYesNo(const std::u16string& text) {
    QMessageBox box(QMessageBox::Warning, caption, QString::fromStdU16String(text), QMessageBox::Yes | QMessageBox::No,
                    owners.Current());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::int32_t> QtUserInteraction::ConfirmDesignParams(const DesignParams& found) {
    CVerifyParamsDlg dialog(*this, owners.MainDialog());
    dialog.SetParams(found);
    const BoxOwner<QWidget>::OpenDialog open(owners, dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetParams().numItems;
}

}  // namespace tallyforge
