#pragma once

// Browse's file-open dialog on Windows.

#include <windows.h>

#include "desktop/file_chooser.h"

namespace tallyforge {

// The system's standard file-open dialog: its own title, no filter, no initial file or folder, no default
// extension, the read-only box hidden, and no check that the file exists (the output path need not).
class FileOpenDialog : public FileChooser<HWND> {
public:
    std::optional<std::u16string> ChooseFile(HWND owner) override;
};

}  // namespace tallyforge
