// The New Design dialog and command as the user meets them, run against each desktop front end through its
// driver. A design written is compared with what the command line's own entry writes from the same numbers, run
// in this process.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "base/encoding.h"
#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "desktop/hold_at_progress.h"
#include "support/cli_runs.h"
#include "support/folder_names.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::CliRun;
using testing::CommandWay;
using testing::DialogDriver;
using testing::FolderNames;
using testing::HoldAtProgress;
using testing::Key;
using testing::NewDesignDialogDriver;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::RunTool;
using testing::SeenProgress;
using testing::TempDir;

// Items, items per set, sets, versions and seed, in that order. TheDialogOpensAtTheCommonSizeFirst
// expects the command to open with the same numbers.
const DesignRequest kCommonSize{12, 4, 9, 10, 1};
// The order is that of the fields in kCommonSize. BoxTexts returns the texts in this order and
// ConfirmNextDialog types by index into it, so lists of texts in the tests must keep to it.
constexpr int kBoxes[] = {kNewItemsId, kNewPerSetId, kNewSetsId, kNewVersionsId, kNewSeedId};

// Ordinary lookup finds this operator from the tests, but lookup from inside GoogleTest does not
// reach into the unnamed namespace. That is why the request is checked with EXPECT_TRUE on a == b
// and not with EXPECT_EQ.
bool operator==(const DesignRequest& a, const DesignRequest& b) {
    return a.items == b.items && a.perSet == b.perSet && a.sets == b.sets && a.versions == b.versions &&
           a.seed == b.seed;
}

// Replaces a box's text, as selecting it and typing over it does.
void Retype(DialogDriver& dialog, int box, const std::u16string& text) {
    // Cleared first, so that nothing of the old number remains. An empty text ends here, which
    // leaves the box empty, as the case of the empty box needs.
    dialog.Clear(box);
    if (!text.empty()) {
        dialog.Type(box, text);
    }
}

// The five boxes' texts, in the dialog's order.
std::vector<std::u16string> BoxTexts(const DialogDriver& dialog) {
    std::vector<std::u16string> texts;
    for (const int box : kBoxes) {
        texts.push_back(dialog.Text(box));
    }
    return texts;
}

TEST(NewDesignDialog, OpensWithItsNumbersAndSaysWhatTheyGive) {
    const auto dialog = testing::OpenNewDesignDialog(kCommonSize);
    EXPECT_EQ(dialog->Title(), u"New Design");
    EXPECT_TRUE(dialog->HasCloseBox());
    EXPECT_EQ(BoxTexts(*dialog), (std::vector<std::u16string>{u"12", u"4", u"9", u"10", u"1"}));
    // 9 sets of 4 are 36 places, 3 for each of 12 items.
    EXPECT_EQ(dialog->Text(kNewNoteId), u"Each version shows every item 3 times.");
    EXPECT_TRUE(dialog->OkEnabled());
    EXPECT_TRUE(dialog->IsDefaultButton(kOkId));
    EXPECT_EQ(dialog->FocusedId(), kNewItemsId);
}

