/*
 * Turns what the user does in the main dialog into calls on behaviour, and carries out what
 * behaviour asks in return: reading and setting controls, opening the further dialogs, running
 * work. Control notifications arrive through OnCommand; system menu commands and context menu
 * requests arrive through MenuMessages, a window subclass that sees messages before the dialog
 * procedure does. OnInitDialog fills the controls and installs the subclass, which has to come off
 * before this object's members go. While the check window saves, saveOwner redirects the Save
 * dialog to it.
 */
#include "win32/converter_dlg.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

#include "base/messages.h"
#include "desktop/dialog_resources.h"
#include "files/windows_path.h"
#include "win32/analysis_options_dlg.h"
#include "win32/check_window.h"
#include "win32/new_design_dlg.h"
#include "win32/work_progress.h"

namespace tallyforge {

namespace {

// The program's icon (resource 1), at the size Windows asks for.
void SetIcon(HWND window, WPARAM which, int widthMetric, int heightMetric) {
    // LR_SHARED leaves the icon in the system's ownership, so it is not destroyed here, and asking
    // again for the same size gives the same handle.
    const auto icon =
        static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                        ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric), LR_SHARED));
    if (icon != nullptr) {
        ::SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
}

// The About box's caption: its menu entry without the ellipsis.
std::u16string_view AboutCaption() {
    // The ellipsis is the single character U+2026, so removing one unit is enough; an entry ending
    // in three full stops would keep them.
    std::u16string_view caption = messages::kMenuAbout;
    if (caption.ends_with(u'\u2026')) {
        caption.remove_suffix(1);
    }
    return caption;
}

}  // namespace

// behaviour receives this object as its controls before there is a window, so nothing may touch a
// control until OnInitDialog calls Initialise.
CConverterDlg::CConverterDlg(UserInteraction& ui, FileChooser<HWND>& files)
    : DialogWindow(MainDialogResource()), fileChooser(files), behaviour(ui, *this) {}

// MenuMessages holds a plain pointer to this object and uses shortcuts and behaviour, which no
// longer exist when the base destructor destroys a window that is still open. After a dialog that
// has ended, Handle() is null and WM_NCDESTROY has already removed the subclass.
CConverterDlg::~CConverterDlg() {
    // The window outlives this part of the dialog when it is destroyed by the base.
    if (Handle() != nullptr) {
        ::RemoveWindowSubclass(Handle(), MenuMessages, 0);
    }
}

// The controls get their first contents before the subclass starts to deliver commands. The last
// step puts the focus on Build, which is why the dialog procedure returns FALSE for WM_INITDIALOG:
// Windows would otherwise set the focus itself.
void CConverterDlg::OnInitDialog() {
    SetIcon(Handle(), ICON_BIG, SM_CXICON, SM_CYICON);
    SetIcon(Handle(), ICON_SMALL, SM_CXSMICON, SM_CYSMICON);
    behaviour.Initialise();
    AddStudyCommandsToSystemMenu(Handle());
    shortcuts = std::make_unique<StudyShortcuts>(Handle());
    ::SetWindowSubclass(Handle(), MenuMessages, 0, reinterpret_cast<DWORD_PTR>(this));
    ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kBuildId)), TRUE);
}

// The code is tested for every control because one id can send several notifications; a drop-down
// list, for instance, also reports opening and closing.
void CConverterDlg::OnCommand(int id, int code) {
    switch (id) {
        case kBuildId:  // also Enter
            if (code == BN_CLICKED) {
                behaviour.Build();
            }
            break;
        case kCancelId:  // also Escape and the close box
            if (code == BN_CLICKED) {
                Finish(false);
            }
            break;
        case kBrowseDesignId:
        case kBrowseRespondentsId:
        case kBrowseOutputId:
            if (code == BN_CLICKED) {
                behaviour.Browse(id);
            }
            break;
        case kBestAndWorstId:
        case kBestOnlyId:
            // A click, or an arrow key that the dialog manager turns into one.
            if (code == BN_CLICKED) {
                behaviour.UpdateFormatHint();
            }
            break;
        case kDelimiterListId:
            if (code == CBN_SELCHANGE) {
                behaviour.UpdateFormatHint();
            }
            break;
        default:
            break;
    }
}

std::u16string CConverterDlg::PathText(int boxId) const {
    return ItemText(boxId);
}

// The pair must have consecutive ids: with only firstId + 1 checked the result is 1, and with
// neither checked it is -1.
std::int32_t CConverterDlg::CheckedRadio(int firstId) const {
    for (std::int32_t index = 0; index < 2; ++index) {
        if (::IsDlgButtonChecked(Handle(), firstId + index) == BST_CHECKED) {
            return index;
        }
    }
    return -1;
}

