// The Windows dialogs as Windows builds them from the templates: every control where its template puts it,
// with its text, class and styles, in the template's tab order; the frames and the font.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>
#include <vector>

#include "base/encoding.h"
#include "desktop/dialog_resources.h"
#include "files/windows_path.h"
#include "gui_actions.h"
#include "testing/recording_ui.h"
#include "win32/analysis_options_dlg.h"
#include "win32/converter_app.h"
#include "win32/converter_dlg.h"
#include "win32/new_design_dlg.h"
#include "win32/verify_params_dlg.h"

namespace tallyforge::testing {
namespace {

constexpr DesignParams kFound{12, 2, 4, 3};

// The rectangle as the dialog manager makes it: position and size each converted on their own.
RECT DialogPixels(HWND dialog, const DluRect& units) {
    RECT rect{units.x, units.y, units.width, units.height};
    ::MapDialogRect(dialog, &rect);
    return {rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom};
}

RECT RectInDialog(HWND dialog, HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// One of the dialogs, open, with the texts it shows before the user does anything.
struct OpenDialog {
    const DialogResource& resource;
    std::unique_ptr<DialogWindow> dialog;
    std::vector<std::pair<int, std::u16string>> initialTexts;
};

enum class Shown { MainDialog, VerifyDialog, NewDesignDialog, AnalysisOptionsDialog };

class DialogLayoutTest : public ::testing::TestWithParam<Shown> {
protected:
    void SetUp() override {
        PrepareCommonControls();
        switch (GetParam()) {
            case Shown::MainDialog:
                opened = std::make_unique<OpenDialog>(
                    OpenDialog{MainDialogResource(),
                               std::make_unique<CConverterDlg>(ui, files),
                               {{kFormatHintId, u"resp#, design#, b1, w1, b2, w2,...bn, wn"}}});
                break;
            case Shown::VerifyDialog: {
                auto verify = std::make_unique<CVerifyParamsDlg>(ui);
                verify->SetParams(kFound);
                opened = std::make_unique<OpenDialog>(OpenDialog{VerifyParamsResource(),
                                                                 std::move(verify),
                                                                 {{kNumItemsId, u"12"},
                                                                  {kNumVersionsId, u"2"},
                                                                  {kNumSetsPerVersionId, u"4"},
                                                                  {kNumItemsPerSetId, u"3"}}});
                break;
            }
            case Shown::NewDesignDialog:
                // 12 items in 9 sets of 4: 36 places, each item in 3. The widest number the seed box shows is
                // the largest 64-bit one.
                opened = std::make_unique<OpenDialog>(
                    OpenDialog{NewDesignResource(),
                               std::make_unique<NewDesignDlg>(DesignRequest{12, 4, 9, 10, 18446744073709551615u}),
                               {{kNewItemsId, u"12"},
                                {kNewPerSetId, u"4"},
                                {kNewSetsId, u"9"},
                                {kNewVersionsId, u"10"},
                                {kNewSeedId, u"18446744073709551615"},
                                {kNewNoteId, u"Each version shows every item 3 times."}}});
                break;
            case Shown::AnalysisOptionsDialog:
                opened = std::make_unique<OpenDialog>(OpenDialog{
                    AnalysisOptionsResource(),
                    std::make_unique<AnalysisOptionsDlg>(
                        AnalysisExtras{u"labels.csv", u"segments.csv", u"weights.csv", u"Spring study"}, files),
                    {{kLabelsFileId, u"labels.csv"},
                     {kSegmentsFileId, u"segments.csv"},
                     {kWeightsFileId, u"weights.csv"},
                     {kReportTitleId, u"Spring study"}}});
                break;
        }
        window = opened->dialog->Open(nullptr);
        ASSERT_NE(window, nullptr);
        ActivateOpened(window);
    }

    // The controls in creation order, which is the template's.
    std::vector<HWND> Children() const {
        std::vector<HWND> children;
        for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            children.push_back(child);
        }
        return children;
    }

    RECT Pixels(const DluRect& units) const { return DialogPixels(window, units); }
    RECT InDialog(HWND control) const { return RectInDialog(window, control); }

    RecordingUi ui;
    NoFiles files;
    std::unique_ptr<OpenDialog> opened;
    HWND window = nullptr;
};

std::u16string ExpectedClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::DefaultButton:
        case ControlKind::PushButton:
        case ControlKind::GroupBox:
        case ControlKind::RadioButton:
            return u"Button";
        case ControlKind::PathBox:
        case ControlKind::NumberBox:
        case ControlKind::ReadOnlyNumber:
            return u"Edit";
        case ControlKind::Label:
        case ControlKind::CentredLabel:
            return u"Static";
        case ControlKind::DropDownList:
            return u"ComboBox";
        case ControlKind::SpinControl:
            return u"msctls_updown32";
    }
    return {};
}

