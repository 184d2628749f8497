#include "gui_actions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "files/windows_path.h"
#include "win32/dialog_window.h"

namespace tallyforge::testing {

namespace {

LPARAM KeyData(UINT virtualKey, bool release) {
    const LPARAM scanCode = static_cast<LPARAM>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    return 1 | (scanCode << 16) | (release ? static_cast<LPARAM>(0xC0000000u) : 0);
}

// Holds or releases modifier keys (VK_SHIFT, VK_CONTROL, VK_MENU) in the thread's keyboard state, their left
// keys with them.
void SetHeld(const std::vector<UINT>& modifiers, bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    for (const UINT key : modifiers) {
        const BYTE state = down ? 0x80 : 0;
        keys[key] = state;
        keys[key == VK_SHIFT ? VK_LSHIFT : key == VK_CONTROL ? VK_LCONTROL : VK_LMENU] = state;
    }
    ::SetKeyboardState(keys);
}

// The actions waiting for a message loop, each tried by the timer until it succeeds.
std::vector<std::function<bool()>>& PendingActions() {
    static std::vector<std::function<bool()>> actions;
    return actions;
}

// Each turn runs the first waiting action, in order, that succeeds; those before it keep their places. One
// action waiting for a window that a later one opens (About's box, behind a menu's entry) so waits its turn.
void CALLBACK RunPendingActions(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    auto& actions = PendingActions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Taken out while it runs: it may run a message loop, and this again from its timer.
        std::function<bool()> action = std::move(actions[i]);
        actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
        if (action()) {
            break;
        }
        actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(std::min(i, actions.size())), std::move(action));
    }
    if (PendingActions().empty()) {
        ::KillTimer(nullptr, timer);
    }
}

}  // namespace

void PumpMessages() {
    // Two rounds: a message handled may post further ones, and the window system's own may lag behind.
    for (int round = 0; round < 2; ++round) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (root != nullptr && ClassOf(root) == u"#32770" && ::IsDialogMessageW(root, &message)) {
                continue;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(round == 0 ? 10 : 0);
    }
}

void Activate(HWND dialog) {
    if (::GetActiveWindow() != dialog) {
        ::SetActiveWindow(dialog);
        PumpMessages();
    }
}

void ActivateOpened(HWND dialog) {
    // A Wine server that has just started takes the X focus, and with it Windows' activation, once its
    // desktop is up: wait, two seconds at most, until the dialog has stayed active for 50 ms.
    const ULONGLONG start = ::GetTickCount64();
    ULONGLONG activeSince = start;
    while (::GetTickCount64() - start < 2000) {
        if (::GetActiveWindow() != dialog) {
            ::SetActiveWindow(dialog);
            activeSince = ::GetTickCount64();
        }
        PumpMessages();
        if (::GetTickCount64() - activeSince >= 50) {
            break;
        }
        ::Sleep(10);
    }
}

void PressKey(HWND target, UINT virtualKey, bool shift) {
    if (shift) {
        PressKeyHolding(target, virtualKey, {VK_SHIFT});
    } else {
        PressKeyHolding(target, virtualKey, {});
    }
}

void PressKeyHolding(HWND target, UINT virtualKey, const std::vector<UINT>& modifiers) {
    SetHeld(modifiers, true);
    // With Alt held a key is a system key, as Windows sends it, and so is F10, the menu bar's key.
    const bool alt = std::find(modifiers.begin(), modifiers.end(), static_cast<UINT>(VK_MENU)) != modifiers.end() ||
                     virtualKey == VK_F10;
    ::PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    PumpMessages();
    if (::IsWindow(target)) {
        ::PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, KeyData(virtualKey, true));
        PumpMessages();
    }
    SetHeld(modifiers, false);
}

void TypeCharacters(HWND target, const std::u16string& text) {
    for (const char16_t unit : text) {
        ::PostMessageW(target, WM_CHAR, unit, 1);
        PumpMessages();
    }
}

void ClickAt(HWND window, POINT point) {
    const LPARAM where = MAKELPARAM(point.x, point.y);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PumpMessages();
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
    PumpMessages();
}

void WhenLoopRuns(std::function<bool()> action) {
    PendingActions().push_back(std::move(action));
    ::SetTimer(nullptr, 0, 20, RunPendingActions);
}

HWND FindDialog(const std::u16string& title) {
    struct Search {
        std::u16string title;
        HWND found = nullptr;
    } search{title};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(data);
            if (::IsWindowVisible(window) && ClassOf(window) == u"#32770" && WindowText(window) == wanted.title) {
                wanted.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::u16string ClassOf(HWND window) {
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(window, name, 256);
    return {name, name + length};
}

LONG StyleOf(HWND window) {
    return ::GetWindowLongW(window, GWL_STYLE);
}

std::u16string ClipboardText() {
    std::u16string text;
    if (::OpenClipboard(nullptr) == FALSE) {
        return text;
    }
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(data)); units != nullptr) {
            text = FromWide(units);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

HWND FindPopupMenu() {
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            if (::IsWindowVisible(window) && ClassOf(window) == u"#32768") {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace tallyforge::testing
