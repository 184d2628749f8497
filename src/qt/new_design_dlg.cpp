/*
 * Connects the Qt widgets of the New Design dialog to the behaviour object, which holds the
 * request. Edits and OK go into behaviour, and it answers through the overrides that read and
 * write boxes, set the note, enable OK and end the dialog.
 */
#include "qt/new_design_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/dialog_resources.h"
#include "qt/control_ids.h"
#include "qt/dialog_units.h"

namespace tallyforge {

NewDesignDlg::NewDesignDlg(const DesignRequest& initial, QWidget* owner) : QDialog(owner), behaviour(*this) {
    BuildDialog(*this, NewDesignResource());
    connect(&Child<QPushButton>(*this, kOkId), &QPushButton::clicked, this, &NewDesignDlg::accept);
    connect(&Child<QPushButton>(*this, kCancelId), &QPushButton::clicked, this, &NewDesignDlg::reject);
    behaviour.SetRequest(initial);
    behaviour.Initialise();
    // textChanged also fires for setText, so these connections come after Initialise: text written
    // during it does not run Update on half-filled boxes.
    for (const int id : {kNewItemsId, kNewPerSetId, kNewSetsId, kNewVersionsId, kNewSeedId}) {
        connect(&Child<QLineEdit>(*this, id), &QLineEdit::textChanged, this, [this] { behaviour.Update(); });
    }
    Child<QLineEdit>(*this, kNewItemsId).selectAll();
}

void NewDesignDlg::accept() {
    behaviour.Ok();
}

std::u16string NewDesignDlg::BoxText(int boxId) const {
    return Child<QLineEdit>(*this, boxId).text().toStdU16String();
}

void NewDesignDlg::SetBoxText(int boxId, const std::u16string& text) {
    Child<QLineEdit>(*this, boxId).setText(QString::fromStdU16String(text));
}

void NewDesignDlg::SetNote(const std::u16string& text) {
    Child<QLabel>(*this, kNewNoteId).setText(QString::fromStdU16String(text));
}

void NewDesignDlg::EnableOk(bool enabled) {
    Child<QPushButton>(*this, kOkId).setEnabled(enabled);
}

// Calls done directly, because accept is overridden to call behaviour.Ok and would lead back into
// it.
void NewDesignDlg::EndDialog(bool confirmed) {
    done(confirmed ? Accepted : Rejected);
}

}  // namespace tallyforge
