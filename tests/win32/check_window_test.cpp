// The check's window on Windows: its list in report view with one row per finding and the columns in order,
// the chosen row's message in full, the summary, Copy putting the whole check on the clipboard with Windows line ends,
// Save handing over the window as the owner, and a frame that resizes with the controls following it.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "files/windows_path.h"
#include "gui_actions.h"
#include "win32/check_window.h"
#include "win32/converter_app.h"
#include "win32/dialog_window.h"

namespace tallyforge::testing {
namespace {

constexpr char16_t kTitle[] = u"Check Study";

// Two findings, one with every number and one with none, and a summary of two lines.
CheckListing Listing() {
    CheckListing listing;
    listing.rows = {
        {u"Warning", 3, 7, 2, u"best-equals-worst", u"The best answer equals the worst answer."},
        {u"Hint", std::nullopt, std::nullopt, std::nullopt, u"item-numbers-read-as-positions",
         u"The answers look like item numbers."},
    };
    listing.summary = u"1 respondent read.\n1 warning, 1 hint.";
    listing.text = u"line 3: warning\n\n1 respondent read.\n";
    return listing;
}

std::u16string ItemText(HWND list, int item, int column) {
    wchar_t buffer[512] = {};
    LVITEMW request{};
    request.iSubItem = column;
    request.pszText = buffer;
    request.cchTextMax = 512;
    const auto length =
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
    return FromWide(std::wstring_view(buffer, static_cast<std::size_t>(length)));
}

std::u16string ColumnTitle(HWND list, int column) {
    wchar_t buffer[128] = {};
    LVCOLUMNW request{};
    request.mask = LVCF_TEXT;
    request.pszText = buffer;
    request.cchTextMax = 128;
    if (::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&request)) == 0) {
        return {};
    }
    return FromWide(buffer);
}

RECT InClient(HWND window, int id) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(window, id), &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Opens the window modally over a window of the test's, runs look while it is open, then presses Escape.
void WhileOpen(const CheckListing& listing, const std::function<void(HWND save)>& save,
               const std::function<void(HWND window)>& look) {
    PrepareCommonControls();
    bool looked = false;
    WhenLoopRuns([&] {
        const HWND window = FindDialog(kTitle);
        if (window == nullptr) {
            return false;
        }
        ActivateOpened(window);
        look(window);
        looked = true;
        PressKey(::GetFocus() != nullptr ? ::GetFocus() : window, VK_ESCAPE);
        return true;
    });
    CheckWindow(listing, save).RunModal(nullptr);
    EXPECT_TRUE(looked);
}

TEST(CheckWindow, ListsEachFindingInItsColumnsWithTheSummaryUnder) {
    const CheckListing listing = Listing();
    WhileOpen(
        listing, [](HWND) {},
        [](HWND window) {
            const HWND list = ::GetDlgItem(window, CheckWindow::kListId);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(StyleOf(list) & LVS_TYPEMASK, LVS_REPORT);
            const std::u16string titles[] = {u"Severity", u"Line", u"Respondent", u"Set", u"Kind", u"Message"};
            for (int column = 0; column < 6; ++column) {
                EXPECT_EQ(ColumnTitle(list, column), titles[column]);
            }
            EXPECT_EQ(ColumnTitle(list, 6), u"");
            ASSERT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
            const std::vector<std::vector<std::u16string>> rows = {
                {u"Warning", u"3", u"7", u"2", u"best-equals-worst", u"The best answer equals the worst answer."},
                {u"Hint", u"", u"", u"", u"item-numbers-read-as-positions", u"The answers look like item numbers."},
            };
            for (std::size_t item = 0; item < rows.size(); ++item) {
                for (std::size_t column = 0; column < rows[item].size(); ++column) {
                    EXPECT_EQ(ItemText(list, static_cast<int>(item), static_cast<int>(column)), rows[item][column])
                        << item << ", " << column;
                }
            }
            EXPECT_EQ(WindowText(::GetDlgItem(window, CheckWindow::kSummaryId)),
                      u"1 respondent read.\r\n1 warning, 1 hint.");
            EXPECT_EQ(::GetFocus(), list);

            // The chosen row's message in full under the list: the first row's at first.
            const HWND message = ::GetDlgItem(window, CheckWindow::kMessageId);
            EXPECT_EQ(WindowText(message), u"The best answer equals the worst answer.");
            PressKey(list, VK_DOWN);
            EXPECT_EQ(WindowText(message), u"The answers look like item numbers.");
        });
}