// What the kind asks of the control's styles; empty when all is well.
std::string StyleProblem(ControlKind kind, LONG style, LONG exStyle) {
    const LONG button = style & BS_TYPEMASK;
    const bool bordered = (style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0;
    const bool number = (style & ES_NUMBER) != 0 && (style & ES_RIGHT) != 0 && bordered;
    switch (kind) {
        case ControlKind::DefaultButton:
            return button == BS_DEFPUSHBUTTON ? "" : "not the default push button";
        case ControlKind::PushButton:
            return button == BS_PUSHBUTTON ? "" : "not a push button";
        case ControlKind::GroupBox:
            return button == BS_GROUPBOX ? "" : "not a group box";
        case ControlKind::RadioButton:
            return button == BS_AUTORADIOBUTTON ? "" : "not an automatic radio button";
        case ControlKind::PathBox:
            return (style & ES_AUTOHSCROLL) != 0 && bordered && (style & ES_NUMBER) == 0 ? "" : "not a scrolling box";
        case ControlKind::NumberBox:
            return number && (style & ES_READONLY) == 0 ? "" : "not a right-aligned digits box";
        case ControlKind::ReadOnlyNumber:
            return number && (style & ES_READONLY) != 0 ? "" : "not a read-only digits box";
        case ControlKind::Label:
            return (style & SS_TYPEMASK) == SS_LEFT && (style & SS_CENTERIMAGE) == 0 ? "" : "not a wrapping label";
        case ControlKind::CentredLabel:
            return (style & SS_TYPEMASK) == SS_LEFT && (style & SS_CENTERIMAGE) != 0 ? "" : "not centred vertically";
        case ControlKind::DropDownList:
            return (style & 3) == CBS_DROPDOWNLIST ? "" : "not a drop-down list";
        case ControlKind::SpinControl:
            return (style & UDS_ALIGNRIGHT) != 0 && (style & UDS_ARROWKEYS) != 0 ? "" : "not an attached spin";
    }
    return "unknown kind";
}

// The template's tab stops, and the checked button of each radio group, which the button control makes one:
// the first of each group as the dialog opens.
bool IsTabStopOnOpening(const ControlResource& control) {
    return control.tabStop || (control.kind == ControlKind::RadioButton && control.startsGroup);
}

TEST_P(DialogLayoutTest, EachControlHasItsClassTextStylesAndId) {
    const std::vector<HWND> children = Children();
    ASSERT_EQ(children.size(), opened->resource.controls.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ControlResource& control = opened->resource.controls[i];
        const HWND child = children[i];
        SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " (id " << control.id << ")");
        if (control.id != kNoId) {
            EXPECT_EQ(::GetDlgCtrlID(child), control.id);
        }
        EXPECT_EQ(ClassOf(child), ExpectedClass(control.kind));
        std::u16string text(control.text);
        for (const auto& [id, shown] : opened->initialTexts) {
            if (id == control.id) {
                text = shown;
            }
        }
        if (control.kind != ControlKind::DropDownList) {  // whose text is the entry selected
            EXPECT_EQ(WindowText(child), text);
        }
        const LONG style = StyleOf(child);
        EXPECT_EQ(StyleProblem(control.kind, style, ::GetWindowLongW(child, GWL_EXSTYLE)), "");
        EXPECT_EQ((style & WS_TABSTOP) != 0, IsTabStopOnOpening(control));
        if (i > 0) {
            EXPECT_EQ((style & WS_GROUP) != 0, control.startsGroup);
        }
        EXPECT_TRUE(::IsWindowVisible(child));
    }
}

