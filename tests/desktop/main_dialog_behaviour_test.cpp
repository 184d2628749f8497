// The main dialog as the user meets it, run against each desktop front end through its driver.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::Key;
using testing::MainDialogDriver;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::TempDir;

// Tests compare ui.questions with this text to the character, the two spaces between the sentences
// included, so a change to the wording in the product has to be made here too.
constexpr char16_t kSuccessQuestion[] = u"The .vek file was written successfully.  Would you like to close?";

// One version of two sets of three items out of six, and one respondent with a best and a worst position
// per set.
constexpr char kDesignV1[] = "1 2 3 6 0\n1 4 5\n2 3 6\n";
// In the order of the default hint: respondent 7, version 1, then best and worst for the two sets.
// Read as positions, 1 and 3 in the set 1 4 5 are best item 1 and worst item 5; 2 and 1 in the set
// 2 3 6 are best item 3 and worst item 2.
constexpr char kRespondents[] = "7,1,1,3,2,1\n";

// GoogleTest builds a new fixture for each test, so a test starts with a newly opened dialog and
// empty records. The conversion stays the real one unless a test calls RecordJobCalls, which
// decides whether Build touches files or merely notes a request.
class MainDialogBehaviour : public ::testing::Test {
protected:
    MainDialogBehaviour() : dialog(testing::OpenMainDialog(ui)) {}

    // Replaces the conversion with one that records the request Build hands it and fails, as a conversion
    // does once it has told the user why.
    void RecordJobCalls() {
        // The request is copied into calls, so it can be examined after Build has returned. The
        // empty optional is the failed result: no success question follows and the dialog stays
        // open, which lets a test press Build again in the same dialog.
        dialog->SetConversionJob([this](UserInteraction&, const ConversionRequest& request) {
            calls.push_back(request);
            return std::optional<ConversionSummary>();
        });
    }

    // Types into the boxes without clearing them first and does not press Build, so it is meant
    // for a dialog whose paths are still empty.
    void FillPaths(const std::u16string& design, const std::u16string& respondents, const std::u16string& output) {
        dialog->Type(kDesignPathId, design);
        dialog->Type(kRespondentPathId, respondents);
        dialog->Type(kOutputPathId, output);
    }

    // Declared before dialog because the constructor hands it to OpenMainDialog: members are built
    // in this order and destroyed in reverse, so ui exists before the dialog and outlives it.
    RecordingUi ui;
    std::unique_ptr<MainDialogDriver> dialog;
    // Stays empty until RecordJobCalls has replaced the job, and grows by one with each recorded
    // Build. Tests that build repeatedly clear it in between.
    std::vector<ConversionRequest> calls;
};

TEST_F(MainDialogBehaviour, OpensWithDefaultOptionsEmptyPathsAndFocusOnBuild) {
    EXPECT_EQ(dialog->Title(), u"Quillmere Software Tallyforge");
    EXPECT_TRUE(dialog->HasCloseBox());
    // The hint has to agree with the options checked below: best and worst answers, with commas
    // from list position 0.
    EXPECT_EQ(dialog->Text(kFormatHintId), u"resp#, design#, b1, w1, b2, w2,...bn, wn");
    EXPECT_TRUE(dialog->Checked(kBestAndWorstId));
    EXPECT_FALSE(dialog->Checked(kBestOnlyId));
    EXPECT_TRUE(dialog->Checked(kAnswersAreAlternativesId));
    EXPECT_FALSE(dialog->Checked(kAnswersAreItemIndicesId));
    EXPECT_EQ(dialog->ListEntries(),
              (std::vector<std::u16string>{u"Commas (,)", u"Semicolons (;)", u"Whitespace (tab, space)"}));
    EXPECT_EQ(dialog->ListPosition(), 0);
    for (const int id : {kDesignPathId, kRespondentPathId, kOutputPathId}) {
        EXPECT_EQ(dialog->Text(id), u"") << id;
    }
    // The focus starts on Build, the last stop of the tab order, not on the first control. The
    // keyboard test further down counts its Tabs from here.
    EXPECT_EQ(dialog->FocusedId(), kBuildId);
    EXPECT_TRUE(dialog->IsDefaultButton(kBuildId));
    EXPECT_FALSE(dialog->IsDefaultButton(kCancelId));
    EXPECT_TRUE(dialog->IsOpen());
}

