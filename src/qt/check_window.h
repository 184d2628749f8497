#pragma once

// The check's window: every error, hint and warning in a list, the chosen one's message in full below it, the
// summary, and Copy, Save and Close.
// Resizable; the list takes what the window grows by.

#include <QDialog>
#include <functional>

#include "desktop/study_commands.h"

namespace tallyforge {

class CheckWindow : public QDialog {
    Q_OBJECT
public:
    // save runs the Save button's dialog and writing; the listing outlives the window.
    CheckWindow(const CheckListing& listing, std::function<void()> save, QWidget* parent);

    // The object names by which the tests find the parts.
    static constexpr char kListName[] = "checkList";
    static constexpr char kDetailName[] = "checkDetail";
    static constexpr char kSummaryName[] = "checkSummary";
    static constexpr char kCopyName[] = "checkCopy";
    static constexpr char kSaveName[] = "checkSave";
    static constexpr char kCloseName[] = "checkClose";
};

}  // namespace tallyforge
