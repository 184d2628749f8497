#pragma once

// How Browse asks the user for a file; the dialog receives it explicitly, so tests can answer for the user.

#include <QString>
#include <optional>

class QWidget;

namespace tallyforge {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The full path of the file the user named, or nothing when the user cancelled.
    virtual std::optional<QString> ChooseFile(QWidget* owner) = 0;
};

// The standard file-open dialog: its default title, no filter, no initial file or folder, and no check
// that the named file exists, so that it also serves to name a task file that is still to be written.
class QtFileChooser : public FileChooser {
public:
    std::optional<QString> ChooseFile(QWidget* owner) override;
};

}  // namespace tallyforge