// An id other than these two counts as belonging to the answer coding group, so pass nothing but
// the four radio button ids.
bool IsAnswerTypeRadio(int id) {
    return id == kBestAndWorstId || id == kBestOnlyId;
}

// The checked button of each radio group is a tab stop at its place in the template, the others are not: Tab
// and Shift+Tab run round every tab stop, through whichever buttons are checked.
TEST_F(MainDialogBehaviour, TabAndShiftTabVisitTheTabStopsAndTheCheckedRadioButtonsInTemplateOrder) {
    struct Case {
        int answerType;
        int answerCoding;
    };
    // The four combinations run in one dialog, so a button checked in one case and unchecked in
    // the next has to give up its tab stop.
    const Case cases[] = {{kBestAndWorstId, kAnswersAreAlternativesId},
                          {kBestOnlyId, kAnswersAreItemIndicesId},
                          {kBestOnlyId, kAnswersAreAlternativesId},
                          {kBestAndWorstId, kAnswersAreItemIndicesId}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.answerType << " and " << c.answerCoding << " checked");
        dialog->Click(c.answerType);
        dialog->Click(c.answerCoding);
        // Build is the last stop in the template, so the first Tab from it wraps round to Cancel,
        // and the eleventh comes back to Build.
        const std::vector<int> forward = {
            kCancelId,    kDesignPathId,  kBrowseDesignId, kRespondentPathId, kBrowseRespondentsId,
            c.answerType, c.answerCoding, kOutputPathId,   kBrowseOutputId,   kDelimiterListId,
            kBuildId};
        // The controls focused by `count` presses of the key, the first from Build.
        const auto walk = [&](Key key, std::size_t count) {
            // Expects a count of at least 1, since the first press happens before the loop looks
            // at the count.
            std::vector<int> visited;
            // An id sends the key to that control, which fixes the start of the walk. The later
            // presses pass 0, which means whichever control has the focus, so they carry on from
            // where the last one landed.
            dialog->Press(kBuildId, key);
            visited.push_back(dialog->FocusedId());
            while (visited.size() < count) {
                dialog->Press(0, key);
                visited.push_back(dialog->FocusedId());
            }
            return visited;
        };
        EXPECT_EQ(walk(Key::Tab, forward.size()), forward);

        // Reversed, the list starts with Build, where the walk begins, so that entry is skipped
        // and added again at the end. Going back from Build the order is the delimiter list, the
        // output Browse button and so on to Cancel, then round to Build: eleven stops again.
        std::vector<int> backward(forward.rbegin() + 1, forward.rend());
        backward.push_back(kBuildId);
        EXPECT_EQ(walk(Key::ShiftTab, backward.size()), backward);
    }
}

// A clicked radio button has the focus and is checked; Tab and Shift+Tab go on from it to the neighbouring
// tab stops, the other group's checked button among them, and never to a button that had the focus before and
// is no longer checked.
TEST_F(MainDialogBehaviour, TabFromAClickedRadioButtonReachesTheOtherGroupsCheckedButton) {
    const int radios[] = {kBestAndWorstId, kBestOnlyId, kAnswersAreAlternativesId, kAnswersAreItemIndicesId};
    // Four buttons before, four clicked and two directions make 32 runs. They include clicking the
    // same button twice and clicking both buttons of one group, where the first must drop out of
    // the tab order.
    for (const int before : radios) {
        for (const int clicked : radios) {
            for (const bool forward : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << before << " then " << clicked << (forward ? " Tab" : " Shift+Tab"));
                // Puts both groups on their second button, so that the checks left by the previous
                // run do not carry over. The starting values of answerType and answerCoding below
                // rely on these two clicks.
                dialog->Click(kBestOnlyId);
                dialog->Click(kAnswersAreItemIndicesId);
                dialog->Click(before);
                dialog->Click(clicked);
                // The expected neighbour is worked out from the clicked button, so the run is
                // pointless if the focus is elsewhere.
                ASSERT_EQ(dialog->FocusedId(), clicked);
                // The checked button of each group: the last clicked in it.
                int answerType = kBestOnlyId;
                int answerCoding = kAnswersAreItemIndicesId;
                // Goes through the clicks in their order, so a later click in the same group
                // replaces the earlier one. With kBestAndWorstId then kBestOnlyId, answerType ends
                // as kBestOnlyId and answerCoding keeps the value from the reset.
                for (const int id : {before, clicked}) {
                    (IsAnswerTypeRadio(id) ? answerType : answerCoding) = id;
                }
                // In the template the answer type group lies between the respondents' Browse
                // button and the answer coding group, and the output path follows the coding.
                // After kAnswersAreAlternativesId then kBestOnlyId, Tab must reach
                // kAnswersAreAlternativesId and Shift+Tab kBrowseRespondentsId.
                int expected = 0;
                if (IsAnswerTypeRadio(clicked)) {
                    expected = forward ? answerCoding : kBrowseRespondentsId;
                } else {
                    expected = forward ? kOutputPathId : answerType;
                }
                dialog->Press(0, forward ? Key::Tab : Key::ShiftTab);
                EXPECT_EQ(dialog->FocusedId(), expected);
            }
        }
    }
}

