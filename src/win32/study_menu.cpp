#include "win32/study_menu.h"

#include <utility>
#include <vector>

#include "files/windows_path.h"

namespace tallyforge {

namespace {

// The window property that holds a dialog's accelerator table for the message filter.
constexpr wchar_t kShortcutsProperty[] = L"Tallyforge.StudyShortcuts";

constexpr UINT kFirstMenuId = 0x0100;  // below the controls' ids, 1000 and up
constexpr UINT kMenuIdStep = 0x10;

}  // namespace

std::vector<StudyMenuItem> StudyMenuItems() {
    std::vector<StudyMenuItem> items;
    UINT id = kFirstMenuId;
    for (const StudyCommandEntry& entry : kStudyCommands) {
        StudyMenuItem item{entry.command, id, std::u16string(entry.text), std::nullopt};
        item.label += u'\t';
        item.label += entry.shortcut;
        // A letter key's code is its capital's.
        const char16_t capital =
            entry.letter >= u'a' && entry.letter <= u'z' ? entry.letter - u'a' + u'A' : entry.letter;
        const WORD key = capital != 0 ? static_cast<WORD>(capital) : static_cast<WORD>(VK_F1 + entry.functionKey - 1);
        const BYTE modifiers = entry.letter != 0 ? FCONTROL : 0;
        item.shortcut = ACCEL{static_cast<BYTE>(FVIRTKEY | modifiers), key, static_cast<WORD>(id)};
        items.push_back(std::move(item));
        id += kMenuIdStep;
    }
    return items;
}

namespace {

// The commands on the study, then About after a separator of its own, as in the Qt program's menu.
void AppendItems(HMENU menu) {
    for (const StudyMenuItem& item : StudyMenuItems()) {
        if (item.command == StudyCommand::About) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        }
        ::AppendMenuW(menu, MF_STRING, item.id, ToWide(item.label).c_str());
    }
}

}  // namespace

std::optional<StudyCommand> StudyCommandOfId(WPARAM id) {
    for (const StudyMenuItem& item : StudyMenuItems()) {
        if (item.id == (id & 0xFFF0)) {
            return item.command;
        }
    }
    return std::nullopt;
}

void AddStudyCommandsToSystemMenu(HWND window) {
    const HMENU menu = ::GetSystemMenu(window, FALSE);
    if (menu == nullptr) {
        return;
    }
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendItems(menu);
}

std::optional<StudyCommand> TrackStudyMenu(HWND owner, POINT at) {
    const HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr) {
        return std::nullopt;
    }
    AppendItems(menu);
    const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON |
                       (::GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    const auto chosen = static_cast<WPARAM>(::TrackPopupMenuEx(menu, flags, at.x, at.y, owner, nullptr));
    ::DestroyMenu(menu);
    return chosen != 0 ? StudyCommandOfId(chosen) : std::nullopt;
}

POINT KeyboardMenuPoint(HWND dialog) {
    const HWND focus = ::GetFocus();
    RECT area{};
    if (focus != nullptr && ::IsChild(dialog, focus)) {
        ::GetWindowRect(focus, &area);
        return {area.left, area.bottom};
    }
    POINT corner{0, 0};
    ::ClientToScreen(dialog, &corner);
    return corner;
}

StudyShortcuts::StudyShortcuts(HWND window) : dialog(window) {
    std::vector<ACCEL> keys;
    for (const StudyMenuItem& item : StudyMenuItems()) {
        if (item.shortcut) {
            keys.push_back(*item.shortcut);
        }
    }
    table = ::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    if (table == nullptr) {
        return;
    }
    ::SetPropW(dialog, kShortcutsProperty, table);
    // The dialog manager hands every message of the dialog's loop to the thread's message filters first,
    // DialogBox's own loop as much as any that calls IsDialogMessage.
    hook = ::SetWindowsHookExW(WH_MSGFILTER, Filter, nullptr, ::GetCurrentThreadId());
}

StudyShortcuts::~StudyShortcuts() {
    if (hook != nullptr) {
        ::UnhookWindowsHookEx(hook);
    }
    if (table != nullptr) {
        if (::IsWindow(dialog) != FALSE) {
            ::RemovePropW(dialog, kShortcutsProperty);
        }
        ::DestroyAcceleratorTable(table);
    }
}

LRESULT CALLBACK StudyShortcuts::Filter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX) {
        auto* message = reinterpret_cast<MSG*>(lParam);
        const HWND root = message->hwnd != nullptr ? ::GetAncestor(message->hwnd, GA_ROOT) : nullptr;
        const auto table = root != nullptr ? static_cast<HACCEL>(::GetPropW(root, kShortcutsProperty)) : nullptr;
        // A disabled dialog has a box or window open over it, which takes the keys.
        if (table != nullptr && ::IsWindowEnabled(root) != FALSE) {
            if (::TranslateAcceleratorW(root, table, message) != 0) {
                return TRUE;
            }
            // The Menu key asks the control with the focus for its context menu, which a button hands on to
            // the dialog; Wine's window procedures leave the key alone.
            if ((message->message == WM_KEYDOWN || message->message == WM_KEYUP) && message->wParam == VK_APPS) {
                if (message->message == WM_KEYDOWN) {
                    ::SendMessageW(message->hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(message->hwnd),
                                   MAKELPARAM(-1, -1));
                }
                return TRUE;
            }
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace tallyforge