TEST_P(DialogLayoutTest, EachControlIsWhereItsTemplatePutsIt) {
    const std::vector<HWND> children = Children();
    ASSERT_EQ(children.size(), opened->resource.controls.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ControlResource& control = opened->resource.controls[i];
        SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " (id " << control.id << ")");
        if (control.kind == ControlKind::SpinControl || control.id == kNumItemsId) {
            continue;  // attached to each other: VerifyDialogSpin below
        }
        const RECT expected = Pixels(control.rect);
        const RECT actual = InDialog(children[i]);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        if (control.kind == ControlKind::DropDownList) {
            // The template's height is that of the opened list; closed, the list is as high as its font.
            // Windows measures the opened list from the top of the closed box, Wine from below it.
            RECT dropped{};
            ::SendMessageW(children[i], CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&dropped), 2);
            EXPECT_EQ(dropped.top, expected.top);
            EXPECT_LE(dropped.bottom, expected.bottom);
            EXPECT_GE(dropped.bottom, expected.bottom - (actual.bottom - actual.top) - 4);
        } else {
            EXPECT_EQ(actual.bottom, expected.bottom);
        }
    }
}

TEST_P(DialogLayoutTest, TabVisitsTheTabStopsInTemplateOrder) {
    std::vector<int> expected;
    for (const ControlResource& control : opened->resource.controls) {
        if (IsTabStopOnOpening(control)) {
            expected.push_back(control.id);
        }
    }
    std::vector<int> visited;
    HWND first = ::GetNextDlgTabItem(window, nullptr, FALSE);
    HWND at = first;
    do {
        visited.push_back(::GetDlgCtrlID(at));
        at = ::GetNextDlgTabItem(window, at, FALSE);
    } while (at != first && visited.size() <= expected.size());
    EXPECT_EQ(visited, expected);
    // The focus starts on the first of them: the default button, or the New Design and the Analysis Options
    // dialogs' first box.
    EXPECT_EQ(::GetFocus(), first);
}