// The arrow keys move the focus and the check to the next or previous button of the group, round from the
// last to the first, and leave the other group alone; the hint follows the answer type as after a click.
TEST_F(MainDialogBehaviour, ArrowKeysMoveTheCheckWithinItsGroupAndTheHintFollows) {
    // Both hints have commas because this test leaves the list at its first entry.
    constexpr char16_t kBestAndWorstHint[] = u"resp#, design#, b1, w1, b2, w2,...bn, wn";
    constexpr char16_t kBestOnlyHint[] = u"resp#, design#, b1, b2,...bn";
    struct Case {
        int from;
        Key key;
        int to;
    };
    // With two buttons in a group, next and previous are the same button, so Up or Left from the
    // first has to wrap round to the second, and Down or Right from the second back to the first.
    const Case cases[] = {
        {kBestAndWorstId, Key::Down, kBestOnlyId},
        {kBestAndWorstId, Key::Right, kBestOnlyId},
        {kBestAndWorstId, Key::Up, kBestOnlyId},
        {kBestAndWorstId, Key::Left, kBestOnlyId},
        {kBestOnlyId, Key::Down, kBestAndWorstId},
        {kBestOnlyId, Key::Right, kBestAndWorstId},
        {kBestOnlyId, Key::Up, kBestAndWorstId},
        {kBestOnlyId, Key::Left, kBestAndWorstId},
        {kAnswersAreAlternativesId, Key::Down, kAnswersAreItemIndicesId},
        {kAnswersAreAlternativesId, Key::Left, kAnswersAreItemIndicesId},
        {kAnswersAreItemIndicesId, Key::Down, kAnswersAreAlternativesId},
        {kAnswersAreItemIndicesId, Key::Up, kAnswersAreAlternativesId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " key " << static_cast<int>(c.key));
        // The other group's first button checked, the group's own as the case starts.
        dialog->Click(IsAnswerTypeRadio(c.from) ? kAnswersAreAlternativesId : kBestAndWorstId);
        // Clicked after the other group's button, so that it holds the focus when the arrow key is
        // sent to the focused control.
        dialog->Click(c.from);
        // Needed for the answer coding cases, in which the arrow key must leave the hint as it
        // was.
        const std::u16string hintBefore = dialog->Text(kFormatHintId);
        dialog->Press(0, c.key);
        EXPECT_EQ(dialog->FocusedId(), c.to);
        EXPECT_TRUE(dialog->Checked(c.to));
        EXPECT_FALSE(dialog->Checked(c.from));
        if (IsAnswerTypeRadio(c.from)) {
            EXPECT_TRUE(dialog->Checked(kAnswersAreAlternativesId));
            EXPECT_EQ(dialog->Text(kFormatHintId), c.to == kBestOnlyId ? kBestOnlyHint : kBestAndWorstHint);
        } else {
            EXPECT_TRUE(dialog->Checked(kBestAndWorstId));
            EXPECT_EQ(dialog->Text(kFormatHintId), hintBefore);
        }
    }
}

