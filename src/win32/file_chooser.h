#pragma once

// Browse's file-open dialog, behind an interface so that the tests can answer it.

#include <windows.h>

#include <optional>
#include <string>

namespace tallyforge {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The full path the user chose in a file-open dialog over owner; nothing when the user cancelled.
    virtual std::optional<std::u16string> ChooseFile(HWND owner) = 0;
};

// The system's standard file-open dialog: its own title, no filter, no initial file or folder, no default
// extension, the read-only box hidden, and no check that the file exists (the output path need not).
class OpenFileDialog : public FileChooser {
public:
    std::optional<std::u16string> ChooseFile(HWND owner) override;
};

}  // namespace tallyforge
