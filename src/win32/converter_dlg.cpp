#include "win32/converter_dlg.h"

#include <string>

#include "desktop/dialog_resources.h"
#include "files/windows_path.h"
#include "win32/work_progress.h"

namespace tallyforge {

namespace {

// The program's icon (resource 1), at the size Windows asks for.
void SetIcon(HWND window, WPARAM which, int widthMetric, int heightMetric) {
    const auto icon =
        static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                        ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric), LR_SHARED));
    if (icon != nullptr) {
        ::SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
}

}  // namespace

CConverterDlg::CConverterDlg(UserInteraction& ui, FileChooser<HWND>& files)
    : DialogWindow(MainDialogResource()), fileChooser(files), behaviour(ui, *this) {}

void CConverterDlg::OnInitDialog() {
    SetIcon(Handle(), ICON_BIG, SM_CXICON, SM_CYICON);
    SetIcon(Handle(), ICON_SMALL, SM_CXSMICON, SM_CYSMICON);
    behaviour.Initialise();
    ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kBuildId)), TRUE);
}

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
            if (code == BN_CLICKED) {
                KeepRadiosOutOfTabOrder();
                behaviour.UpdateFormatHint();
            }
            break;
        case kAnswersAreAlternativesId:
        case kAnswersAreItemIndicesId:
            if (code == BN_CLICKED) {
                KeepRadiosOutOfTabOrder();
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

std::int32_t CConverterDlg::CheckedRadio(int firstId) const {
    for (std::int32_t index = 0; index < 2; ++index) {
        if (::IsDlgButtonChecked(Handle(), firstId + index) == BST_CHECKED) {
            return index;
        }
    }
    return -1;
}

void CConverterDlg::CheckRadio(int firstId, std::int32_t index) {
    for (std::int32_t i = 0; i < 2; ++i) {
        ::CheckDlgButton(Handle(), firstId + i, i == index ? BST_CHECKED : BST_UNCHECKED);
    }
    KeepRadiosOutOfTabOrder();
}

void CConverterDlg::KeepRadiosOutOfTabOrder() {
    // Checking a radio button makes it a tab stop; in the template none is, and Tab goes from the path
    // boxes' buttons on to the delimiter list.
    for (int id = kBestAndWorstId; id <= kAnswersAreItemIndicesId; ++id) {
        const HWND radio = Item(id);
        ::SetWindowLongW(radio, GWL_STYLE, ::GetWindowLongW(radio, GWL_STYLE) & ~WS_TABSTOP);
    }
}

void CConverterDlg::FillDelimiterList(int position) {
    const HWND list = Item(kDelimiterListId);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::u16string_view entry : kDelimiterEntries) {
        ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(entry).c_str()));
    }
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

int CConverterDlg::DelimiterPosition() const {
    return static_cast<int>(::SendMessageW(Item(kDelimiterListId), CB_GETCURSEL, 0, 0));
}

void CConverterDlg::SetFormatHint(const std::u16string& text) {
    SetItemText(kFormatHintId, text);
}

void CConverterDlg::RunWork(UserInteraction& ui, const std::function<void(UserInteraction& workUi)>& work) {
    RunWorkInBackground(Handle(), ui, work, progressDelay);
}

}  // namespace tallyforge
