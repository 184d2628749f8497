#pragma once

// The New Design dialog: the five numbers of a design, with a note that follows them as they are typed. What it
// does is NewDesign's; this class draws it with Qt.

#include <QDialog>

#include "desktop/new_design.h"

namespace tallyforge {

class NewDesignDlg : public QDialog, private NewDesignControls {
    Q_OBJECT
public:
    // The owner, normally the main dialog, is the window the dialog is modal over.
    explicit NewDesignDlg(const DesignRequest& initial, QWidget* owner = nullptr);

    // The numbers; after OK, as the user left them.
    const DesignRequest& GetRequest() const { return behaviour.GetRequest(); }

    // Ends the dialog only for numbers that make a design.
    void accept() override;

private:
    std::u16string BoxText(int boxId) const override;
    void SetBoxText(int boxId, const std::u16string& text) override;
    void SetNote(const std::u16string& text) override;
    void EnableOk(bool enabled) override;
    void EndDialog(bool confirmed) override;

    NewDesign behaviour;
};

}  // namespace tallyforge