TEST(CheckWindow, CopyPutsTheWholeCheckOnTheClipboardWithWindowsLineEnds) {
    const CheckListing listing = Listing();
    WhileOpen(
        listing, [](HWND) {},
        [](HWND window) {
            ::SendMessageW(::GetDlgItem(window, CheckWindow::kCopyId), BM_CLICK, 0, 0);
            PumpMessages();
            EXPECT_EQ(ClipboardText(), u"line 3: warning\r\n\r\n1 respondent read.\r\n");
        });
}

TEST(CheckWindow, SaveIsAskedWithTheWindowAsOwner) {
    const CheckListing listing = Listing();
    std::vector<HWND> owners;
    HWND opened = nullptr;
    WhileOpen(
        listing, [&](HWND owner) { owners.push_back(owner); },
        [&](HWND window) {
            opened = window;
            ::SendMessageW(::GetDlgItem(window, CheckWindow::kSaveId), BM_CLICK, 0, 0);
            PumpMessages();
        });
    EXPECT_EQ(owners, std::vector<HWND>{opened});
}

// The list takes what the frame gains; the buttons keep their size at the bottom, Close at the right; the
// frame does not shrink below a size at which every control is still there.
TEST(CheckWindow, ResizesWithTheListTakingTheRoomAndKeepsAMinimumSize) {
    const CheckListing listing = Listing();
    WhileOpen(
        listing, [](HWND) {},
        [](HWND window) {
            EXPECT_NE(StyleOf(window) & WS_THICKFRAME, 0);
            RECT frame{};
            ::GetWindowRect(window, &frame);
            const RECT listBefore = InClient(window, CheckWindow::kListId);
            const RECT closeBefore = InClient(window, CheckWindow::kCloseId);
            ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 200, frame.bottom - frame.top + 100,
                           SWP_NOMOVE | SWP_NOZORDER);
            PumpMessages();
            const RECT listAfter = InClient(window, CheckWindow::kListId);
            const RECT closeAfter = InClient(window, CheckWindow::kCloseId);
            EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 200);
            EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 100);
            EXPECT_EQ(closeAfter.left, closeBefore.left + 200);
            EXPECT_EQ(closeAfter.top, closeBefore.top + 100);
            EXPECT_EQ(closeAfter.right - closeAfter.left, closeBefore.right - closeBefore.left);
            const RECT copyAfter = InClient(window, CheckWindow::kCopyId);
            EXPECT_EQ(copyAfter.top, closeAfter.top);

            // Made as small as it goes, the buttons stay apart and under the summary, which stays under the list.
            ::SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
            PumpMessages();
            MINMAXINFO limits{};
            ::SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            ::GetWindowRect(window, &frame);
            EXPECT_GE(frame.right - frame.left, limits.ptMinTrackSize.x);
            const RECT list = InClient(window, CheckWindow::kListId);
            const RECT message = InClient(window, CheckWindow::kMessageId);
            const RECT summary = InClient(window, CheckWindow::kSummaryId);
            const RECT save = InClient(window, CheckWindow::kSaveId);
            const RECT close = InClient(window, CheckWindow::kCloseId);
            EXPECT_GT(list.bottom, list.top);
            EXPECT_LE(list.bottom, message.top);
            EXPECT_LE(message.bottom, summary.top);
            EXPECT_LE(summary.bottom, close.top);
            EXPECT_LT(save.right, close.left);
        });
}

TEST(CheckWindow, AnEmptyCheckShowsAnEmptyListAndItsSummary) {
    CheckListing listing;
    listing.summary = u"No problems found.";
    WhileOpen(
        listing, [](HWND) {},
        [](HWND window) {
            EXPECT_EQ(::SendMessageW(::GetDlgItem(window, CheckWindow::kListId), LVM_GETITEMCOUNT, 0, 0), 0);
            EXPECT_EQ(WindowText(::GetDlgItem(window, CheckWindow::kSummaryId)), u"No problems found.");
            EXPECT_EQ(WindowText(::GetDlgItem(window, CheckWindow::kMessageId)), u"");
        });
}

TEST(WithWindowsLineEnds, EndsEachLineInCrLfOnce) {
    const std::pair<std::u16string_view, std::wstring_view> cases[] = {
        {u"", L""},
        {u"a", L"a"},
        {u"a\nb\n", L"a\r\nb\r\n"},
        {u"\n\n", L"\r\n\r\n"},
        {u"a\r\nb\n", L"a\r\nb\r\n"},  // already CR LF: not doubled
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(WithWindowsLineEnds(text), expected);
    }
}

}  // namespace
}  // namespace tallyforge::testing
