// The study commands in the Windows main dialog's menus: after a separator at the end of its system menu, in
// the context menu of its background for the mouse and the keyboard, each entry with its shortcut after a
// tab, and the shortcuts working inside the dialog's own modal loop, where the program runs it.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "files/windows_path.h"
#include "gui_actions.h"
#include "testing/recording_ui.h"
#include "win32/converter_app.h"
#include "win32/converter_dlg.h"
#include "win32/dialog_window.h"
#include "win32/study_menu.h"

namespace tallyforge::testing {
namespace {

// The entries' texts before their shortcuts, in order, as a user reads them (U+2026 is the ellipsis).
const std::u16string kEntries[] = {
    u"New Design\u2026",       u"Check Study\u2026",      u"Scores Report\u2026",   u"Individual Scores (HB)\u2026",
    u"Export Long Data\u2026", u"Analysis Options\u2026", u"About Tallyforge\u2026"};

struct MenuEntry {
    UINT id = 0;
    std::u16string text;  // empty for a separator
};

std::vector<MenuEntry> Entries(HMENU menu) {
    std::vector<MenuEntry> entries;
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        const int length = ::GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
        entries.push_back(
            {::GetMenuItemID(menu, position), FromWide(std::wstring_view(text, static_cast<std::size_t>(length)))});
    }
    return entries;
}

// The commands on the study, a separator and About. Each entry: its text, a tab and a shortcut's text; its id
// one a WM_SYSCOMMAND can carry, and its own.
void ExpectStudyEntries(std::vector<MenuEntry> entries) {
    ASSERT_EQ(entries.size(), std::size(kEntries) + 1);
    const std::size_t separator = std::size(kEntries) - 1;  // before About, the last
    EXPECT_EQ(entries[separator].id, 0u);
    EXPECT_EQ(entries[separator].text, u"");
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(separator));
    std::set<UINT> ids;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::u16string& text = entries[i].text;
        const std::size_t tab = text.find(u'\t');
        EXPECT_EQ(text.substr(0, tab), kEntries[i]);
        EXPECT_NE(tab, std::u16string::npos) << "no shortcut shown for " << i;
        EXPECT_GT(text.size(), tab + 1) << i;
        EXPECT_LT(entries[i].id, 0xF000u) << i;
        EXPECT_EQ(entries[i].id & 0xFu, 0u) << i;
        ids.insert(entries[i].id);
    }
    EXPECT_EQ(ids.size(), entries.size());
}

bool Has(const std::vector<MenuEntry>& entries, UINT id) {
    return std::any_of(entries.begin(), entries.end(), [id](const MenuEntry& entry) { return entry.id == id; });
}

class StudyMenus : public ::testing::Test {
protected:
    StudyMenus() : dialog(ui, noFiles) { PrepareCommonControls(); }

    RecordingUi ui;
    NoFiles noFiles;
    CConverterDlg dialog;
};

