#pragma once

// A dialog made from one of the shared templates: shown modally, as the program does, or modeless, as the
// tests drive it. Either way the same dialog procedure handles it.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/dialog_resources.h"

namespace tallyforge {

class DialogWindow {
public:
    explicit DialogWindow(const DialogResource& resource);
    // A dialog of its own template, made in memory.
    explicit DialogWindow(std::vector<WORD> madeTemplate);
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Shows the dialog modally over owner and returns once it has ended; true when confirmed.
    bool RunModal(HWND owner);
    // Creates the dialog modeless over owner and shows it; the caller's message loop drives it.
    HWND Open(HWND owner);

    // The dialog's window while it is open; nullptr before and after.
    HWND Handle() const { return window; }
    // Once ended: whether as confirmed.
    std::optional<bool> Outcome() const { return outcome; }

protected:
    // Ends the dialog, as confirmed or cancelled.
    void Finish(bool confirmed);

    HWND Item(int id) const { return ::GetDlgItem(window, id); }
    std::u16string ItemText(int id) const;
    void SetItemText(int id, const std::u16string& text);

    // WM_INITDIALOG; the focus is set here.
    virtual void OnInitDialog() = 0;
    // WM_COMMAND from a control.
    virtual void OnCommand(int id, int code) = 0;
    // WM_NOTIFY; true, with the result set, when handled.
    virtual bool OnNotify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // Any other message; true, with the procedure's result set, when handled.
    virtual bool OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR& /*result*/) {
        return false;
    }

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<WORD> dialogTemplate;
    HWND window = nullptr;
    bool modal = false;
    std::optional<bool> outcome;
};

// The text of a window as the core's 16-bit text.
std::u16string WindowText(HWND window);

}  // namespace tallyforge