// An index outside 0 and 1, such as the -1 that CheckedRadio gives for no choice, clears both
// buttons.
void CConverterDlg::CheckRadio(int firstId, std::int32_t index) {
    for (std::int32_t i = 0; i < 2; ++i) {
        ::CheckDlgButton(Handle(), firstId + i, i == index ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Emptying the list first keeps a second call from doubling the entries. Setting the selection
// from code sends no CBN_SELCHANGE, so the format hint is not refreshed through OnCommand.
void CConverterDlg::FillDelimiterList(int position) {
    const HWND list = Item(kDelimiterListId);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::u16string_view entry : kDelimiterEntries) {
        ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(entry).c_str()));
    }
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

// The list is unsorted, so the position is also the index in kDelimiterEntries; it is -1 (CB_ERR)
// when nothing is selected.
int CConverterDlg::DelimiterPosition() const {
    return static_cast<int>(::SendMessageW(Item(kDelimiterListId), CB_GETCURSEL, 0, 0));
}

void CConverterDlg::SetFormatHint(const std::u16string& text) {
    SetItemText(kFormatHintId, text);
}

// A message handled here returns 0 and goes no further; the rest must reach DefSubclassProc, or
// the dialog procedure and Windows' own handling would miss them.
LRESULT CALLBACK CConverterDlg::MenuMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                             DWORD_PTR self) {
    auto& dialog = *reinterpret_cast<CConverterDlg*>(self);
    switch (message) {
        case WM_SYSCOMMAND:
            // From the system menu, or from a shortcut of an entry in it.
            if (const std::optional<StudyCommand> command = StudyCommandOfId(wParam)) {
                dialog.behaviour.RunCommand(*command);
                return 0;
            }
            break;
        case WM_CONTEXTMENU:
            if (dialog.OnContextMenu(reinterpret_cast<HWND>(wParam), lParam)) {
                return 0;
            }
            break;
        // Last message to the window: the shortcuts go while the handle still exists. It is then
        // passed on, because DialogWindow clears its own handle on the same message.
        case WM_NCDESTROY:
            dialog.shortcuts.reset();
            ::RemoveWindowSubclass(window, MenuMessages, 0);
            break;
        default:
            break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

bool CConverterDlg::OnContextMenu(HWND /*clicked*/, LPARAM where) {
    // The coordinates are signed, since a screen left of the primary one has negative ones: an x
    // of -5 arrives as 0xFFFB, which LOWORD would read as 65531.
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    if (at.x == -1 && at.y == -1) {  // the Menu key or Shift+F10
        at = KeyboardMenuPoint(Handle());
    } else if (::SendMessageW(Handle(), WM_NCHITTEST, 0, where) != HTCLIENT) {
        return false;  // the title bar's own menu, the system menu
    }
    if (const std::optional<StudyCommand> command = TrackStudyMenu(Handle(), at)) {
        behaviour.RunCommand(*command);
    }
    // Also true when the menu was closed without a choice, so that no other menu follows it.
    return true;
}

std::optional<DesignRequest> CConverterDlg::AskNewDesign(const DesignRequest& initial) {
    NewDesignDlg dialog(initial);
    if (!dialog.RunModal(Handle())) {
        return std::nullopt;
    }
    return dialog.GetRequest();
}

std::optional<AnalysisExtras> CConverterDlg::AskAnalysisOptions(const AnalysisExtras& current) {
    AnalysisOptionsDlg dialog(current, fileChooser);
    if (!dialog.RunModal(Handle())) {
        return std::nullopt;
    }
    return dialog.GetExtras();
}

std::optional<std::u16string> CConverterDlg::ChooseSaveFile(const std::u16string& suggested, StudyCommand command) {
    return fileChooser.ChooseSaveFile(saveOwner != nullptr ? saveOwner : Handle(), suggested, command);
}

// RunModal returns only once the check window has closed, so the references captured here stay
// valid for every Save. Resetting saveOwner sends later Save dialogs back over the main dialog.
void CConverterDlg::ShowCheckListing(const CheckListing& listing) {
    CheckWindow checkWindow(listing, [this, &listing](HWND checkHandle) {
        // Over the check window, which it blocks: modal over the already disabled dialog, it would leave the
        // check window open to a second Save.
        saveOwner = checkHandle;
        behaviour.SaveCheckListing(listing);
        saveOwner = nullptr;
    });
    checkWindow.RunModal(Handle());
}

void CConverterDlg::OpenInBrowser(const std::u16string& path) {
    fileChooser.OpenInBrowser(path);
}

void CConverterDlg::ShowAbout(const std::u16string& text) {
    std::wstring shown = ToWide(text);
    shown += L"\nDrawn with the Windows API (Win32, Common Controls 6).";
    // The box structure holds only pointers, so both strings must live until MessageBoxIndirectW
    // returns.
    const std::wstring caption = ToWide(AboutCaption());
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof(box);
    box.hwndOwner = Handle();
    box.hInstance = ::GetModuleHandleW(nullptr);
    box.lpszText = shown.c_str();
    box.lpszCaption = caption.c_str();
    box.dwStyle = MB_OK | MB_USERICON;
    box.lpszIcon = MAKEINTRESOURCEW(1);  // the program's icon
    ::MessageBoxIndirectW(&box);
}

void CConverterDlg::RunWork(UserInteraction& ui, const std::function<void(UserInteraction& workUi)>& work) {
    RunWorkInBackground(Handle(), ui, work, progressDelay);
}

}  // namespace tallyforge
