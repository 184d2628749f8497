#pragma once

// Browse's file-open dialog, the commands' Save dialog and the default browser on Qt.

#include <QWidget>

#include "desktop/file_chooser.h"

namespace tallyforge {

// The standard file-open dialog: its default title, no filter, no initial file or folder, and no check
// that the named file exists, so that it also serves to name a task file that is still to be written. The
// standard Save dialog with the command file's type; the desktop's browser.
class FileOpenDialog : public FileChooser<QWidget*> {
public:
    std::optional<std::u16string> ChooseFile(QWidget* owner) override;
    std::optional<std::u16string> ChooseSaveFile(QWidget* owner, const std::u16string& suggested,
                                                 StudyCommand command) override;
    void OpenInBrowser(const std::u16string& path) override;
};

}  // namespace tallyforge
