#pragma once

// The Windows desktop program: the main dialog, shown modally until it closes.

#include <windows.h>

#include <string>

namespace tallyforge {

// The program file's name without its extension: the caption of every message box.
std::u16string ProgramTitle();

// Makes the common controls that the dialogs use ready; once, before the first dialog opens.
void PrepareCommonControls();

// Prepares the common controls, shows the main dialog modally and returns when it has closed.
int RunProgram();

}  // namespace tallyforge
