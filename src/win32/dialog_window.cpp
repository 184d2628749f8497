/*
 * Connects a dialog object to its Windows dialog, modal or modeless, and passes the window's
 * messages to the virtual handlers. RunModal and Open hand the object's address to Windows,
 * Procedure stores it in the window at WM_INITDIALOG, and later messages find the object there.
 * The window handle is valid from WM_INITDIALOG until WM_NCDESTROY, and Finish records the outcome
 * before it ends the dialog.
 */
#include "win32/dialog_window.h"

#include <utility>

#include "files/windows_path.h"
#include "win32/dialog_template.h"

namespace tallyforge {

namespace {

const DLGTEMPLATE* AsTemplate(const std::vector<WORD>& words) {
    return reinterpret_cast<const DLGTEMPLATE*>(words.data());
}

}  // namespace

// The buffer has room for the terminator, and the resize drops it: "abc" needs 4 units, 3 are
// copied and 3 remain. A window without text gives an empty string.
std::u16string WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return FromWide(text);
}

DialogWindow::DialogWindow(const DialogResource& resource) : dialogTemplate(MakeDialogTemplate(resource)) {}

DialogWindow::DialogWindow(std::vector<WORD> madeTemplate) : dialogTemplate(std::move(madeTemplate)) {}

// The handle is still set only if the dialog has not ended. With the user data zeroed, Procedure
// ignores the remaining messages instead of calling virtual functions that are no longer there.
DialogWindow::~DialogWindow() {
    if (window != nullptr) {
        // The controls still notify while they go, and the derived parts are gone already.
        ::SetWindowLongPtrW(window, DWLP_USER, 0);
        ::DestroyWindow(window);
    }
}

// A dialog that could not be created also gives false, but leaves Outcome() empty, whereas
// Finish(false) sets it.
bool DialogWindow::RunModal(HWND owner) {
    modal = true;
    outcome.reset();
    const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), AsTemplate(dialogTemplate), owner,
                                                     Procedure, reinterpret_cast<LPARAM>(this));
    return result == IDOK;
}

HWND DialogWindow::Open(HWND owner) {
    modal = false;
    outcome.reset();
    const HWND created = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), AsTemplate(dialogTemplate), owner,
                                                      Procedure, reinterpret_cast<LPARAM>(this));
    if (created != nullptr) {
        ::ShowWindow(created, SW_SHOW);
        ::SetForegroundWindow(created);
    }
    return created;
}

// EndDialog only marks a modal dialog to close once the current handler returns, while
// DestroyWindow runs WM_NCDESTROY at once, so Handle() is already null when a modeless Finish
// returns.
void DialogWindow::Finish(bool confirmed) {
    outcome = confirmed;
    if (modal) {
        ::EndDialog(window, confirmed ? IDOK : IDCANCEL);
    } else {
        ::DestroyWindow(window);
    }
}

std::u16string DialogWindow::ItemText(int id) const {
    return WindowText(Item(id));
}

void DialogWindow::SetItemText(int id, const std::u16string& text) {
    ::SetWindowTextW(Item(id), ToWide(text).c_str());
}

INT_PTR CALLBACK DialogWindow::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<DialogWindow*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // Set before OnInitDialog, whose calls to Item and Handle depend on it.
        self->window = dialog;
        // A dialog over another has no task bar entry of its own, though its template gives it a close box.
        if (::GetWindow(dialog, GW_OWNER) != nullptr) {
            ::SetWindowLongPtrW(dialog, GWL_EXSTYLE, ::GetWindowLongPtrW(dialog, GWL_EXSTYLE) & ~WS_EX_APPWINDOW);
        }
        self->OnInitDialog();
        return FALSE;  // the focus is set
    }
    auto* self = reinterpret_cast<DialogWindow*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Some messages, such as WM_SETFONT, come before WM_INITDIALOG has stored the object.
    if (self == nullptr) {
        return FALSE;
    }
    switch (message) {
        case WM_COMMAND:
            self->OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            // A dialog procedure's return value only says whether the message was handled; the
            // answer to the control travels in DWLP_MSGRESULT.
            LRESULT result = 0;
            if (self->OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) {
                ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NCDESTROY:
            self->window = nullptr;
            return FALSE;
        default: {
            // Unlike for WM_NOTIFY, the handler's result is returned directly, as messages such as
            // WM_CTLCOLORSTATIC require.
            INT_PTR result = FALSE;
            return self->OnMessage(message, wParam, lParam, result) ? result : FALSE;
        }
    }
}

}  // namespace tallyforge
