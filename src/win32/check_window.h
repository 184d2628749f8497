#pragma once

// The check's result in a window of its own, modal over the main dialog: the errors, warnings and hints in a
// list (severity, line, respondent, set, kind, message), the chosen row's message in full under it, the
// summary, and buttons to copy the whole check as text, to save it, and to close. The window can be resized; the list
// takes the room.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/study_commands.h"
#include "win32/dialog_window.h"

namespace tallyforge {

class CheckWindow : public DialogWindow {
public:
    // The ids of its controls; Close is IDCANCEL, so that Escape and the close box close it too.
    static constexpr int kListId = 100;
    static constexpr int kSummaryId = 101;
    static constexpr int kCopyId = 102;
    static constexpr int kSaveId = 103;
    static constexpr int kCloseId = IDCANCEL;
    static constexpr int kMessageId = 104;

    // save: what Save does, given the window as the owner of its dialogs. Both outlive the window.
    CheckWindow(const CheckListing& listing, std::function<void(HWND window)> save);
    CheckWindow(const CheckWindow&) = delete;
    CheckWindow& operator=(const CheckWindow&) = delete;

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    // Places the controls in a client area of that size in pixels.
    void Layout(int width, int height) const;
    // The smallest size of the whole window, in pixels.
    POINT MinimumSize() const;
    void FillList() const;
    // The message of the row at that index in full under the list; empty for none.
    void ShowMessageOf(int row) const;
    void CopyText() const;

    const CheckListing& listing;
    std::function<void(HWND window)> save;
};

// A row's texts in the list's columns (messages::kCheckColumns); absent numbers are empty.
std::vector<std::u16string> CheckRowTexts(const CheckListingRow& row);

// The text with each line ending in CR LF, as Windows' clipboard and its text files expect; line ends
// already CR LF stay as they are.
std::wstring WithWindowsLineEnds(std::u16string_view text);

}  // namespace tallyforge
