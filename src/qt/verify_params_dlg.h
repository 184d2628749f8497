#pragma once

// The Verify Design Parameters dialog: the user confirms, or raises, the number of items found in a
// version-2 design; the other three counts are shown for checking only. What it does is VerifyParams'; this
// class draws it with Qt.

#include <QDialog>

#include "desktop/verify_params.h"

namespace tallyforge {

class CVerifyParamsDlg : public QDialog, private VerifyParamsControls {
    Q_OBJECT
public:
    // The dialog's own report ("Please enter an integer.") goes through ui. The owner, normally the main
    // dialog, is the window the dialog is modal over.
    explicit CVerifyParamsDlg(UserInteraction& ui, QWidget* owner = nullptr);

    // The four counts found, shown when the dialog opens.
    void SetParams(const DesignParams& found) { behaviour.SetParams(found); }
    // The four counts; after OK, as the user left them.
    const DesignParams& GetParams() const { return behaviour.GetParams(); }

    // Reads the four boxes back; stays open, with the offending box selected, when one holds no number.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::u16string BoxText(int boxId) const override;
    void SetBoxText(int boxId, const std::u16string& text) override;
    void SelectBox(int boxId) override;
    void EndDialog(bool confirmed) override;

    VerifyParams behaviour;
};

}  // namespace tallyforge
