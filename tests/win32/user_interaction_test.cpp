// The Windows program's answers to the core: message boxes with the program's name as caption, the warning
// icon and OK or Yes and No, and the Verify Design Parameters dialog, each modal over the main dialog.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "desktop/dialog_resources.h"
#include "gui_actions.h"
#include "win32/main_window.h"
#include "win32/program.h"
#include "win32/win32_user_interaction.h"

namespace tallyforge::testing {
namespace {

constexpr char16_t kCaption[] = u"tallyforge";

// A message box as the user sees it.
struct SeenBox {
    std::u16string text;
    bool warningIcon = false;
    std::vector<int> buttons;
    HWND owner = nullptr;
    // Starts as true, the failing value, so a box that was never read cannot pass the check for a
    // disabled owner.
    bool ownerEnabled = true;
};

// Walks the direct children once. Among the Static controls the icon is told from the text by its
// style bits, and an empty label is passed over so that it cannot wipe out text already found.
SeenBox Read(HWND box) {
    SeenBox seen;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != u"Static") {
            continue;
        }
        if ((StyleOf(child) & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            // LoadIconW with a null instance returns a shared handle for a system icon, so
            // comparing handles is enough to recognise the warning icon.
            seen.warningIcon = icon != nullptr && icon == ::LoadIconW(nullptr, IDI_WARNING);
        } else if (!WindowText(child).empty()) {
            seen.text = WindowText(child);
        }
    }
    // Buttons are collected in the order of this list, not in their order on the screen, so an
    // expected list must follow it too: {IDYES, IDNO}, not {IDNO, IDYES}.
    for (const int button : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        const HWND item = ::GetDlgItem(box, button);
        if (item != nullptr && ::IsWindowVisible(item)) {
            seen.buttons.push_back(button);
        }
    }
    // Read while the box is still up, because the owner is enabled again by the time the modal
    // call returns.
    seen.owner = ::GetWindow(box, GW_OWNER);
    seen.ownerEnabled = seen.owner != nullptr && ::IsWindowEnabled(seen.owner);
    return seen;
}

// Once the box with the program's caption is open: reads it and presses the button.
void AnswerBox(int button, SeenBox& seen) {
    // Must be called before the code that opens the box, since that call blocks until the box is
    // answered. The step returns false while there is no box yet. It writes through the reference,
    // so seen has to outlive the wait.
    WhenLoopRuns([button, &seen] {
        const HWND box = FindDialog(kCaption);
        if (box == nullptr) {
            return false;
        }
        seen = Read(box);
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return true;
    });
}

// Posts keys to a control of an open dialog, for its modal loop to handle.
void PostKeys(HWND control, std::initializer_list<UINT> keys) {
    // In lParam, 1 is the repeat count; 0xC0000001 adds bits 30 and 31, which mark a key that was
    // down and is now being released.
    for (const UINT key : keys) {
        ::PostMessageW(control, WM_KEYDOWN, key, 1);
        ::PostMessageW(control, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
}

class Win32UserInteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareCommonControls();
        ui.SetOwner(mainDialog);
        ASSERT_NE(mainDialog.Open(nullptr), nullptr);
        PumpMessages();
    }

    // The main dialog is built on references to ui and files, so both are declared before it and
    // are destroyed after it.
    Win32UserInteraction ui{kCaption};
    NoFiles files;
    MainWindow mainDialog{ui, files};
};

struct BoxCase {
    const char* name;
    std::function<bool(UserInteraction&)> show;  // the answer, where there is one
    int press;
    std::vector<int> buttons;
    bool answer;
    std::u16string text;
};

TEST_F(Win32UserInteractionTest, BoxesAreWarningsWithTheirButtonsOverTheMainDialog) {
    // The expected text is the first kShownDescriptionLength characters, so this string must stay
    // longer than that constant for the case to test the cut at all.
    const std::u16string longDescription(300, u'x');
    const std::u16string question(messages::kWrittenAskClose);
    const BoxCase cases[] = {
        {"report",
         [](UserInteraction& u) { return u.ShowMessage(u"The design file does not exist."), true; },
         IDOK,
         {IDOK},
         true,
         u"The design file does not exist."},
        {"question answered Yes",
         [&](UserInteraction& u) { return u.AskYesNo(question); },
         IDYES,
         {IDYES, IDNO},
         true,
         question},
        {"question answered No",
         [&](UserInteraction& u) { return u.AskYesNo(question); },
         IDNO,
         {IDYES, IDNO},
         false,
         question},
        // The description is cut once, by the core, and shown as it comes.
        {"long description",
         [&](UserInteraction& u) { return ShowDescription(u, longDescription), true; },
         IDOK,
         {IDOK},
         true,
         longDescription.substr(0, kShownDescriptionLength)},
    };
    for (const BoxCase& box : cases) {
        SCOPED_TRACE(box.name);
        // A fresh record for each case, so that nothing read from the previous box can satisfy the
        // checks.
        SeenBox seen;
        AnswerBox(box.press, seen);
        EXPECT_EQ(box.show(ui), box.answer);
        EXPECT_EQ(seen.text, box.text);
        EXPECT_TRUE(seen.warningIcon);
        EXPECT_EQ(seen.buttons, box.buttons);
        EXPECT_EQ(seen.owner, mainDialog.Handle());
        EXPECT_FALSE(seen.ownerEnabled);
        EXPECT_TRUE(::IsWindowEnabled(mainDialog.Handle()));
    }
}

TEST_F(Win32UserInteractionTest, ConfirmShowsTheVerifyDialogModalOverTheMainDialog) {
    HWND owner = nullptr;
    bool ownerEnabled = true;
    WhenLoopRuns([&] {
        const HWND verify = FindDialog(u"Verify Design Parameters");
        if (verify == nullptr) {
            return false;
        }
        owner = ::GetWindow(verify, GW_OWNER);
        ownerEnabled = ::IsWindowEnabled(owner);
        // One step up with the keyboard, then Enter.
        const HWND box = ::GetDlgItem(verify, kNumItemsId);
        ::SetFocus(box);
        PostKeys(box, {VK_UP, VK_RETURN});
        return true;
    });
    // The count starts at 12, the up arrow makes it 13, and Enter confirms, so 13 comes back.
    EXPECT_EQ(ui.ConfirmDesignParams({12, 2, 4, 3}), 13);
    EXPECT_EQ(owner, mainDialog.Handle());
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(::IsWindowEnabled(mainDialog.Handle()));
}

TEST_F(Win32UserInteractionTest, CancelledConfirmReturnsNothing) {
    for (const UINT key :
         {UINT{VK_ESCAPE}, UINT{VK_SPACE}}) {  // Escape, or the Cancel button pressed with the space bar
        SCOPED_TRACE(key);
        WhenLoopRuns([key] {
            const HWND verify = FindDialog(u"Verify Design Parameters");
            if (verify == nullptr) {
                return false;
            }
            // Escape goes to the number box, as from a user who is editing; the space bar presses
            // whichever button has the focus, so it has to go to Cancel itself.
            const HWND target = ::GetDlgItem(verify, key == VK_ESCAPE ? kNumItemsId : kCancelId);
            ::SetFocus(target);
            PostKeys(target, {key});
            return true;
        });
        EXPECT_EQ(ui.ConfirmDesignParams({12, 2, 4, 3}), std::nullopt);
    }
}

TEST_F(Win32UserInteractionTest, NotAnIntegerIsReportedOverTheVerifyDialog) {
    // Set by the first step and used by the third, and by the last check after the dialog has
    // closed.
    HWND verify = nullptr;
    WhenLoopRuns([&] {
        verify = FindDialog(u"Verify Design Parameters");
        if (verify == nullptr) {
            return false;
        }
        const HWND box = ::GetDlgItem(verify, kNumItemsId);
        ::SetFocus(box);
        ::SendMessageW(box, EM_SETSEL, 0, -1);
        // With the whole text selected, Delete empties the box, so Enter tries to confirm an empty
        // entry.
        PostKeys(box, {VK_DELETE, VK_RETURN});
        return true;
    });
    SeenBox seen;
    AnswerBox(IDOK, seen);
    // This step has no window to wait for and returns true at once. It relies on running after the
    // other two, when verify is set and the message box has been answered; its Escape then ends
    // the Verify dialog.
    WhenLoopRuns([&] {
        PostKeys(::GetDlgItem(verify, kNumItemsId), {VK_ESCAPE});
        return true;
    });
    EXPECT_EQ(ui.ConfirmDesignParams({12, 2, 4, 3}), std::nullopt);
    EXPECT_EQ(seen.text, u"Please enter an integer.");
    EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(seen.owner, verify);
}

TEST(ProgramTitle, IsTheProgramFileNameWithoutExtension) {
    // The expected title is the name of the test executable, so renaming that program means
    // changing this line.
    EXPECT_EQ(ProgramTitle(), u"win32_tests");
}

}  // namespace
}  // namespace tallyforge::testing
