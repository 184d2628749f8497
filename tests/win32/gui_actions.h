#pragma once

// What the Windows dialog tests do as the user would: keys and characters posted to the focused control and
// dispatched through the dialog manager, as a message loop does, and the windows a modal box opens.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/file_chooser.h"

namespace tallyforge::testing {

// Dispatches every message waiting, each through the dialog manager of the dialog it is for.
void PumpMessages();

// Makes the dialog the active window, as a click on its title bar does; its focus comes back to the control
// that had it. With no window manager on the virtual screen, the X server's focus may have moved away.
void Activate(HWND dialog);
// As Activate, for a dialog just opened, once its activation holds.
void ActivateOpened(HWND dialog);

// A key pressed and released on a window, with Shift held when asked. The key goes to that window, as to the
// one with the keyboard focus: with no window manager the X server's focus, and with it Windows', may move
// away from a test's window at any time.
void PressKey(HWND target, UINT virtualKey, bool shift = false);
// As PressKey, with modifier keys held (VK_SHIFT, VK_CONTROL, VK_MENU).
void PressKeyHolding(HWND target, UINT virtualKey, const std::vector<UINT>& modifiers);
// Characters typed on a window.
void TypeCharacters(HWND target, const std::u16string& text);
// A click with the left mouse button at a point of the window's client area.
void ClickAt(HWND window, POINT point);

// Runs action on the next turn of whatever message loop runs, typically that of a modal box or dialog that
// the code under test opens, and keeps trying each 20 ms until it returns true. Of the actions waiting, each
// turn runs the first that succeeds.
void WhenLoopRuns(std::function<bool()> action);
// A visible dialog of this thread (a message box is one) with that title; nullptr when there is none.
HWND FindDialog(const std::u16string& title);

// Browse's file-open dialog and the Save dialog, always cancelled, and a browser that opens nothing: for the
// tests that never browse.
class NoFiles : public FileChooser<HWND> {
public:
    std::optional<std::u16string> ChooseFile(HWND /*owner*/) override { return std::nullopt; }
    std::optional<std::u16string> ChooseSaveFile(HWND /*owner*/, const std::u16string& /*suggested*/,
                                                 StudyCommand /*command*/) override {
        return std::nullopt;
    }
    void OpenInBrowser(const std::u16string& /*path*/) override {}
};

std::u16string ClassOf(HWND window);
LONG StyleOf(HWND window);

// The clipboard's text; empty when it holds none.
std::u16string ClipboardText();
// A popup menu that this thread shows; nullptr when there is none.
HWND FindPopupMenu();

}  // namespace tallyforge::testing