// Every option reached and chosen with the keyboard alone, from the focus on Build as the dialog opens.
TEST_F(MainDialogBehaviour, TheKeyboardAloneChoosesEveryOptionAndBuilds) {
    // The paths stay empty in this test, so the recorded job stands in for a conversion that would
    // stop at the missing design file.
    RecordJobCalls();
    for (int i = 0; i < 6; ++i) {  // Cancel, the two paths and their Browse buttons, the answer type
        dialog->Press(0, Key::Tab);
    }
    // Asserted because the next Down changes the answer type if the focus is here, and would act
    // on some other control if the Tabs had gone astray.
    ASSERT_EQ(dialog->FocusedId(), kBestAndWorstId);
    dialog->Press(0, Key::Down);
    EXPECT_EQ(dialog->Text(kFormatHintId), u"resp#, design#, b1, b2,...bn");
    // Down has left the focus on the second button of the group, and a single Tab must leave the
    // group from there rather than step through its buttons.
    dialog->Press(0, Key::Tab);
    ASSERT_EQ(dialog->FocusedId(), kAnswersAreAlternativesId);
    dialog->Press(0, Key::Down);
    for (int i = 0; i < 3; ++i) {  // the output path, its Browse button, the delimiter list
        dialog->Press(0, Key::Tab);
    }
    ASSERT_EQ(dialog->FocusedId(), kDelimiterListId);
    // Moves the list from commas to semicolons. The hint has to follow this at once, without the
    // entry being confirmed.
    dialog->Press(0, Key::Down);
    EXPECT_EQ(dialog->Text(kFormatHintId), u"resp#; design#; b1; b2;...bn");
    // Enter is pressed while the list has the focus, so it has to reach Build as the default
    // button.
    dialog->Press(0, Key::Enter);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].answerType, AnswerType::BestOnly);
    EXPECT_EQ(calls[0].answerCoding, AnswerCoding::ItemNumbers);
    EXPECT_EQ(calls[0].delimiter, Delimiter::Semicolon);
}

TEST_F(MainDialogBehaviour, HintFollowsAnswerTypeAndDelimiterAtOnce) {
    struct Case {
        int answerRadio;
        int listPosition;  // -1: no entry selected
        std::u16string_view hint;
    };
    // With no entry selected the hint is the same as for whitespace.
    // BuildHandsTheJobTheOptionsAsSelected expects the same pairing in the request, so the two
    // must change together.
    const Case cases[] = {
        {kBestAndWorstId, 0, u"resp#, design#, b1, w1, b2, w2,...bn, wn"},
        {kBestAndWorstId, 1, u"resp#; design#; b1; w1; b2; w2;...bn; wn"},
        {kBestAndWorstId, 2, u"resp# design# b1 w1 b2 w2...bn wn"},
        {kBestAndWorstId, -1, u"resp# design# b1 w1 b2 w2...bn wn"},
        {kBestOnlyId, 0, u"resp#, design#, b1, b2,...bn"},
        {kBestOnlyId, 1, u"resp#; design#; b1; b2;...bn"},
        {kBestOnlyId, 2, u"resp# design# b1 b2...bn"},
        {kBestOnlyId, -1, u"resp# design# b1 b2...bn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.answerRadio << " at list position " << c.listPosition);
        // Starting from commas makes the later selection do the work in the cases at 1, 2 and -1.
        // Without it, the case at -1 would find the right hint already there, left by the case at
        // 2.
        dialog->SelectListEntry(0);
        dialog->Click(c.answerRadio);
        dialog->SelectListEntry(c.listPosition);
        EXPECT_EQ(dialog->Text(kFormatHintId), c.hint);
        // The coding of the answers is no part of the hint.
        dialog->Click(kAnswersAreItemIndicesId);
        EXPECT_EQ(dialog->Text(kFormatHintId), c.hint);
        dialog->Click(kAnswersAreAlternativesId);
        EXPECT_EQ(dialog->Text(kFormatHintId), c.hint);
    }
}

TEST_F(MainDialogBehaviour, ClickingBestOnlyChangesTheHintBeforeTheListIsTouched) {
    // The test above selects a list entry after clicking the radio button, which could refresh the
    // hint by itself. Here the click is the sole event, so it has to update the hint alone.
    dialog->Click(kBestOnlyId);
    EXPECT_EQ(dialog->Text(kFormatHintId), u"resp#, design#, b1, b2,...bn");
    EXPECT_TRUE(dialog->Checked(kBestOnlyId));
    EXPECT_FALSE(dialog->Checked(kBestAndWorstId));
    dialog->Click(kBestAndWorstId);
    EXPECT_EQ(dialog->Text(kFormatHintId), u"resp#, design#, b1, w1, b2, w2,...bn, wn");
    EXPECT_FALSE(dialog->Checked(kBestOnlyId));
}

TEST_F(MainDialogBehaviour, BuildHandsTheJobTheOptionsAsSelected) {
    struct ListCase {
        int position;
        Delimiter delimiter;
    };
    const ListCase lists[] = {
        {0, Delimiter::Comma}, {1, Delimiter::Semicolon}, {2, Delimiter::Whitespace}, {-1, Delimiter::Whitespace}};
    RecordJobCalls();
    // Two types, two codings and four list positions make 16 builds. One dialog serves them
    // because the recorded job fails, which leaves it open.
    for (const AnswerType type : {AnswerType::BestAndWorst, AnswerType::BestOnly}) {
        for (const AnswerCoding coding : {AnswerCoding::Positions, AnswerCoding::ItemNumbers}) {
            for (const ListCase& list : lists) {
                SCOPED_TRACE(::testing::Message()
                             << static_cast<int>(type) << static_cast<int>(coding) << " at list " << list.position);
                dialog->Click(type == AnswerType::BestAndWorst ? kBestAndWorstId : kBestOnlyId);
                dialog->Click(coding == AnswerCoding::Positions ? kAnswersAreAlternativesId : kAnswersAreItemIndicesId);
                dialog->SelectListEntry(list.position);
                // Emptied just before the click, so that a size of 1 below means this Build called
                // the job once, and calls[0] is its request.
                calls.clear();
                dialog->Click(kBuildId);
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].delimiter, list.delimiter);
                EXPECT_EQ(calls[0].answerType, type);
                EXPECT_EQ(calls[0].answerCoding, coding);
            }
        }
    }
}

