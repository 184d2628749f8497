#pragma once

// Helpers for driving the dialogs: a scripted file chooser, a look-up of controls by their ids, and a way
// to act inside a modal dialog or message box once it has opened.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "qt/control_ids.h"
#include "qt/file_chooser.h"

namespace tallyforge::testing {

class FakeFileChooser : public FileChooser<QWidget*> {
public:
    std::optional<std::u16string> ChooseFile(QWidget* owner) override;
    std::optional<std::u16string> ChooseSaveFile(QWidget* owner, const std::u16string& suggested,
                                                 StudyCommand command) override;
    // Records the path and opens nothing.
    void OpenInBrowser(const std::u16string& path) override;

    // The answer to every call: a path, or nothing for a cancelled dialog.
    std::optional<std::u16string> answer;
    std::vector<QWidget*> owners;  // one entry per call
    // The same for the Save dialog: its answer, and per call its owner and the path it started at.
    std::optional<std::u16string> saveAnswer;
    std::vector<QWidget*> saveOwners;
    std::vector<std::u16string> saveSuggestions;
    std::vector<std::u16string> opened;  // in the browser
};

// The control with that id (control_ids.h) and type; fails the test when there is none.
template <typename Control>
Control& FindControl(const QWidget& dialog, int id) {
    auto* control = dialog.findChild<Control*>(ControlName(id));
    if (control == nullptr) {
        throw std::logic_error("no control " + std::to_string(id));
    }
    return *control;
}

// Runs act on the next modal window to open, once it is shown, from inside its own event loop. Call it
// before the action that opens the window.
void WhenModalOpens(std::function<void(QWidget& modal)> act);

}  // namespace tallyforge::testing
