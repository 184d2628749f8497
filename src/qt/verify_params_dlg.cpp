/*
 * Connects the widgets of the verification dialog to the behaviour object, which holds the counts.
 * Arrow clicks and the Up and Down keys both arrive at its Step, and OK at its Ok; it works on the
 * boxes and closes the dialog through the private overrides.
 */
#include "qt/verify_params_dlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "qt/control_ids.h"
#include "qt/dialog_units.h"
#include "qt/spin_arrows.h"
#include "qt/window_frame.h"

namespace tallyforge {

CVerifyParamsDlg::CVerifyParamsDlg(UserInteraction& ui, QWidget* owner) : QDialog(owner), behaviour(ui, *this) {
    BuildDialog(*this, VerifyParamsResource());
    connect(&Child<QPushButton>(*this, kOkId), &QPushButton::clicked, this, &CVerifyParamsDlg::accept);
    connect(&Child<QPushButton>(*this, kCancelId), &QPushButton::clicked, this, &CVerifyParamsDlg::reject);
    connect(&Child<SpinArrows>(*this, kNumItemsSpinId), &SpinArrows::Stepped, this,
            [this](bool up) { behaviour.Step(up); });
    Child<QLineEdit>(*this, kNumItemsId).installEventFilter(this);
}

void CVerifyParamsDlg::showEvent(QShowEvent* event) {
    // Initialise waits for the show because SetParams is called after construction. Spontaneous
    // show events come from the window system, for example on restoring a minimised window, and
    // must not start the dialog afresh.
    if (!event->spontaneous()) {
        behaviour.Initialise();
        RequestNoCloseBox(*this);
    }
    QDialog::showEvent(event);
}

bool CVerifyParamsDlg::eventFilter(QObject* watched, QEvent* event) {
    // The key must be caught here because the edit box has the focus, not the arrows. A held key
    // repeats its KeyPress, so it keeps stepping; returning true keeps the event from the edit
    // box.
    if (watched == &Child<QLineEdit>(*this, kNumItemsId) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            behaviour.Step(key == Qt::Key_Up);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CVerifyParamsDlg::accept() {
    behaviour.Ok();
}

std::u16string CVerifyParamsDlg::BoxText(int boxId) const {
    return Child<QLineEdit>(*this, boxId).text().toStdU16String();
}

void CVerifyParamsDlg::SetBoxText(int boxId, const std::u16string& text) {
    Child<QLineEdit>(*this, boxId).setText(QString::fromStdU16String(text));
}

void CVerifyParamsDlg::SelectBox(int boxId) {
    QLineEdit& box = Child<QLineEdit>(*this, boxId);
    // With the focus set and the whole text selected, the next typing replaces the entry.
    box.setFocus(Qt::OtherFocusReason);
    box.selectAll();
}

// Uses done, since the overridden accept would call behaviour.Ok again instead of closing.
void CVerifyParamsDlg::EndDialog(bool confirmed) {
    done(confirmed ? Accepted : Rejected);
}

}  // namespace tallyforge
