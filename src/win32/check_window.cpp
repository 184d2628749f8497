/*
 * Shows the result of a study check in a resizable dialog: a list of rows, the chosen row's
 * message in full, a summary, and buttons to copy, save or close. The template creates the
 * controls without positions; OnInitDialog fills them and then calls Layout, which runs again on
 * each WM_SIZE. A newly selected row reaches ShowMessageOf through OnNotify. Copying puts the
 * listing's text on the clipboard, while saving is left to the function given to the constructor.
 */
#include "win32/check_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/messages.h"
#include "files/windows_path.h"
#include "win32/dialog_template.h"

namespace tallyforge {

namespace {

// The window as first shown, and the smallest it may become, in dialog units.
constexpr int kWidth = 440;
constexpr int kHeight = 240;
constexpr int kMinimumWidth = 240;
// These are client sizes; MinimumSize adds the frame. Even with six summary lines the list keeps
// some height: the buttons start at 120 - 7 - 14 = 99, the summary at 99 - 4 - 50 = 45, the
// message at 45 - 4 - 26 = 15, which leaves 15 - 4 - 7 = 4 units.
constexpr int kMinimumHeight = 120;
// The margins, the buttons and the gap between controls, in dialog units, as in the main dialog.
constexpr int kMargin = 7;
constexpr int kGap = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
// A vertical dialog unit is an eighth of the font's height, so 8 units are one line of text.
constexpr int kSummaryLineHeight = 8;
constexpr int kMostSummaryLines = 6;  // a longer summary scrolls
constexpr int kMessageLines = 3;      // the chosen row's message in full

// The columns of messages::kCheckColumns: their widths in dialog units (the last takes what the others leave)
// and alignments, the numbers to the right.
struct Column {
    int width;
    int format;
};

constexpr Column kColumns[] = {
    {40, LVCFMT_LEFT},  {28, LVCFMT_RIGHT}, {44, LVCFMT_RIGHT},
    {22, LVCFMT_RIGHT}, {90, LVCFMT_LEFT},  {200, LVCFMT_LEFT},
};
// OnInitDialog reads both arrays with one index, so a column added to one of them must be added to
// the other.
static_assert(std::size(kColumns) == messages::kCheckColumns.size());

std::u16string NumberText(const std::optional<std::int32_t>& number) {
    if (!number) {
        return {};
    }
    // The digits are ASCII, so each char can be widened to a char16_t one by one.
    const std::string digits = std::to_string(*number);
    return {digits.begin(), digits.end()};
}

std::vector<WORD> MakeTemplate() {
    DialogTemplateWriter out(
        DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, kWidth,
        kHeight, u"Check Study");
    // In tab order; the layout places them.
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    // With a single selection there is one message to show at most, and the selection stays
    // visible when the focus moves on to the message box.
    out.Control(kChild | WS_TABSTOP | WS_GROUP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, {},
                CheckWindow::kListId, u"SysListView32", u"");
    out.Control(kChild | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, {}, CheckWindow::kMessageId, u"Edit",
                u"");
    out.Control(kChild | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, {}, CheckWindow::kSummaryId, u"Edit",
                u"");
    out.Control(kChild | WS_TABSTOP | BS_PUSHBUTTON, {}, CheckWindow::kCopyId, u"Button", messages::kCheckCopyButton);
    out.Control(kChild | WS_TABSTOP | BS_PUSHBUTTON, {}, CheckWindow::kSaveId, u"Button", messages::kCheckSaveButton);
    out.Control(kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, {}, CheckWindow::kCloseId, u"Button",
                messages::kCheckCloseButton);
    return out.Take();
}

// "a\nb" and "a\nb\n" both count as two lines, since a final line feed starts no further line. An
// empty summary still gets the height of one line. Lines that the box wraps are not counted; they
// scroll.
int SummaryLines(std::u16string_view summary) {
    const auto lines = static_cast<int>(std::count(summary.begin(), summary.end(), u'\n')) +
                       (summary.empty() || summary.back() == u'\n' ? 0 : 1);
    return std::clamp(lines, 1, kMostSummaryLines);
}

}  // namespace

// The order is that of kColumns and of the titles, because FillList uses a text's place here as
// its column number.
std::vector<std::u16string> CheckRowTexts(const CheckListingRow& row) {
    return {row.severity, NumberText(row.line), NumberText(row.respondent), NumberText(row.set), row.kind, row.message};
}

// Edit controls and clipboard text expect CR LF. A line feed that already follows a carriage
// return gets no second one, so a text with mixed line ends comes out uniform.
std::wstring WithWindowsLineEnds(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            out.push_back(L'\r');
        }
        out.push_back(static_cast<wchar_t>(text[i]));
    }
    return out;
}

