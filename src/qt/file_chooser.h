#pragma once

// Browse's file-open dialog on Qt.

#include <QWidget>

#include "desktop/file_chooser.h"

namespace tallyforge {

// The standard file-open dialog: its default title, no filter, no initial file or folder, and no check
// that the named file exists, so that it also serves to name a task file that is still to be written.
class FileOpenDialog : public FileChooser<QWidget*> {
public:
    std::optional<std::u16string> ChooseFile(QWidget* owner) override;
};

}  // namespace tallyforge
