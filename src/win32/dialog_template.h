#pragma once

// The dialogs' templates in the form the Windows dialog manager reads (DLGTEMPLATEEX), made in memory from
// the shared tables, so that Windows itself lays the dialogs out in dialog units of their own font.

#include <windows.h>

#include <vector>

#include "desktop/dialog_resources.h"

namespace tallyforge {

// The whole template, DWORD-aligned, for CreateDialogIndirectParamW and DialogBoxIndirectParamW.
std::vector<WORD> MakeDialogTemplate(const DialogResource& dialog);

}  // namespace tallyforge
