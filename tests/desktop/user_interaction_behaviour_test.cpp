// The desktop programs' answers to the core as the user meets them, run against each desktop front end
// through its driver: message boxes with the program's name as caption, the warning icon and OK or Yes and
// No, and the Verify Design Parameters dialog, each modal over the main dialog; the Verify dialog's own
// report is modal over the Verify dialog.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"

namespace tallyforge {
namespace {

using testing::BoxButton;
using testing::Key;
using testing::SeenBox;
using testing::UserInteractionDriver;
using testing::VerifyDialogDriver;

constexpr char16_t kCaption[] = u"tallyforge";
const DesignParams kFound{12, 2, 4, 3};

class UserInteractionBehaviour : public ::testing::Test {
protected:
    UserInteractionBehaviour() : driver(testing::OpenUserInteraction(kCaption)) {}

    UserInteraction& Ui() { return driver->Interaction(); }

    std::unique_ptr<UserInteractionDriver> driver;
};

TEST_F(UserInteractionBehaviour, BoxesAreWarningsWithTheirButtonsModalOverTheMainDialog) {
    const std::u16string longDescription(300, u'x');
    const std::u16string question(messages::kWrittenAskClose);
    struct Case {
        const char* name;
        std::function<bool(UserInteraction&)> show;  // the answer, where there is one
        BoxButton press;
        std::vector<BoxButton> buttons;
        bool answer;
        std::u16string text;
    };
    const Case cases[] = {
        {"report",
         [](UserInteraction& ui) { return ui.ShowMessage(u"The design file does not exist."), true; },
         BoxButton::Ok,
         {BoxButton::Ok},
         true,
         u"The design file does not exist."},
        {"question answered Yes",
         [&](UserInteraction& ui) { return ui.AskYesNo(question); },
         BoxButton::Yes,
         {BoxButton::Yes, BoxButton::No},
         true,
         question},
        {"question answered No",
         [&](UserInteraction& ui) { return ui.AskYesNo(question); },
         BoxButton::No,
         {BoxButton::Yes, BoxButton::No},
         false,
         question},
        // The description is cut once, by the core, and shown as it comes.
        {"long description",
         [&](UserInteraction& ui) { return ShowDescription(ui, longDescription), true; },
         BoxButton::Ok,
         {BoxButton::Ok},
         true,
         longDescription.substr(0, kShownDescriptionLength)},
    };
    for (const Case& box : cases) {
        SCOPED_TRACE(box.name);
        SeenBox seen;
        driver->AnswerNextBox(box.press, seen);
        EXPECT_EQ(box.show(Ui()), box.answer);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.caption, kCaption);
        EXPECT_EQ(seen.text, box.text);
        EXPECT_TRUE(seen.warningIcon);
        EXPECT_EQ(seen.buttons, box.buttons);
        EXPECT_TRUE(seen.overMainDialog);
        EXPECT_TRUE(driver->MainDialogTakesInput());
    }
}

// A message that names a path of 400 characters with no space, far wider than the screen on one line, is
// broken inside the path: the box stays on the screen and shows its whole text, which is still the text given.
TEST_F(UserInteractionBehaviour, BoxesBreakALongPathToFitTheScreen) {
    std::u16string path = u"C:\\Studies\\";
    while (path.size() < 396) {
        path += u"Wave2026Panel";
    }
    path.resize(396);
    path += u".csv";
    ASSERT_EQ(path.size(), 400u);
    const std::u16string text = u"Access to " + path + u" was denied.";
    struct Case {
        const char* name;
        std::function<void(UserInteraction&)> show;
        BoxButton press;
    };
    const Case cases[] = {
        {"report", [&](UserInteraction& ui) { ui.ShowMessage(text); }, BoxButton::Ok},
        {"question", [&](UserInteraction& ui) { ui.AskYesNo(text); }, BoxButton::No},
    };
    for (const Case& box : cases) {
        SCOPED_TRACE(box.name);
        SeenBox seen;
        driver->AnswerNextBox(box.press, seen);
        box.show(Ui());
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.text, text);
        EXPECT_TRUE(seen.onScreen);
        EXPECT_TRUE(seen.contentFits);
    }
}

TEST_F(UserInteractionBehaviour, ConfirmShowsTheVerifyDialogModalOverTheMainDialogAndReturnsItsNumber) {
    std::vector<std::u16string> shown;
    bool overMainDialog = false;
    driver->WhenVerifyOpens([&](VerifyDialogDriver& dialog, bool overMain) {
        overMainDialog = overMain;
        for (const int id : {kNumItemsId, kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId}) {
            shown.push_back(dialog.Text(id));
        }
        dialog.Press(kNumItemsId, Key::Up);
        dialog.Press(kNumItemsId, Key::Enter);
    });
    EXPECT_EQ(Ui().ConfirmDesignParams(kFound), 13);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"12", u"2", u"4", u"3"}));
    EXPECT_TRUE(overMainDialog);
    EXPECT_TRUE(driver->MainDialogTakesInput());
}

TEST_F(UserInteractionBehaviour, CancelledConfirmReturnsNothing) {
    struct Case {
        const char* name;
        std::function<void(VerifyDialogDriver&)> cancel;
    };
    const Case cases[] = {
        {"Escape", [](VerifyDialogDriver& dialog) { dialog.Press(kNumItemsId, Key::Escape); }},
        {"Cancel clicked", [](VerifyDialogDriver& dialog) { dialog.Click(kCancelId); }},
        {"Cancel pressed with the space bar", [](VerifyDialogDriver& dialog) { dialog.Press(kCancelId, Key::Space); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->WhenVerifyOpens([&](VerifyDialogDriver& dialog, bool /*overMainDialog*/) {
            dialog.Type(kNumItemsId, u"5");  // not read on Cancel
            c.cancel(dialog);
        });
        EXPECT_EQ(Ui().ConfirmDesignParams(kFound), std::nullopt);
    }
}

TEST_F(UserInteractionBehaviour, NotAnIntegerIsReportedOverTheVerifyDialogWhichStaysOpen) {
    SeenBox seen;
    driver->WhenVerifyOpens([&](VerifyDialogDriver& dialog, bool /*overMainDialog*/) {
        dialog.Clear(kNumItemsId);
        driver->AnswerNextBox(BoxButton::Ok, seen);
        dialog.Click(kOkId);  // returns once the report is closed
        EXPECT_TRUE(dialog.IsOpen());
        dialog.Type(kNumItemsId, u"19");
        dialog.Press(kNumItemsId, Key::Enter);
    });
    EXPECT_EQ(Ui().ConfirmDesignParams(kFound), 19);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.text, u"Please enter an integer.");
    EXPECT_EQ(seen.caption, kCaption);
    EXPECT_EQ(seen.buttons, std::vector<BoxButton>{BoxButton::Ok});
    EXPECT_TRUE(seen.overVerifyDialog);
    EXPECT_FALSE(seen.overMainDialog);
}

}  // namespace
}  // namespace tallyforge
