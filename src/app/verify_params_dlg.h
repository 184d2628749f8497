#pragma once

// The Verify Design Parameters dialog: the user confirms, or raises, the number of items found in a
// version-2 design; the other three counts are shown for checking only.

#include <QDialog>
#include <array>
#include <cstdint>

#include "base/user_interaction.h"

class QLineEdit;
class QPushButton;

namespace tallyforge {

class SpinArrows;

class CVerifyParamsDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog's own report ("Please enter an integer.") goes through ui. The owner, normally the main
    // dialog, is the window the dialog is modal over.
    explicit CVerifyParamsDlg(UserInteraction& ui, QWidget* owner = nullptr);

    void SetParams(std::int32_t numItems, std::int32_t numVersions, std::int32_t numSetsPerVersion,
                   std::int32_t numItemsPerSet);
    // The number of items as the user left it; meaningful once the dialog has closed with OK.
    std::int32_t GetNumItems() const { return params.numItems; }
    const DesignParams& GetParams() const { return params; }

    // Reads the four boxes back; stays open, with the offending box selected, when one holds no number.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StepNumItems(bool up);

    UserInteraction& ui;
    DesignParams params;
    // The spin control's range and position; the lower end is the number of items found.
    std::int32_t spinLower = 0;
    std::int32_t spinUpper = 0;
    std::int32_t spinPosition = 0;

    QPushButton* okButton = nullptr;
    std::array<QLineEdit*, 4> boxes{};  // items, versions, sets per version, items per set
    SpinArrows* spin = nullptr;
};

}  // namespace tallyforge
