#pragma once

// The Windows program's file dialogs and browser: Browse's file-open dialog, the study commands' Save dialog,
// and the shell that opens a written report.

#include <windows.h>

#include "desktop/file_chooser.h"

namespace tallyforge {

class FileOpenDialog : public FileChooser<HWND> {
public:
    // The system's standard file-open dialog: its own title, no filter, no initial file or folder, no default
    // extension, the read-only box hidden, and no check that the file exists (the output path need not).
    std::optional<std::u16string> ChooseFile(HWND owner) override;
    // The same kind of dialog for saving: it starts at the suggested folder and name, offers the type of file
    // the command writes, adds its extension to a name typed without one, and asks before it replaces a file.
    std::optional<std::u16string> ChooseSaveFile(HWND owner, const std::u16string& suggested,
                                                 StudyCommand command) override;
    // The shell's "open" verb: the program the user has chosen for the file's type, normally the browser.
    void OpenInBrowser(const std::u16string& path) override;
};

}  // namespace tallyforge