TEST_F(MainDialogBehaviour, BuildHandsThePathsOverExactlyAsTyped) {
    RecordJobCalls();
    // Spaces in front, doubled inside and at the end: a dialog that trimmed or tidied a path would
    // name a different file.
    FillPaths(u" design file.csv ", u"answers  .csv", u"out/study.vek  ");
    dialog->Click(kBuildId);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].designPath, u" design file.csv ");
    EXPECT_EQ(calls[0].respondentPath, u"answers  .csv");
    EXPECT_EQ(calls[0].outputPath, u"out/study.vek  ");
}

TEST_F(MainDialogBehaviour, EnterInAPathBoxBuildsWithCommasBestAndWorstAndAlternatives) {
    RecordJobCalls();
    // The key goes to the path box and not to Build, so this also depends on Build being the
    // default button while an edit box has the focus.
    dialog->Press(kDesignPathId, Key::Enter);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].delimiter, Delimiter::Comma);
    EXPECT_EQ(calls[0].answerType, AnswerType::BestAndWorst);
    EXPECT_EQ(calls[0].answerCoding, AnswerCoding::Positions);
    // An empty path is still handed to the job. The dialog does not hold Build back; reporting the
    // missing file is left to the conversion, as the next test shows.
    EXPECT_TRUE(calls[0].designPath.empty());
    EXPECT_TRUE(dialog->IsOpen());
}

// Runs the real conversion. Three boxes are empty, yet one message is expected, so checking has to
// stop at the first problem and start with the design.
TEST_F(MainDialogBehaviour, BuildWithEmptyPathsReportsOnlyTheMissingDesign) {
    dialog->Click(kBuildId);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"The design file does not exist."});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(MainDialogBehaviour, SuccessAnsweredNoKeepsEverythingAndBuildWritesTheFileAgain) {
    TempDir dir;
    const std::u16string output = dir.File("study.vek");
    FillPaths(dir.Write("design.txt", kDesignV1), dir.Write("answers.txt", kRespondents), output);
    dialog->Click(kAnswersAreItemIndicesId);  // options other than the defaults must survive the question too
    // The respondents' line is separated by commas, so the list has to stand at the comma entry
    // for the conversion to succeed.
    dialog->SelectListEntry(0);

    dialog->Click(kBuildId);
    // Comparing with an empty vector, rather than calling empty(), makes a failure print the
    // messages. It is asserted because the checks below need a file to have been written.
    ASSERT_EQ(ui.messages, std::vector<std::u16string>{});
    EXPECT_EQ(ui.questions, std::vector<std::u16string>{kSuccessQuestion});
    EXPECT_TRUE(dialog->IsOpen());
    const std::string written = ReadBytes(output);
    EXPECT_FALSE(written.empty());

    EXPECT_EQ(dialog->Text(kDesignPathId), dir.File("design.txt"));
    EXPECT_EQ(dialog->Text(kRespondentPathId), dir.File("answers.txt"));
    EXPECT_EQ(dialog->Text(kOutputPathId), output);
    EXPECT_TRUE(dialog->Checked(kBestAndWorstId));
    EXPECT_TRUE(dialog->Checked(kAnswersAreItemIndicesId));
    EXPECT_EQ(dialog->ListPosition(), 0);

    // Different bytes are put in the output's place, so that equality with the first result shows
    // that the second Build really wrote the file and did not leave it alone.
    dir.Write("study.vek", "left over from before\n");
    dialog->Click(kBuildId);
    EXPECT_TRUE(ui.messages.empty());
    // The questions of both builds add up in ui, so two means that the second success asked again.
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ReadBytes(output), written);
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(MainDialogBehaviour, SuccessAnsweredYesClosesTheDialogAsConfirmed) {
    TempDir dir;
    FillPaths(dir.Write("design.txt", kDesignV1), dir.Write("answers.txt", kRespondents), dir.File("study.vek"));
    // Set before the click, because the question is asked and answered while Build is still
    // running.
    ui.yesNoAnswer = true;
    dialog->Click(kBuildId);
    EXPECT_EQ(ui.questions, std::vector<std::u16string>{kSuccessQuestion});
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(dialog->Confirmed());
}