// Each case retypes some boxes of the common size (12 items, 4 per set, 9 sets, 10 versions, seed 1). The
// counts in the notes are worked by hand from the numbers; the texts are the dialog's own.
TEST(NewDesignDialog, TheNoteFollowsTheNumbersAsTheyAreTyped) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::u16string>> typed;
        std::u16string note;
        bool ok;
    };
    // Shared by an empty box and a seed that does not fit 64 bits: in both there is no number to
    // work with.
    const std::u16string enterNumbers = u"Enter a whole number in every box.";
    // A count too large for 32 bits is reported as out of its range, unlike a seed too large for
    // 64 bits. One item also breaks the limit on items per set, as 4 is more than 1, but the note
    // names the item count alone, so the order of the checks matters.
    const Case cases[] = {
        {"an empty box", {{kNewSetsId, u""}}, enterNumbers, false},
        {"a seed beyond 64 bits", {{kNewSeedId, u"18446744073709551616"}}, enterNumbers, false},
        {"the largest seed", {{kNewSeedId, u"18446744073709551615"}}, u"Each version shows every item 3 times.", true},
        {"one item", {{kNewItemsId, u"1"}}, u"The number of items must be from 2 to 1000.", false},
        {"more per set than items",
         {{kNewPerSetId, u"13"}},
         u"The number of items per set must be from 2 to the number of items (12).",
         false},
        {"a count beyond 32 bits",
         {{kNewSetsId, u"99999999999"}},
         u"The number of sets must be from 1 to 100000.",
         false},
        {"no versions", {{kNewVersionsId, u"0"}}, u"The number of versions must be from 1 to 100000.", false},
        // 10 versions of 100000 sets of 10; with 1000 items to weigh at each place, at most 2e9 / 1000 places.
        {"too large",
         {{kNewItemsId, u"1000"}, {kNewPerSetId, u"10"}, {kNewSetsId, u"100000"}},
         u"The design would show 10000000 items in all (versions times sets times items per set); with 1000 items "
         u"at most 2000000 are made.",
         false},
        // 40 places over 12 items: 3 each and 4 places over.
        {"uneven showings", {{kNewSetsId, u"10"}}, u"Each version shows every item 3 or 4 times.", true},
        // 24 places: 2 each; 3 showings need 36 places, 9 sets.
        {"few showings",
         {{kNewSetsId, u"6"}},
         u"Each version shows every item 2 times.  With 6 sets of 4, each of the 12 items is shown fewer than three "
         u"times per respondent.  9 sets would do.",
         true},
        // 8 places; linking 12 items through sets of 4 needs (12 - 1) / (4 - 1), rounded up, 4 sets.
        {"fewer places than items",
         {{kNewSetsId, u"2"}},
         u"Each version shows 8 of the 12 items once.  With 2 sets of 4, each of the 12 items is shown fewer than "
         u"three times per respondent.  9 sets would do.  With 2 sets of 4, a version cannot link all 12 items "
         u"through shared sets, so a respondent's answers cannot be estimated on their own.  At least 4 sets would "
         u"do.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = testing::OpenNewDesignDialog(kCommonSize);
        // The note follows each box typed, so a case with several boxes passes through other notes
        // on the way. What counts is the note after the last box.
        for (const auto& [box, text] : c.typed) {
            Retype(*dialog, box, text);
        }
        EXPECT_EQ(dialog->Text(kNewNoteId), c.note);
        // Warnings leave OK enabled: a design with few showings or unlinked items can still be
        // made. Numbers that cannot make a design disable it.
        EXPECT_EQ(dialog->OkEnabled(), c.ok);
        // Back to numbers that make a design, OK is there again.
        Retype(*dialog, kNewItemsId, u"12");
        // The five boxes are put back whichever of them the case changed, so the loop needs no
        // knowledge of the case.
        Retype(*dialog, kNewPerSetId, u"4");
        Retype(*dialog, kNewSetsId, u"9");
        Retype(*dialog, kNewVersionsId, u"10");
        Retype(*dialog, kNewSeedId, u"1");
        // Shows that neither the note nor the disabled OK outlasts the numbers that caused it.
        EXPECT_EQ(dialog->Text(kNewNoteId), u"Each version shows every item 3 times.");
        EXPECT_TRUE(dialog->OkEnabled());
    }
}

