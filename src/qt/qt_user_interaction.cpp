#include "qt/qt_user_interaction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <utility>

#include "qt/verify_params_dlg.h"

namespace tallyforge {

namespace {

// A message box that stays on its screen. Qt's own breaks a text too wide for a line inside its words, yet
// gives its label at least 80 average characters of width, which is wider than a small screen with the icon
// and the margins beside it; and it leaves out the window's frame.
class ScreenBoundMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label == nullptr || screen() == nullptr) {
            return;
        }
        // The frame is not there before the box is shown: the owner's stands for it.
        QWidget* owner = parentWidget();
        const int frame = owner != nullptr ? owner->frameGeometry().width() - owner->width() : 0;
        const int over = width() + frame - screen()->availableGeometry().width();
        if (over > 0) {
            label->setMaximumWidth(label->width() - over);
            // The box sizes itself again at once, then takes its place over its owner anew.
            QEvent relayout(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &relayout);
            adjustPosition(owner);
        }
    }
};

}  // namespace

QtUserInteraction::QtUserInteraction(QString title) : caption(std::move(title)) {}

void QtUserInteraction::ShowMessage(const std::u16string& text) {
    ScreenBoundMessageBox box(QMessageBox::Warning, caption, QString::fromStdU16String(text), QMessageBox::Ok,
                              owners.Current());
    box.exec();
}

bool QtUserInteraction::AskYesNo(const std::u16string& text) {
    ScreenBoundMessageBox box(QMessageBox::Warning, caption, QString::fromStdU16String(text),
                              QMessageBox::Yes | QMessageBox::No, owners.Current());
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
