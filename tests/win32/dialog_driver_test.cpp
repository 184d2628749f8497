// The Windows drivers of the shared dialog tests, checked on what the user does most: closing the dialogs,
// stepping the number of items, Enter, and Browse.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "testing/recording_ui.h"

namespace tallyforge::testing {
namespace {

// A way of closing the dialog, kept as a function so that it can be run on a new dialog for each
// case.
struct CloseCase {
    const char* name;
    std::function<void(MainDialogDriver&)> close;
};

TEST(Win32MainDialog, CancelEscapeAndCloseBoxCloseWithoutAQuestionAlsoAfterAFailedBuild) {
    const CloseCase cases[] = {
        {"Cancel", [](MainDialogDriver& d) { d.Click(kCancelId); }},
        {"Escape", [](MainDialogDriver& d) { d.Press(kDesignPathId, Key::Escape); }},
        {"close box", [](MainDialogDriver& d) { d.CloseWithCloseBox(); }},
    };
    for (const CloseCase& closing : cases) {
        // Each of the three ways runs on a dialog just opened and on one whose build has failed,
        // six runs in all, each with its own dialog and recorder.
        for (const bool afterFailedBuild : {false, true}) {
            SCOPED_TRACE(std::string(closing.name) + (afterFailedBuild ? " after a failed build" : ""));
            RecordingUi ui;
            const std::unique_ptr<MainDialogDriver> dialog = OpenMainDialog(ui);
            if (afterFailedBuild) {
                // Id 0 names no control: the key goes to the one with the focus. No path has been
                // typed, so the build stops at the design file and leaves the dialog open.
                dialog->Press(0, Key::Enter);
                EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"The design file does not exist."});
                EXPECT_TRUE(dialog->IsOpen());
            }
            closing.close(*dialog);
            EXPECT_FALSE(dialog->IsOpen());
            EXPECT_FALSE(dialog->Confirmed());
            EXPECT_TRUE(ui.questions.empty());
        }
    }
}

TEST(Win32MainDialog, EnterInAPathBoxBuildsAndTabMovesOn) {
    RecordingUi ui;
    const std::unique_ptr<MainDialogDriver> dialog = OpenMainDialog(ui);
    int builds = 0;
    // The job replaces the real conversion, so no files are needed. It only counts its calls, and
    // returning no summary leaves the dialog open for the Tab steps below.
    dialog->SetConversionJob([&](UserInteraction&, const ConversionRequest&) -> std::optional<ConversionSummary> {
        ++builds;
        return std::nullopt;
    });
    EXPECT_EQ(dialog->FocusedId(), kBuildId);
    dialog->Type(kOutputPathId, u"out.vek");
    dialog->Press(kOutputPathId, Key::Enter);
    EXPECT_EQ(builds, 1);
    dialog->Press(kOutputPathId, Key::Tab);
    EXPECT_EQ(dialog->FocusedId(), kBrowseOutputId);
    // Sent to the focused control, which Tab has just made the Browse button, so Shift+Tab must
    // lead back to the path box.
    dialog->Press(0, Key::ShiftTab);
    EXPECT_EQ(dialog->FocusedId(), kOutputPathId);
    // Neither Enter nor Tab may have put a character in the box.
    EXPECT_EQ(dialog->Text(kOutputPathId), u"out.vek");
}

TEST(Win32MainDialog, BrowseFillsItsBoxOrLeavesItWhenCancelled) {
    RecordingUi ui;
    const std::unique_ptr<MainDialogDriver> dialog = OpenMainDialog(ui);
    dialog->AnswerBrowse(u"C:\\study\\design.csv");
    dialog->Click(kBrowseDesignId);
    EXPECT_EQ(dialog->Text(kDesignPathId), u"C:\\study\\design.csv");
    // No path means that the user cancels: the box must keep the path from the first Browse. The
    // count of 2 below shows that the second one did open.
    dialog->AnswerBrowse(std::nullopt);
    dialog->Click(kBrowseDesignId);
    EXPECT_EQ(dialog->Text(kDesignPathId), u"C:\\study\\design.csv");
    EXPECT_EQ(dialog->BrowseCount(), 2);
    EXPECT_TRUE(dialog->BrowseOwnedByDialog());
}