TEST(NewDesignDialog, OkGivesTheNumbersTyped) {
    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "OK");
        const auto dialog = testing::OpenNewDesignDialog(kCommonSize);
        Retype(*dialog, kNewItemsId, u"30");
        Retype(*dialog, kNewPerSetId, u"5");
        Retype(*dialog, kNewSetsId, u"12");
        Retype(*dialog, kNewVersionsId, u"300");
        Retype(*dialog, kNewSeedId, u"7");
        if (byEnter) {
            // Enter goes to the box typed last, so the number in it must count without the focus
            // having left it.
            dialog->Press(kNewSeedId, Key::Enter);
        } else {
            dialog->Click(kOkId);
        }
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_TRUE(dialog->Confirmed());
        // The request is read after the dialog has closed, so the driver has to keep it until
        // then. The five numbers differ from one another, so two boxes swapped would show.
        EXPECT_TRUE(dialog->Request() == (DesignRequest{30, 5, 12, 300, 7}));
    }
}

TEST(NewDesignDialog, EnterWithNumbersThatMakeNoDesignLeavesItOpen) {
    const auto dialog = testing::OpenNewDesignDialog(kCommonSize);
    // One item is below the minimum of 2, so OK is disabled and Enter must not get round that. The
    // same dialog then has to accept Enter once the number is mended.
    Retype(*dialog, kNewItemsId, u"1");
    dialog->Press(kNewItemsId, Key::Enter);
    EXPECT_TRUE(dialog->IsOpen());
    Retype(*dialog, kNewItemsId, u"12");
    dialog->Press(kNewItemsId, Key::Enter);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(dialog->Confirmed());
}

TEST(NewDesignDialog, CancelAndEscapeGiveNothing) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        const auto dialog = testing::OpenNewDesignDialog(kCommonSize);
        // Twenty items still make a valid design, so the dialog could have been confirmed. Closing
        // it this way must drop the change all the same.
        Retype(*dialog, kNewItemsId, u"20");
        if (byEscape) {
            dialog->Press(kNewItemsId, Key::Escape);
        } else {
            dialog->Click(kCancelId);
        }
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_FALSE(dialog->Confirmed());
    }
}

// A test first sets the answers, with ConfirmNextDialog and AnswerSave, and then calls
// ChooseCommand, which runs the New Design dialog and after it the Save dialog. The callback
// leaves what it saw in overMain and openedWith, to be checked once the command has returned.
class NewDesignCommand : public ::testing::Test {
protected:
    NewDesignCommand() : dialog(testing::OpenMainDialog(ui)) {}

    // The next New Design dialog gets these numbers and OK; notes whether it was over the main dialog and what
    // it opened with.
    void ConfirmNextDialog(const std::vector<std::u16string>& typed) {
        // The texts are captured by value because the callback runs later, when the argument may
        // be gone.
        dialog->WhenNewDesignOpens([this, typed](NewDesignDialogDriver& opened, bool overMainDialog) {
            overMain = overMainDialog;
            // Read before the loop below retypes the boxes, or it would hold the test's own
            // numbers.
            openedWith = BoxTexts(opened);
            // A list shorter than five leaves the remaining boxes as they opened, and an empty
            // list confirms the dialog unchanged. More than five would run past the end of kBoxes.
            for (std::size_t i = 0; i < typed.size(); ++i) {
                Retype(opened, kBoxes[i], typed[i]);
            }
            opened.Click(kOkId);
        });
    }

    RecordingUi ui;
    std::unique_ptr<testing::MainDialogDriver> dialog;
    TempDir dir;
    // Starts as false, so that a dialog that never opened fails the check.
    bool overMain = false;
    std::vector<std::u16string> openedWith;
};

