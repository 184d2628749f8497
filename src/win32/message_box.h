#pragma once

// Windows' message box, kept on the screen: a text with a run of characters wider than the screen (a long
// path) is broken inside the run, where the box would otherwise grow past the screen's edges. Only the drawing
// is broken: the text the box holds is the text given.

#include <windows.h>

#include <string>

namespace tallyforge {

// As MessageBoxW; returns the button pressed.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

}  // namespace tallyforge