CheckWindow::CheckWindow(const CheckListing& shown, std::function<void(HWND window)> saveAction)
    : DialogWindow(MakeTemplate()), listing(shown), save(std::move(saveAction)) {}

bool CheckWindow::OnNotify(const NMHDR& header, LRESULT& /*result*/) {
    if (header.idFrom == static_cast<UINT_PTR>(kListId) && header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // The list also reports changes of focus and rows that lose the selection. Only a row that
        // becomes selected counts, so the last message stays when the selection is cleared.
        if ((change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0) {
            ShowMessageOf(change.iItem);
        }
    }
    return false;
}

bool CheckWindow::OnMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, INT_PTR& result) {
    switch (message) {
        case WM_SIZE:
            Layout(LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_GETMINMAXINFO:
            // Only the smallest size is replaced; the other limits keep the values that Windows
            // filled in.
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = MinimumSize();
            break;
        default:
            return false;
    }
    result = TRUE;
    return true;
}

void CheckWindow::OnInitDialog() {
    const HWND dialog = Handle();
    // The program's icon (resource 1) in the title bar, as on the main dialog.
    if (const auto icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                          ::GetSystemMetrics(SM_CXSMICON),
                                                          ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        icon != nullptr) {
        ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    const HWND list = ::GetDlgItem(dialog, kListId);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    for (std::size_t index = 0; index < std::size(kColumns); ++index) {
        const Column& column = kColumns[index];
        // MapDialogRect scales left and right by the horizontal unit, so the width travels in
        // right and comes back in pixels.
        RECT width{0, 0, column.width, 0};
        ::MapDialogRect(dialog, &width);
        // pszText is a pointer to non-const text, so the title needs a named, writable buffer that
        // lives until the column is inserted.
        std::wstring title = ToWide(messages::kCheckColumns[index]);
        LVCOLUMNW entry{};
        entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        entry.fmt = column.format;
        entry.cx = width.right;
        entry.pszText = title.data();
        ListView_InsertColumn(list, static_cast<int>(index), &entry);
    }
    // The columns must exist by now, as the rows set the text of each.
    FillList();
    // The number -1 lies outside the list and leaves the message box empty.
    ShowMessageOf(listing.rows.empty() ? -1 : 0);
    ::SetDlgItemTextW(dialog, kSummaryId, WithWindowsLineEnds(listing.summary).c_str());
    RECT client{};
    ::GetClientRect(dialog, &client);
    // The controls still have empty rectangles from the template, so they are placed here once
    // without waiting for a change of size.
    Layout(client.right, client.bottom);
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
}

void CheckWindow::FillList() const {
    const HWND dialog = Handle();
    const HWND list = ::GetDlgItem(dialog, kListId);
    int item = 0;
    for (const CheckListingRow& row : listing.rows) {
        int column = 0;
        for (const std::u16string& text : CheckRowTexts(row)) {
            std::wstring wide = ToWide(text);
            LVITEMW entry{};
            entry.mask = LVIF_TEXT;
            entry.iItem = item;
            entry.iSubItem = column;
            entry.pszText = wide.data();
            // The first text creates the row; the others can only be set on a row that exists.
            if (column == 0) {
                ListView_InsertItem(list, &entry);
            } else {
                ListView_SetItem(list, &entry);
            }
            ++column;
        }
        ++item;
    }
    if (!listing.rows.empty()) {
        // The selected first row matches the message that OnInitDialog shows, and the focus on it
        // lets the arrow keys start there.
        ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    }
}

void CheckWindow::ShowMessageOf(int row) const {
    const HWND dialog = Handle();
    // The test for a negative row must come before the cast, which would turn -1 into a huge
    // index.
    const bool inList = row >= 0 && static_cast<std::size_t>(row) < listing.rows.size();
    const std::u16string_view message =
        inList ? std::u16string_view(listing.rows[static_cast<std::size_t>(row)].message) : std::u16string_view();
    ::SetDlgItemTextW(dialog, kMessageId, WithWindowsLineEnds(message).c_str());
}

void CheckWindow::Layout(int width, int height) const {
    const HWND dialog = Handle();
    if (dialog == nullptr) {
        return;
    }
    // The rectangle only carries four measures through the conversion: margin and button width
    // scale horizontally, gap and button height vertically. The results are then used in both
    // directions.
    RECT units{kMargin, kGap, kButtonWidth, kButtonHeight};
    ::MapDialogRect(dialog, &units);
    const int margin = units.left;
    const int gap = units.top;
    const int buttonWidth = units.right;
    const int buttonHeight = units.bottom;
    RECT summaryUnits{0, 0, 0, SummaryLines(listing.summary) * kSummaryLineHeight + 2};
    ::MapDialogRect(dialog, &summaryUnits);
    const int summaryHeight = summaryUnits.bottom;
    RECT messageUnits{0, 0, 0, kMessageLines * kSummaryLineHeight + 2};
    ::MapDialogRect(dialog, &messageUnits);
    const int messageHeight = messageUnits.bottom;

    // Heights are taken from the bottom up and the list gets what is left. If a unit were a pixel,
    // a height of 240 with two summary lines would put the buttons at 219, the summary at 219 - 4
    // - 18 = 197 and the message at 197 - 4 - 26 = 167, leaving 167 - 4 - 7 = 156 for the list.
    const int buttonsTop = height - margin - buttonHeight;
    const int summaryTop = buttonsTop - gap - summaryHeight;
    const int messageTop = summaryTop - gap - messageHeight;
    const int listHeight = std::max(0, messageTop - gap - margin);
    const int innerWidth = std::max(0, width - 2 * margin);
    // Room for the six controls placed below; collecting the moves lets Windows apply them
    // together, with less flicker than one by one.
    HDWP moves = ::BeginDeferWindowPos(6);
    const auto place = [&](int id, int x, int y, int w, int h) {
        if (moves != nullptr) {
            // Each call may return a different handle, which the next one must use. After a
            // failure it is null, the remaining moves are skipped and EndDeferWindowPos must not
            // be called.
            moves =
                ::DeferWindowPos(moves, ::GetDlgItem(dialog, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    place(kListId, margin, margin, innerWidth, listHeight);
    place(kMessageId, margin, messageTop, innerWidth, messageHeight);
    place(kSummaryId, margin, summaryTop, innerWidth, summaryHeight);
    place(kCopyId, margin, buttonsTop, buttonWidth, buttonHeight);
    place(kSaveId, margin + buttonWidth + gap, buttonsTop, buttonWidth, buttonHeight);
    place(kCloseId, width - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    if (moves != nullptr) {
        ::EndDeferWindowPos(moves);
    }
    // The message takes the list's width that the other columns leave.
    ListView_SetColumnWidth(::GetDlgItem(dialog, kListId), static_cast<int>(std::size(kColumns)) - 1,
                            LVSCW_AUTOSIZE_USEHEADER);
}

POINT CheckWindow::MinimumSize() const {
    const HWND dialog = Handle();
    RECT area{0, 0, kMinimumWidth, kMinimumHeight};
    ::MapDialogRect(dialog, &area);
    ::AdjustWindowRectEx(&area, static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(dialog, GWL_EXSTYLE)));
    // The smallest tracking size covers the whole window, title bar and borders included.
    // AdjustWindowRectEx moves left and top below zero, so right and bottom alone would be too
    // small.
    return {area.right - area.left, area.bottom - area.top};
}

void CheckWindow::OnCommand(int id, int code) {
    // The edit boxes send their notifications through the same message with other codes.
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
        case kCopyId:
            CopyText();
            break;
        case kSaveId:
            // The dialog's handle lets the function open its own windows over this one.
            save(Handle());
            break;
        case kCloseId:
        case IDOK:  // Enter
            // Both ways end the dialog; the result is true for IDOK and false for the close
            // button.
            Finish(id == IDOK);
            break;
        default:
            break;
    }
}

// The memory block belongs to this function until SetClipboardData accepts it; each failure after
// the allocation leads to GlobalFree at the end.
void CheckWindow::CopyText() const {
    const HWND dialog = Handle();
    const std::wstring text = WithWindowsLineEnds(listing.text);
    // CF_UNICODETEXT is terminated by a null character, hence one more than the length; c_str
    // supplies it to the copy.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard takes only movable memory, which must be locked for writing and unlocked
    // before it is handed over.
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return;
    }
    if (void* target = ::GlobalLock(memory); target != nullptr) {
        std::memcpy(target, text.c_str(), bytes);
        ::GlobalUnlock(memory);
        // This fails while another program has the clipboard open; its contents then stay as they
        // are. Passing the dialog makes it the owner once EmptyClipboard runs, which
        // SetClipboardData relies on.
        if (::OpenClipboard(dialog) != FALSE) {
            ::EmptyClipboard();
            if (::SetClipboardData(CF_UNICODETEXT, memory) != nullptr) {
                ::CloseClipboard();
                return;  // the clipboard owns it now
            }
            ::CloseClipboard();
        }
    }
    ::GlobalFree(memory);
}

}  // namespace tallyforge