// The Fano plane, twice: 7 items, 3 per set, 7 sets, 2 versions, each a BIBD with every pair once.
TEST_F(NewDesignCommand, WritesWhatTheCommandLineWritesAndNamesItInTheDesignBox) {
    // In the order of kBoxes, and equal to the arguments of the command line run below, seed
    // included. The files can match byte for byte only if the five numbers agree.
    const std::vector<std::u16string> fano = {u"7", u"3", u"7", u"2", u"5"};
    const CliRun cli = RunTool({"design", "--items", "7", "--per-set", "3", "--sets", "7", "--versions", "2", "--seed",
                                "5", "--output", ToUtf8(dir.File("cli.csv"))});
    // The expected message is cut from this run's report, which arrives in err even on success, so
    // nothing below makes sense if the run failed.
    ASSERT_EQ(cli.status, 0) << cli.err;
    // The command line's report lists each version; the box gives their range, here every spread 0.
    const std::string overall = cli.err.substr(0, cli.err.find("Per version:"));
    // Seven sets of 3 give 21 places, so each of the 7 items is shown 3 times, once in each of the
    // 3 positions. They also give 7 times 3, or 21, pairs, as many as 7 items have, so each pair
    // occurs once. Hence the three spreads of 0.
    const std::string range =
        "Per version (2 versions): largest spread (max - min) one-way 0, pairs 0, positions 0; D-efficiency 1 to 1.";

    std::vector<std::u16string> suggested;
    // The shortcut has to come first: the check on openedWith below and the order of the Save
    // suggestions both count on it.
    for (const CommandWay way : {CommandWay::Shortcut, CommandWay::ContextMenuByMouse, CommandWay::ContextMenuByKey}) {
        SCOPED_TRACE(static_cast<int>(way));
        // A file of its own for each way, so that one written by an earlier pass cannot pass for
        // this one's.
        const std::u16string path = dir.File("made-" + std::to_string(static_cast<int>(way)) + ".csv");
        // Each pass expects exactly one message, so those of the pass before are dropped.
        ui.messages.clear();
        dialog->AnswerSave(path);
        ConfirmNextDialog(fano);
        dialog->ChooseCommand(StudyCommand::NewDesign, way);

        EXPECT_TRUE(overMain);
        EXPECT_EQ(ReadBytes(path), ReadBytes(dir.File("cli.csv")));
        EXPECT_EQ(dialog->Text(kDesignPathId), path);
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"The design was written to " + path +
                                                           u", and the dialog now uses it as its design file.\n\n" +
                                                           FromUtf8(overall + range)});
        // After the first, the dialog opens with the numbers last confirmed.
        if (way != CommandWay::Shortcut) {
            EXPECT_EQ(openedWith, fano);
        }
    }
    // The first Save starts with nothing named; later ones beside the design just made.
    const std::vector<std::u16string> saves = dialog->SaveSuggestions();
    ASSERT_EQ(saves.size(), 3U);
    EXPECT_EQ(saves[0], u"design.csv");
    // The folder comes from the design now in the box, but the name goes back to design.csv rather
    // than repeating made-0.csv.
    EXPECT_EQ(saves[1], dir.File("design.csv"));
    EXPECT_EQ(saves[2], dir.File("design.csv"));
    EXPECT_TRUE(dialog->SaveOwnedByDialog());
}

TEST_F(NewDesignCommand, TheDialogOpensAtTheCommonSizeFirst) {
    // The Save dialog is cancelled, so no design is written. The test needs nothing beyond the
    // numbers noted as the dialog opened.
    dialog->AnswerSave(std::nullopt);
    ConfirmNextDialog({});
    dialog->ChooseCommand(StudyCommand::NewDesign, CommandWay::Shortcut);
    EXPECT_EQ(openedWith, (std::vector<std::u16string>{u"12", u"4", u"9", u"10", u"1"}));
}