// The size of a text in a control's font, as one line or broken at spaces into lines of the control's width.
SIZE TextExtent(HWND control, const std::wstring& text, bool wrapped) {
    const HDC dc = ::GetDC(control);
    const HGDIOBJ font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    if (wrapped) {
        RECT client{};
        ::GetClientRect(control, &client);
        RECT needed{0, 0, client.right, 0};
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                    DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        size = {needed.right, needed.bottom};
    } else {
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    ::SelectObject(dc, font);
    ::ReleaseDC(control, dc);
    return size;
}

// Every label's text fits the rectangle its template gives it, in the font the dialog has: a wrapping label's
// lines, broken at its width, within its height; a one-line label within its width; a radio button's text
// beside its round button, which takes at least the width of a menu's check mark (SM_CXMENUCHECK).
TEST_P(DialogLayoutTest, EveryLabelFitsItsControlInTheDialogFont) {
    if (opened->resource.controls.data() == MainDialogResource().controls.data()) {
        // The widest hint: best and worst answers, semicolons.
        const HWND list = ::GetDlgItem(window, kDelimiterListId);
        ::SendMessageW(list, CB_SETCURSEL, 1, 0);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(kDelimiterListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        ASSERT_EQ(WindowText(::GetDlgItem(window, kFormatHintId)), u"resp#; design#; b1; w1; b2; w2;...bn; wn");
    }
    if (GetParam() == Shown::NewDesignDialog) {
        // The longest note: a version too small both to show every item and to link them, each number as long
        // as it can be there. Worked out by hand: 499 sets of 2 show 998 places; 3 x 1000 / 2 = 1500 sets show
        // each item three times; 999 sets of 2 are the fewest that can link 1000 items.
        for (const auto& [id, text] : {std::pair{kNewItemsId, L"1000"}, std::pair{kNewPerSetId, L"2"},
                                       std::pair{kNewSetsId, L"499"}, std::pair{kNewVersionsId, L"1"}}) {
            ::SetDlgItemTextW(window, id, text);
        }
        PumpMessages();
        ASSERT_EQ(WindowText(::GetDlgItem(window, kNewNoteId)),
                  u"Each version shows 998 of the 1000 items once.  With 499 sets of 2, each of the 1000 items is "
                  u"shown fewer than three times per respondent.  1500 sets would do.  With 499 sets of 2, a version "
                  u"cannot link all 1000 items through shared sets, so a respondent's answers cannot be estimated on "
                  u"their own.  At least 999 sets would do.");
    }
    const std::vector<HWND> children = Children();
    ASSERT_EQ(children.size(), opened->resource.controls.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ControlResource& control = opened->resource.controls[i];
        const HWND child = children[i];
        const std::wstring text = ToWide(WindowText(child));
        SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " '" << ToUtf8(WindowText(child)) << "'");
        RECT client{};
        ::GetClientRect(child, &client);
        switch (control.kind) {
            case ControlKind::Label: {
                const SIZE needed = TextExtent(child, text, true);
                EXPECT_LE(needed.cx, client.right);
                EXPECT_LE(needed.cy, client.bottom);
                break;
            }
            case ControlKind::CentredLabel: {
                const SIZE needed = TextExtent(child, text, false);
                EXPECT_LE(needed.cx, client.right);
                EXPECT_LE(needed.cy, client.bottom);
                break;
            }
            case ControlKind::RadioButton: {
                const SIZE needed = TextExtent(child, text, false);
                EXPECT_LE(needed.cx + ::GetSystemMetrics(SM_CXMENUCHECK), client.right);
                EXPECT_LE(needed.cy, client.bottom);
                break;
            }
            default:
                break;
        }
    }
}

TEST_P(DialogLayoutTest, FrameIsFixedWithTheTemplateSizeTitleAndFont) {
    const DialogResource& resource = opened->resource;
    RECT client{};
    ::GetClientRect(window, &client);
    const RECT expected = Pixels({0, 0, resource.width, resource.height});
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
    EXPECT_EQ(WindowText(window), resource.title);

    const LONG style = StyleOf(window);
    EXPECT_NE(style & WS_CAPTION, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    // A close box, and opened over no other window a task bar entry, where the template asks for a close box.
    EXPECT_EQ((style & WS_SYSMENU) != 0, resource.closeBox);
    EXPECT_EQ((::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0, resource.closeBox);

    LOGFONTW font{};
    ASSERT_NE(::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font), &font), 0);
    const HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(font.lfHeight, -::MulDiv(kDialogFontPoints, ::GetDeviceCaps(screen, LOGPIXELSY), 72));
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(std::wstring(font.lfFaceName).rfind(L"MS Shell Dlg", 0), 0u) << "font " << font.lfFaceName;
}

INSTANTIATE_TEST_SUITE_P(EachDialog, DialogLayoutTest,
                         ::testing::Values(Shown::MainDialog, Shown::VerifyDialog, Shown::NewDesignDialog,
                                           Shown::AnalysisOptionsDialog),
                         [](const ::testing::TestParamInfo<Shown>& param) {
                             switch (param.param) {
                                 case Shown::MainDialog:
                                     return "MainDialog";
                                 case Shown::VerifyDialog:
                                     return "VerifyDialog";
                                 case Shown::NewDesignDialog:
                                     return "NewDesignDialog";
                                 case Shown::AnalysisOptionsDialog:
                                     break;
                             }
                             return "AnalysisOptionsDialog";
                         });

TEST(VerifyDialogSpin, IsAttachedToTheRightEdgeOfTheItemsBoxWithTheRangeFromTheNumberFound) {
    PrepareCommonControls();
    RecordingUi ui;
    CVerifyParamsDlg dialog(ui);
    dialog.SetParams(kFound);
    const HWND window = dialog.Open(nullptr);
    PumpMessages();
    const HWND spin = ::GetDlgItem(window, kNumItemsSpinId);
    const HWND box = ::GetDlgItem(window, kNumItemsId);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageW(spin, UDM_GETBUDDY, 0, 0)), box);
    int lower = 0;
    int upper = 0;
    ::SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, kFound.numItems);
    EXPECT_EQ(upper, 1000);

    // The spin control takes the right end of the box's template rectangle, beside the box, at its height.
    const RECT expected = DialogPixels(window, FindControlResource(VerifyParamsResource(), kNumItemsId)->rect);
    const RECT spinRect = RectInDialog(window, spin);
    const RECT boxRect = RectInDialog(window, box);
    EXPECT_EQ(boxRect.left, expected.left);
    EXPECT_EQ(boxRect.top, expected.top);
    EXPECT_EQ(boxRect.bottom, expected.bottom);
    EXPECT_NEAR(spinRect.right, expected.right, 2);
    EXPECT_NEAR(spinRect.left, boxRect.right, 2);
    EXPECT_NEAR(spinRect.top, boxRect.top, 2);
    EXPECT_NEAR(spinRect.bottom, boxRect.bottom, 2);
}

}  // namespace
}  // namespace tallyforge::testing
