#include "qt/new_design_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/dialog_resources.h"
#include "qt/control_ids.h"
#include "qt/dialog_units.h"

namespace tallyforge {

namespace {

QLineEdit& Box(const QDialog& dialog, int id) {
    return *dialog.findChild<QLineEdit*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

}  // namespace

NewDesignDlg::NewDesignDlg(const DesignRequest& initial, QWidget* owner) : QDialog(owner), behaviour(*this) {
    BuildDialog(*this, NewDesignResource());
    const auto button = [this](int id) { return findChild<QPushButton*>(ControlName(id)); };
    connect(button(kOkId), &QPushButton::clicked, this, &NewDesignDlg::accept);
    connect(button(kCancelId), &QPushButton::clicked, this, &NewDesignDlg::reject);
    behaviour.SetRequest(initial);
    behaviour.Initialise();
    for (const int id : {kNewItemsId, kNewPerSetId, kNewSetsId, kNewVersionsId, kNewSeedId}) {
        connect(&Box(*this, id), &QLineEdit::textChanged, this, [this] { behaviour.Update(); });
    }
    Box(*this, kNewItemsId).selectAll();
}

void NewDesignDlg::accept() {
    behaviour.Ok();
}

std::u16string NewDesignDlg::BoxText(int boxId) const {
    return Box(*this, boxId).text().toStdU16String();
}

void NewDesignDlg::SetBoxText(int boxId, const std::u16string& text) {
    Box(*this, boxId).setText(QString::fromStdU16String(text));
}

void NewDesignDlg::SetNote(const std::u16string& text) {
    findChild<QLabel*>(ControlName(kNewNoteId))->setText(QString::fromStdU16String(text));
}

void NewDesignDlg::EnableOk(bool enabled) {
    findChild<QPushButton*>(ControlName(kOkId))->setEnabled(enabled);
}

void NewDesignDlg::EndDialog(bool confirmed) {
    done(confirmed ? Accepted : Rejected);
}

}  // namespace tallyforge
