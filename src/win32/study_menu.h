#pragma once

// The study commands in the main dialog's menus: after a separator in its system menu, in the context menu
// of its background, and under their keyboard shortcuts, which each menu entry shows after a tab. The
// shortcuts work without a menu through an accelerator table, translated while the dialog's message loop
// hands a message to the dialog manager.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/study_commands.h"

namespace tallyforge {

// One command as the menus show it.
struct StudyMenuItem {
    StudyCommand command;
    UINT id;               // below 0xF000 and with the low four bits zero, as WM_SYSCOMMAND needs
    std::u16string label;  // the entry's text, a tab and the shortcut's text
    std::optional<ACCEL> shortcut;
};

// The commands in menu order (kStudyCommands).
std::vector<StudyMenuItem> StudyMenuItems();
// The command of a menu id, WM_SYSCOMMAND's low four bits ignored; nothing for any other id.
std::optional<StudyCommand> StudyCommandOfId(WPARAM id);

// Adds a separator and the commands to the end of the window's system menu; About has a separator of its own
// before it, in every menu.
void AddStudyCommandsToSystemMenu(HWND window);
// Shows the commands in a context menu at a point of the screen; the command chosen, nothing when the menu
// is dismissed.
std::optional<StudyCommand> TrackStudyMenu(HWND owner, POINT at);
// Where the context menu opens for the keyboard (the Menu key, Shift+F10): under the control with the focus,
// or at the client area's top left corner when the focus is on none of the dialog's controls.
POINT KeyboardMenuPoint(HWND dialog);

// While this lives, the commands' shortcuts work in the dialog: each key that reaches the dialog manager
// for it or one of its controls, while it takes input, is looked up in an accelerator table, and a match
// reaches the dialog as WM_SYSCOMMAND with the command's menu id (the entries are in its system menu). The
// Menu key opens the context menu of the control with the focus, as Shift+F10 does.
class StudyShortcuts {
public:
    explicit StudyShortcuts(HWND dialog);
    ~StudyShortcuts();
    StudyShortcuts(const StudyShortcuts&) = delete;
    StudyShortcuts& operator=(const StudyShortcuts&) = delete;

private:
    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam);

    HWND dialog;
    HACCEL table = nullptr;
    HHOOK hook = nullptr;
};

}  // namespace tallyforge