TEST(Win32MainDialog, RadioClickAndListSelectionChangeTheHint) {
    RecordingUi ui;
    const std::unique_ptr<MainDialogDriver> dialog = OpenMainDialog(ui);
    EXPECT_EQ(dialog->ListEntries(),
              (std::vector<std::u16string>{u"Commas (,)", u"Semicolons (;)", u"Whitespace (tab, space)"}));
    dialog->Click(kBestOnlyId);
    EXPECT_TRUE(dialog->Checked(kBestOnlyId));
    EXPECT_FALSE(dialog->Checked(kBestAndWorstId));
    EXPECT_EQ(dialog->Text(kFormatHintId), u"resp#, design#, b1, b2,...bn");
    // Positions count from 0, so 2 is the whitespace entry. The hint keeps the best-only columns
    // chosen above and changes only its separators.
    dialog->SelectListEntry(2);
    EXPECT_EQ(dialog->ListPosition(), 2);
    EXPECT_EQ(dialog->Text(kFormatHintId), u"resp# design# b1 b2...bn");
}

// The number found is what the dialog opens with and one end of the spin's range; 1000 is the
// other end.
struct SpinCase {
    const char* name;
    std::int32_t found;
    std::function<void(VerifyDialogDriver&)> act;
    std::u16string shown;
};

TEST(Win32VerifyDialog, ArrowsAndArrowKeysStepWithinTheNumberFoundAndOneThousand) {
    // From 12, two steps up and one down go 13, 14, 13. At 12, down stays, as does up at 1000.
    // With 1005 found the range runs backwards, from 1005 to 1000, so up moves towards 1000 and
    // gives 1004. Typing x5 after 12 drops the x and appends the 5, giving 125.
    const SpinCase cases[] = {
        {"up key", 12, [](VerifyDialogDriver& d) { d.Press(kNumItemsId, Key::Up); }, u"13"},
        {"up arrow", 12, [](VerifyDialogDriver& d) { d.ClickSpin(true); }, u"13"},
        {"down after up", 12,
         [](VerifyDialogDriver& d) {
             d.ClickSpin(true);
             d.ClickSpin(true);
             d.Press(kNumItemsId, Key::Down);
         },
         u"13"},
        {"down at the number found", 12, [](VerifyDialogDriver& d) { d.Press(kNumItemsId, Key::Down); }, u"12"},
        {"up at 1000", 1000, [](VerifyDialogDriver& d) { d.ClickSpin(true); }, u"1000"},
        {"up above 1000", 1005, [](VerifyDialogDriver& d) { d.Press(kNumItemsId, Key::Up); }, u"1004"},
        {"typed digits only", 12, [](VerifyDialogDriver& d) { d.Type(kNumItemsId, u"x5"); }, u"125"},
    };
    for (const SpinCase& spin : cases) {
        SCOPED_TRACE(spin.name);
        RecordingUi ui;
        const std::unique_ptr<VerifyDialogDriver> dialog = OpenVerifyDialog(ui, {spin.found, 2, 4, 3});
        spin.act(*dialog);
        EXPECT_EQ(dialog->Text(kNumItemsId), spin.shown);
    }
}

TEST(Win32VerifyDialog, OkReadsTheBoxesCancelAndEscapeDoNot) {
    // The 0 is no control id here: it stands for closing with Escape.
    for (const int closing : {kOkId, kCancelId, 0}) {
        SCOPED_TRACE(closing);
        RecordingUi ui;
        const std::unique_ptr<VerifyDialogDriver> dialog = OpenVerifyDialog(ui, {12, 2, 4, 3});
        EXPECT_FALSE(dialog->HasCloseBox());
        EXPECT_EQ(dialog->FocusedId(), kOkId);
        // Typing adds to what the box holds, so without clearing it the 5 would make 125.
        dialog->Clear(kNumItemsId);
        dialog->Type(kNumItemsId, u"5");
        if (closing == 0) {
            dialog->Press(kNumItemsId, Key::Escape);
        } else {
            dialog->Click(closing);
        }
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(dialog->Confirmed(), closing == kOkId);
        // OK takes the typed 5 although it is below the 12 found: the spin's range limits the
        // arrows, not typing. Cancel and Escape leave the 12 that the dialog was given.
        EXPECT_EQ(dialog->Params().numItems, closing == kOkId ? 5 : 12);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(Win32VerifyDialog, EmptyItemsBoxAsksForAnIntegerAndSelectsTheBox) {
    RecordingUi ui;
    const std::unique_ptr<VerifyDialogDriver> dialog = OpenVerifyDialog(ui, {12, 2, 4, 3});
    dialog->Clear(kNumItemsId);
    // The focus is still on OK, where it starts, so Enter confirms with the box empty. The dialog
    // must stay open and move the focus to the box to be filled.
    dialog->Press(0, Key::Enter);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"Please enter an integer."});
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->FocusedId(), kNumItemsId);
}

}  // namespace
}  // namespace tallyforge::testing