TEST_F(MainDialogBehaviour, CancelEscapeAndCloseBoxCloseWithoutAQuestion) {
    struct Case {
        const char* name;
        void (*close)(MainDialogDriver&);
    };
    // Lambdas without captures convert to the plain function pointer in Case. They take the dialog
    // as an argument because the loop opens a new one for each case. Escape is sent to a path box,
    // so it has to work away from the buttons.
    const Case cases[] = {
        {"Cancel", [](MainDialogDriver& d) { d.Click(kCancelId); }},
        {"Escape", [](MainDialogDriver& d) { d.Press(kRespondentPathId, Key::Escape); }},
        {"close box", [](MainDialogDriver& d) { d.CloseWithCloseBox(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the old dialog before the next one opens. Assignment alone would create the new
        // dialog while the old one still existed.
        dialog.reset();
        dialog = testing::OpenMainDialog(ui);
        // The job is set on a dialog, so the newly opened one needs it again. The record belongs
        // to the fixture and still holds the previous case's request, hence the clear that
        // follows.
        RecordJobCalls();
        calls.clear();
        dialog->Click(kBuildId);  // a failed conversion first: the dialog still closes at once
        ASSERT_EQ(calls.size(), 1u);
        c.close(*dialog);
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_FALSE(dialog->Confirmed());
        EXPECT_TRUE(ui.questions.empty());
        // Still the one request from the Build above: closing must not start another conversion.
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(MainDialogBehaviour, BrowseFillsItsOwnBoxWithThePathChosen) {
    struct Case {
        int button;
        int box;
        std::u16string_view chosen;
    };
    const Case cases[] = {
        {kBrowseDesignId, kDesignPathId, u"data/study/design.txt"},
        {kBrowseRespondentsId, kRespondentPathId, u"data/study/answers.txt"},
        {kBrowseOutputId, kOutputPathId, u"data/study/study.vek"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The answer has to be in place before the click, since the click runs the whole Browse,
        // from opening it to filling the box.
        dialog->AnswerBrowse(std::u16string(c.chosen));
        dialog->Click(c.button);
        EXPECT_EQ(dialog->Text(c.box), c.chosen);
    }
    // Each Browse filled its own box only.
    for (const Case& c : cases) {
        // Checked again after the three clicks, because a later Browse that wrote to an earlier
        // box would slip past the check inside the first loop.
        EXPECT_EQ(dialog->Text(c.box), c.chosen);
    }
    EXPECT_EQ(dialog->BrowseCount(), 3);
    EXPECT_TRUE(dialog->BrowseOwnedByDialog());
}

TEST_F(MainDialogBehaviour, CancelledBrowseLeavesTheBoxAsItWas) {
    dialog->Type(kRespondentPathId, u"answers.csv");
    // No path stands for a Browse the user cancels. Set once, it serves both clicks below, one for
    // a filled box and one for an empty box.
    dialog->AnswerBrowse(std::nullopt);
    dialog->Click(kBrowseRespondentsId);
    dialog->Click(kBrowseDesignId);
    EXPECT_EQ(dialog->BrowseCount(), 2);
    EXPECT_EQ(dialog->Text(kRespondentPathId), u"answers.csv");
    EXPECT_EQ(dialog->Text(kDesignPathId), u"");
}

}  // namespace
}  // namespace tallyforge