TEST_F(StudyMenus, SystemMenuEndsWithASeparatorAndTheCommands) {
    const HWND window = dialog.Open(nullptr);
    ActivateOpened(window);
    const std::vector<MenuEntry> all = Entries(::GetSystemMenu(window, FALSE));
    ASSERT_GT(all.size(), std::size(kEntries) + 2);
    const auto ours = all.end() - static_cast<std::ptrdiff_t>(std::size(kEntries) + 1);
    EXPECT_EQ((ours - 1)->text, u"");  // the separator
    EXPECT_EQ((ours - 1)->id, 0u);
    ExpectStudyEntries({ours, all.end()});
    // The system's own entries stay, Close among them.
    EXPECT_NE(::GetMenuState(::GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// Right-click on the background, and the Menu key or Shift+F10 on a button, show the commands, the keyboard's
// under the control with the focus. A right-click on the title bar shows the system menu, and the Menu key in
// an edit box the box's own menu, as everywhere.
TEST_F(StudyMenus, ContextMenuShowsTheCommandsOnTheBackgroundAndForTheKeyboard) {
    const HWND window = dialog.Open(nullptr);
    ActivateOpened(window);
    const HWND build = ::GetDlgItem(window, kBuildId);
    const HWND designPath = ::GetDlgItem(window, kDesignPathId);
    RECT buildFrame{};
    ::GetWindowRect(build, &buildFrame);
    const POINT underBuild{buildFrame.left, buildFrame.bottom};
    POINT background{3, 3};  // the client area's margin, outside every control
    ::ClientToScreen(window, &background);
    RECT frame{};
    ::GetWindowRect(window, &frame);
    const POINT titleBar{(frame.left + frame.right) / 2, frame.top + ::GetSystemMetrics(SM_CYFRAME) + 2};

    const auto rightClick = [window] {
        ::PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
        ::PostMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
    };
    const auto menuKey = [](HWND focus) {
        return [focus] {
            ::SetFocus(focus);
            ::PostMessageW(focus, WM_KEYDOWN, VK_APPS, 1);
            ::PostMessageW(focus, WM_KEYUP, VK_APPS, static_cast<LPARAM>(0xC0000001u));
        };
    };
    // A quick press: the release comes while the menu is open, which takes it.
    const auto shiftF10 = [build] {
        ::SetFocus(build);
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        ::SetKeyboardState(keys);
        ::PostMessageW(build, WM_SYSKEYDOWN, VK_F10, 1);
        ::PostMessageW(build, WM_SYSKEYUP, VK_F10, static_cast<LPARAM>(0xC0000001u));
    };
    const auto titleBarClick = [window, titleBar] {
        // As the frame's right-click hands it on, with the point on the screen.
        ::PostMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(titleBar.x, titleBar.y));
    };

    enum class Shown { Ours, SystemMenu, EditMenu };
    struct Case {
        const char* what;
        std::function<void()> open;
        Shown shown;
        POINT at;  // where ours opens
    };
    const Case cases[] = {
        {"right-click on the background", rightClick, Shown::Ours, background},
        {"Menu key on Build", menuKey(build), Shown::Ours, underBuild},
        {"Shift+F10 on Build", shiftF10, Shown::Ours, underBuild},
        {"right-click on the title bar", titleBarClick, Shown::SystemMenu, {}},
        {"Menu key in a path box", menuKey(designPath), Shown::EditMenu, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Activate(window);
        std::vector<MenuEntry> shown;
        RECT menuFrame{};
        WhenLoopRuns([&] {
            const HWND popup = FindPopupMenu();
            if (popup == nullptr) {
                return false;
            }
            // The menu is gone once it closes.
            shown = Entries(reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)));
            ::GetWindowRect(popup, &menuFrame);
            ::EndMenu();
            return true;
        });
        c.open();
        PumpMessages();
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
        ::SetKeyboardState(keys);
        ASSERT_FALSE(shown.empty());
        switch (c.shown) {
            case Shown::Ours:
                ExpectStudyEntries(shown);
                EXPECT_EQ(menuFrame.left, c.at.x);
                EXPECT_EQ(menuFrame.top, c.at.y);
                break;
            case Shown::SystemMenu:
                EXPECT_TRUE(Has(shown, SC_CLOSE));
                break;
            case Shown::EditMenu:
                EXPECT_TRUE(Has(shown, WM_PASTE));
                break;
        }
    }
}

// The program runs the dialog with DialogBox, whose loop is Windows' own: a shortcut pressed there, on
// whatever control has the focus, runs its command. About's opens the About box over the dialog, New Design's
// and Analysis Options' their dialogs, which need no study; none has a task bar entry of its own.
TEST_F(StudyMenus, ShortcutWorksInTheDialogsModalLoop) {
    struct Case {
        StudyCommand command;
        std::u16string opens;  // the title of the window over the dialog
    };
    const Case cases[] = {{StudyCommand::About, u"About Tallyforge"},
                          {StudyCommand::NewDesign, u"New Design"},
                          {StudyCommand::AnalysisOptions, u"Analysis Options"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "the window " << ToUtf8(c.opens));
        std::optional<ACCEL> shortcut;
        for (const StudyMenuItem& item : StudyMenuItems()) {
            if (item.command == c.command) {
                shortcut = item.shortcut;
            }
        }
        ASSERT_TRUE(shortcut.has_value());
        std::vector<UINT> held;
        for (const auto& [flag, key] :
             {std::pair<BYTE, UINT>{FCONTROL, VK_CONTROL}, {FSHIFT, VK_SHIFT}, {FALT, VK_MENU}}) {
            if ((shortcut->fVirt & flag) != 0) {
                held.push_back(key);
            }
        }

        bool seen = false;
        HWND owner = nullptr;
        HWND mainWindow = nullptr;
        bool taskBarEntry = true;
        WhenLoopRuns([&] {
            const HWND window = FindDialog(u"Quillmere Software Tallyforge");
            if (window == nullptr) {
                return false;
            }
            mainWindow = window;
            ActivateOpened(window);
            const HWND path = ::GetDlgItem(window, kDesignPathId);
            ::SetFocus(path);
            WhenLoopRuns([&] {
                const HWND opened = FindDialog(c.opens);
                if (opened == nullptr) {
                    return false;
                }
                seen = true;
                owner = ::GetWindow(opened, GW_OWNER);
                taskBarEntry = (::GetWindowLongW(opened, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
                ::PostMessageW(opened, WM_COMMAND,
                               MAKEWPARAM(c.command == StudyCommand::About ? IDOK : IDCANCEL, BN_CLICKED), 0);
                return true;
            });
            PressKeyHolding(path, shortcut->key, held);
            ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        });
        dialog.RunModal(nullptr);
        EXPECT_TRUE(seen);
        EXPECT_EQ(owner, mainWindow);
        EXPECT_FALSE(taskBarEntry);  // the main dialog's is the program's one
    }
}

}  // namespace
}  // namespace tallyforge::testing
