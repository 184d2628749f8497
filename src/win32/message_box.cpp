#include "win32/message_box.h"

#include <algorithm>

namespace tallyforge {

namespace {

RECT RectIn(HWND parent, HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int Width(const RECT& rect) {
    return rect.right - rect.left;
}

int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// The box's text: its static control that shows text rather than the icon.
HWND TextControl(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        ::GetClassNameW(child, name, 16);
        if (::lstrcmpiW(name, L"Static") == 0 && (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON &&
            ::GetWindowTextLengthW(child) > 0) {
            return child;
        }
    }
    return nullptr;
}

// The size of the control's text laid out in lines of at most width pixels, as the control draws it with
// these styles: a run too long for a line is broken inside only under SS_EDITCONTROL.
SIZE TextSize(HWND control, LONG style, int width) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if ((style & SS_NOPREFIX) != 0) {
        format |= DT_NOPREFIX;
    }
    if ((style & SS_EDITCONTROL) != 0) {
        format |= DT_EDITCONTROL;
    }
    const HDC dc = ::GetDC(control);
    const HGDIOBJ font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT rect{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    ::SelectObject(dc, font);
    ::ReleaseDC(control, dc);
    return {rect.right, rect.bottom};
}

// Once the box has laid itself out: when its text does not fit the screen's width, or its own control, the
// text is broken inside its runs as well, at three quarters of the screen's width, and the box is laid out
// around it again, on the screen.
void FitOnScreen(HWND box) {
    const HWND text = TextControl(box);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (text == nullptr || !::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const RECT work = monitor.rcWork;
    RECT frame{};
    ::GetWindowRect(box, &frame);
    const RECT textRect = RectIn(box, text);
    const LONG style = ::GetWindowLongW(text, GWL_STYLE);
    if (Width(frame) <= Width(work) && TextSize(text, style, Width(textRect)).cx <= Width(textRect)) {
        return;
    }

    // The controls below the text (the buttons), centred under it; the rest (the icon) beside it.
    int leftmost = Width(textRect);
    int margin = textRect.left;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT rect = RectIn(box, child);
        margin = std::min<int>(margin, rect.left);
        if (child != text && rect.top >= textRect.bottom) {
            leftmost = std::min<int>(leftmost, rect.left);
        }
    }
    const int besideText = Width(frame) - Width(textRect);
    // Narrower, but never so narrow that the buttons would leave the box.
    const int narrowest = Width(textRect) - 2 * std::max(0, leftmost - margin);
    const int width = std::max({Width(work) * 3 / 4 - besideText, narrowest, 1});
    const LONG wrapping = style | SS_EDITCONTROL;
    const SIZE wrapped = TextSize(text, wrapping, std::min<int>(width, Width(textRect)));
    const int dx = wrapped.cx - Width(textRect);
    const int dy = std::max<int>(0, wrapped.cy - Height(textRect));

    ::SetWindowLongW(text, GWL_STYLE, wrapping);
    ::SetWindowPos(text, nullptr, 0, 0, wrapped.cx, Height(textRect) + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT rect = RectIn(box, child);
        if (child != text && rect.top >= textRect.bottom) {
            ::SetWindowPos(child, nullptr, rect.left + dx / 2, rect.top + dy, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Centred where it was, and inside the screen's work area.
    const int boxWidth = Width(frame) + dx;
    const int boxHeight = Height(frame) + dy;
    const int left = (frame.left + frame.right - boxWidth) / 2;
    const int top = (frame.top + frame.bottom - boxHeight) / 2;
    ::SetWindowPos(box, nullptr, std::clamp<int>(left, work.left, std::max<int>(work.left, work.right - boxWidth)),
                   std::clamp<int>(top, work.top, std::max<int>(work.top, work.bottom - boxHeight)), boxWidth,
                   boxHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sees the box's WM_INITDIALOG once the box has handled it, before it is shown.
LRESULT CALLBACK AfterWindowProcedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto& message = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (message.message == WM_INITDIALOG) {
            FitOnScreen(message.hwnd);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    // Only this thread's windows, and only while the box is open: the one dialog that starts meanwhile.
    const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProcedure, nullptr, ::GetCurrentThreadId());
    const int pressed = ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    if (hook != nullptr) {
        ::UnhookWindowsHookEx(hook);
    }
    return pressed;
}

}  // namespace tallyforge