TEST_F(NewDesignCommand, CancelInTheDialogOrTheSaveDialogWritesNothing) {
    // A name in the box makes it visible if a cancelled command changes or clears it.
    dialog->Type(kDesignPathId, u"keep.csv");
    dialog->WhenNewDesignOpens([](NewDesignDialogDriver& opened, bool) { opened.Click(kCancelId); });
    dialog->ChooseCommand(StudyCommand::NewDesign, CommandWay::Shortcut);
    // Cancelling the New Design dialog must end the command before a file name is asked for.
    EXPECT_TRUE(dialog->SaveSuggestions().empty());

    dialog->AnswerSave(std::nullopt);
    ConfirmNextDialog({});
    dialog->ChooseCommand(StudyCommand::NewDesign, CommandWay::Shortcut);
    // One suggestion from the two commands, the second's. It has no folder, as keep.csv in the
    // design box has none either.
    EXPECT_EQ(dialog->SaveSuggestions(), std::vector<std::u16string>{u"design.csv"});

    EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
    EXPECT_EQ(dialog->Text(kDesignPathId), u"keep.csv");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{});
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(NewDesignCommand, TheRespondentFileIsNeverOverwritten) {
    const std::string answers = "1,1,1,2\n";
    const std::u16string respondents = dir.Write("answers.csv", answers);
    dialog->Type(kRespondentPathId, respondents);
    // The Save dialog itself returns the respondents' path, so the refusal has to come from the
    // command, after the file has been chosen.
    dialog->AnswerSave(respondents);
    ConfirmNextDialog({});
    dialog->ChooseCommand(StudyCommand::NewDesign, CommandWay::Shortcut);
    EXPECT_EQ(ui.messages,
              std::vector<std::u16string>{u"The output file must not be the design file or the respondent file."});
    EXPECT_EQ(ReadBytes(respondents), answers);
    // A refused design must not be named in the design box either.
    EXPECT_EQ(dialog->Text(kDesignPathId), u"");
}

TEST_F(NewDesignCommand, CancelStopsTheMakingAndKeepsTheEarlierFile) {
    constexpr char kEarlier[] = "an earlier design\n";
    const std::u16string path = dir.Write("design.csv", kEarlier);
    std::atomic<bool> held{false};
    // Runs the real WriteNewDesign behind a HoldAtProgress, so the work stops at the first
    // Designing progress above 0 and waits there for Cancel. held is atomic because the work's
    // thread sets it while the function given to CancelProgressWhenShown reads it.
    dialog->SetDesignJob([&held](UserInteraction& workUi, const ConversionRequest& study, const DesignRequest& request,
                                 const std::u16string& target) {
        HoldAtProgress hold(workUi, ProgressStage::Designing, held);
        return WriteNewDesign(hold, study, request, target);
    });
    dialog->ShowProgressAtOnce();
    SeenProgress seen;
    // Waits for held as well as for the window, so that the Cancel falls in the middle of the
    // making and not before it has begun.
    dialog->CancelProgressWhenShown(seen, [&held] { return held.load(); });
    dialog->AnswerSave(path);
    // Four texts leave the seed box with the number it opened with.
    ConfirmNextDialog({u"7", u"3", u"7", u"2"});
    dialog->ChooseCommand(StudyCommand::NewDesign, CommandWay::Shortcut);

    EXPECT_TRUE(held.load());
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.title, u"Please Wait");
    EXPECT_TRUE(seen.barMoved);
    EXPECT_TRUE(seen.overMainDialog);
    // The user asked for the stop, so it needs no message, neither an error nor a report.
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
    // If the Cancel never arrived, the hold would give up after 30 seconds and the design would be
    // written over this file, so this comparison would fail.
    EXPECT_EQ(ReadBytes(path), kEarlier);
    // No partly written file may stay behind next to the earlier one.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"design.csv"});
    EXPECT_EQ(dialog->Text(kDesignPathId), u"");

    // Not cancelled, the same command writes it.
    dialog->SetDesignJob(WriteNewDesign);
    // The callback is set again, now confirming the numbers as they open. The Save answer given
    // above still holds and names the same path.
    ConfirmNextDialog({});
    dialog->ChooseCommand(StudyCommand::NewDesign, CommandWay::Shortcut);
    EXPECT_NE(ReadBytes(path), kEarlier);
    EXPECT_EQ(dialog->Text(kDesignPathId), path);
    // The single message is the report of this second run, as the cancelled one left none.
    EXPECT_EQ(ui.messages.size(), 1U);
}

}  // namespace
}  // namespace tallyforge
