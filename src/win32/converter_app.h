#pragma once

// The application object of the Windows program: prepares the common controls, shows the main dialog
// modally and ends the program when the dialog closes.

#include <windows.h>

#include <string>

namespace tallyforge {

class CConverterApp {
public:
    // Prepares the common controls.
    CConverterApp();

    // Shows the main dialog until it closes, by whatever way; the program's exit status.
    int Run();

    // The caption of every message box: the program file's name without its extension.
    static std::u16string ApplicationTitle();
};

// Makes the common controls that the dialogs use ready; before the first dialog opens.
void PrepareCommonControls();

}  // namespace tallyforge
