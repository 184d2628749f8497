#pragma once

// The dialogs' templates in the form the Windows dialog manager reads (DLGTEMPLATEEX), made in memory from
// the shared tables, so that Windows itself lays the dialogs out in dialog units of their own font.

#include <windows.h>

#include <vector>

#include "desktop/dialog_resources.h"

namespace tallyforge {

// The window class and the styles that a control of that kind is made with.
struct ControlStyle {
    const wchar_t* windowClass;
    DWORD style;
};
ControlStyle StyleOf(const ControlResource& control);

// The dialog's own styles: a fixed frame and a title bar in the shell's dialog font, with a close box and a
// task bar entry when the table asks for a close box.
DWORD DialogStyle(const DialogResource& dialog);
DWORD DialogExStyle(const DialogResource& dialog);

// The whole template, DWORD-aligned, for CreateDialogIndirectParamW and DialogBoxIndirectParamW.
std::vector<WORD> MakeDialogTemplate(const DialogResource& dialog);

}  // namespace tallyforge
