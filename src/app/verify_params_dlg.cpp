/*
 * Shows the parameters found in a design file and lets the user correct the number of items.
 * SetParams has to run before the dialog is shown, because showEvent fills the boxes and sets the
 * spin range from params. The arrow buttons and the Up and Down keys both lead to StepNumItems,
 * which changes only the box and the spin position. The boxes reach params in accept, so
 * cancelling leaves there what SetParams stored.
 */
#include "app/verify_params_dlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "app/control_ids.h"
#include "app/dialog_units.h"
#include "app/spin_arrows.h"
#include "app/window_frame.h"
#include "base/user_interaction.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Limits the arrows only: accept does not compare a typed number with it.
constexpr std::int32_t kMostItems = 1000;

void ShowNumber(QLineEdit& box, std::int32_t value) {
    box.setText(QString::number(value));
}

}  // namespace

CVerifyParamsDlg::CVerifyParamsDlg(UserInteraction& userInteraction, QWidget* owner)
    : QDialog(owner), ui(userInteraction) {
    // A title bar without a close box: the dialog ends with OK, Cancel or Escape only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Verify Design Parameters"));

    const DialogTemplate dlg(*this, 275, 114);
    okButton = dlg.PushButton(kOkId, QStringLiteral("OK"), {218, 7, 50, 14});
    okButton->setDefault(true);
    dlg.Label(kNoId,
              QStringLiteral("The following design parameters have been found in the design file.  Please verify the "
                             "number of items in the list.  If the number is too high, there may be an error in the "
                             "design file."),
              {7, 7, 205, 28});

    // The pattern also matches an empty box, so accept still has to check that there is a number.
    const auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    const auto numberBox = [&](int id, const DluRect& rect, bool readOnly) {
        QLineEdit* box = readOnly ? dlg.ReadOnlyEditBox(id, rect) : dlg.EditBox(id, rect);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setValidator(digitsOnly);
        return box;
    };
    dlg.CentredLabel(QStringLiteral("Number of items"), {68, 40, 53, 14});
    boxes[0] = numberBox(kNumItemsId, {125, 40, 40, 14}, false);
    spin = new SpinArrows(this);
    spin->setObjectName(ControlName(kNumItemsSpinId));
    dlg.Place(*spin, {165, 40, 11, 14});  // attached to the right edge of the items box
    dlg.CentredLabel(QStringLiteral("Number of versions"), {58, 58, 63, 14});
    boxes[1] = numberBox(kNumVersionsId, {125, 58, 40, 14}, true);
    dlg.CentredLabel(QStringLiteral("Number of sets per version"), {34, 76, 88, 14});
    boxes[2] = numberBox(kNumSetsPerVersionId, {125, 76, 40, 14}, true);
    dlg.CentredLabel(QStringLiteral("Number of items per set"), {44, 94, 78, 14});
    boxes[3] = numberBox(kNumItemsPerSetId, {125, 94, 40, 14}, true);
    QPushButton* cancelButton = dlg.PushButton(kCancelId, QStringLiteral("Cancel"), {218, 24, 50, 14});

    connect(okButton, &QPushButton::clicked, this, &CVerifyParamsDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CVerifyParamsDlg::reject);
    connect(spin, &SpinArrows::Stepped, this, &CVerifyParamsDlg::StepNumItems);
    // The filter sees a key press before the edit box does.
    boxes[0]->installEventFilter(this);
    okButton->setFocus();
}

void CVerifyParamsDlg::SetParams(std::int32_t numItems, std::int32_t numVersions, std::int32_t numSetsPerVersion,
                                 std::int32_t numItemsPerSet) {
    params = DesignParams{numItems, numVersions, numSetsPerVersion, numItemsPerSet};
}

void CVerifyParamsDlg::showEvent(QShowEvent* event) {
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored; refilling the boxes then would discard what the user typed.
    if (!event->spontaneous()) {
        ShowNumber(*boxes[0], params.numItems);
        ShowNumber(*boxes[1], params.numVersions);
        ShowNumber(*boxes[2], params.numSetsPerVersion);
        ShowNumber(*boxes[3], params.numItemsPerSet);
        // The number found is the lower end, so the arrows cannot go below it. If it exceeds
        // kMostItems the range is reversed: from 1200, up gives 1199 and down stays at 1200.
        spinLower = params.numItems;
        spinUpper = kMostItems;
        spinPosition = params.numItems;
        RequestNoCloseBox(*this);
    }
    QDialog::showEvent(event);
}

void CVerifyParamsDlg::StepNumItems(bool up) {
    // The box's number becomes the position when it lies in the range; a typed number outside it does not.
    const ScannedInt typed = ScanInt(boxes[0]->text().toStdU16String());
    // With the range 12 to 1000 and the position at 12, typing 20 and stepping up shows 21,
    // whereas typing 5 and stepping up shows 13. The min and max allow for a reversed range.
    if (typed.found && typed.value >= std::min(spinLower, spinUpper) && typed.value <= std::max(spinLower, spinUpper)) {
        spinPosition = typed.value;
    }
    spinPosition = StepSpinPosition(spinPosition, spinLower, spinUpper, up);
    ShowNumber(*boxes[0], spinPosition);
}

bool CVerifyParamsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == boxes[0] && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepNumItems(key == Qt::Key_Up);
            // Handled here, so the key does not go on to the edit box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CVerifyParamsDlg::accept() {
    std::array<std::int32_t, 4> values{};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ScannedInt read = ScanInt(boxes[i]->text().toStdU16String());
        if (!read.found) {
            ui.ShowMessage(u"Please enter an integer.");
            boxes[i]->setFocus(Qt::OtherFocusReason);
            boxes[i]->selectAll();
            // Returning without QDialog::accept keeps the dialog open at the first box that has no
            // number.
            return;
        }
        values[i] = read.value;
    }
    // Assigned only once all four boxes have been read, so a failed attempt leaves params
    // unchanged.
    params = DesignParams{values[0], values[1], values[2], values[3]};
    QDialog::accept();
}

}  // namespace tallyforge
