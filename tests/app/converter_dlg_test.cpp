/*
 * Drives the converter dialog through simulated clicks and key presses and checks what the user
 * would see. The fixture gives the dialog a recording user interface and a fake file chooser, so
 * messages, questions and chosen paths can be checked without real pop-ups. Tests of the options
 * replace the conversion with a recorder and inspect the request that Build hands over. Tests of
 * the outcome leave the real conversion in place and run it on small files in a temporary
 * directory. Focus tests must first wait for the window to become active.
 */
#include "app/converter_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "gui_support.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::FakeFileChooser;
using testing::FindControl;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::TempDir;

// Compared as a whole string, so the two spaces after the period matter.
constexpr char16_t kSuccessQuestion[] = u"The .vek file was written successfully.  Would you like to close?";

// One version of two sets of three items out of six, and one respondent with a best and a worst position
// per set.
constexpr char kDesignV1[] = "1 2 3 6 0\n1 4 5\n2 3 6\n";
// In the order the dialog's hint gives, this is respondent 7, design 1, b1=1, w1=3, b2=2, w2=1.
// Read as positions, item 1 is best and item 5 worst in the set 1 4 5, then item 3 best and item 2
// worst in 2 3 6.
constexpr char kRespondents[] = "7,1,1,3,2,1\n";

class ConverterDlgTest : public ::testing::Test {
protected:
    ConverterDlgTest() : dialog(ui, files) { dialog.show(); }

    // Replaces the conversion with one that records the request Build hands it and answers `result`.
    void RecordJobCalls(std::optional<ConversionSummary> result) {
        // The job ignores the user interface it is given, so a recorded run shows no message of
        // its own. `result` is captured by value because the job runs later, on Build, when the
        // parameter is gone.
        dialog.SetConversionJob([this, result](UserInteraction&, const ConversionRequest& request) {
            calls.push_back(request);
            return result;
        });
    }

    // Looking the control up as QAbstractButton lets one helper serve push buttons and radio
    // buttons alike.
    void Click(int id) { QTest::mouseClick(&FindControl<QAbstractButton>(dialog, id), Qt::LeftButton); }
    QLineEdit& Box(int id) { return FindControl<QLineEdit>(dialog, id); }
    QString Hint() { return FindControl<QLabel>(dialog, kFormatHintId).text(); }
    QComboBox& DelimiterList() { return FindControl<QComboBox>(dialog, kDelimiterListId); }
    bool Checked(int id) { return FindControl<QRadioButton>(dialog, id).isChecked(); }
    // The id of the control with the focus; 0 when the focus is nowhere or on a control without an id.
    int FocusedId() {
        // Controls carry their id as a decimal object name; toInt gives 0 for a name that is not a
        // number.
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName().toInt() : 0;
    }

    // Types into the boxes as a user would. The keys add to the text already there, so the boxes
    // should be empty beforehand.
    void FillPaths(const std::u16string& design, const std::u16string& respondents, const std::u16string& output) {
        QTest::keyClicks(&Box(kDesignPathId), QString::fromStdU16String(design));
        QTest::keyClicks(&Box(kRespondentPathId), QString::fromStdU16String(respondents));
        QTest::keyClicks(&Box(kOutputPathId), QString::fromStdU16String(output));
    }

    // `ui` and `files` must stay declared before `dialog`: members are built in this order and
    // destroyed in reverse, and the dialog uses both.
    RecordingUi ui;
    FakeFileChooser files;
    CConverterDlg dialog;
    std::vector<ConversionRequest> calls;
};

TEST_F(ConverterDlgTest, OpensWithDefaultOptionsEmptyPathsAndFocusOnBuild) {
    // The focus widget is only dependable once the window is active, so the test stops here if
    // that never happens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Quillmere Software Tallyforge");
    EXPECT_EQ(Hint(), "resp#, design#, b1, w1, b2, w2,...bn, wn");
    EXPECT_TRUE(Checked(kBestAndWorstId));
    EXPECT_FALSE(Checked(kBestOnlyId));
    EXPECT_TRUE(Checked(kAnswersAreAlternativesId));
    EXPECT_FALSE(Checked(kAnswersAreItemIndicesId));
    ASSERT_EQ(DelimiterList().count(), 3);
    EXPECT_EQ(DelimiterList().itemText(0), "Commas (,)");
    EXPECT_EQ(DelimiterList().itemText(1), "Semicolons (;)");
    EXPECT_EQ(DelimiterList().itemText(2), "Whitespace (tab, space)");
    EXPECT_EQ(DelimiterList().currentText(), "Commas (,)");
    for (const int id : {kDesignPathId, kRespondentPathId, kOutputPathId}) {
        EXPECT_TRUE(Box(id).text().isEmpty()) << id;
    }
    EXPECT_EQ(QApplication::focusWidget(), &FindControl<QPushButton>(dialog, kBuildId));
    EXPECT_TRUE(FindControl<QPushButton>(dialog, kBuildId).isDefault());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(ConverterDlgTest, TabVisitsTheTabStopsInTemplateOrder) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The focus starts on Build, so the first Tab lands on Cancel and the ninth comes back to
    // Build, closing the circle. The radio buttons are absent because Tab skips them.
    const int expected[] = {kCancelId,     kDesignPathId,   kBrowseDesignId,  kRespondentPathId, kBrowseRespondentsId,
                            kOutputPathId, kBrowseOutputId, kDelimiterListId, kBuildId};
    for (const int id : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(FocusedId(), id);
    }
}

// A clicked radio button has the focus, yet no radio button is a tab stop, not even one that had the focus
// before: Tab goes on to the output path box and Shift+Tab back to the respondent file's Browse.
TEST_F(ConverterDlgTest, TabFromAClickedRadioButtonSkipsTheRadioButtons) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Four buttons before, four after and two directions make 32 passes, including those that
    // click the same button twice.
    const int radios[] = {kBestAndWorstId, kBestOnlyId, kAnswersAreAlternativesId, kAnswersAreItemIndicesId};
    for (const int before : radios) {
        for (const int clicked : radios) {
            for (const bool forward : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << before << " then " << clicked << (forward ? " Tab" : " Shift+Tab"));
                Click(before);
                Click(clicked);
                // Without the focus on the clicked button, the key press below would start from
                // somewhere else and prove nothing.
                ASSERT_EQ(FocusedId(), clicked);
                QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
                EXPECT_EQ(FocusedId(), forward ? kOutputPathId : kBrowseRespondentsId);
            }
        }
    }
    // Tab from Build still visits the tab stops alone.
    FindControl<QPushButton>(dialog, kBuildId).setFocus();
    // Six steps are enough: they end at the output path box, just past the point where the radio
    // buttons would come.
    for (const int id :
         {kCancelId, kDesignPathId, kBrowseDesignId, kRespondentPathId, kBrowseRespondentsId, kOutputPathId}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(FocusedId(), id);
    }
}

TEST_F(ConverterDlgTest, HintFollowsAnswerTypeAndDelimiterAtOnce) {
    struct Case {
        int answerRadio;
        int listPosition;  // -1: no entry selected
        const char* hint;
    };
    // Commas and semicolons are followed by a space, while whitespace stands alone. Best only
    // drops every w column. With no entry selected, the hint is the same as for whitespace.
    const Case cases[] = {
        {kBestAndWorstId, 0, "resp#, design#, b1, w1, b2, w2,...bn, wn"},
        {kBestAndWorstId, 1, "resp#; design#; b1; w1; b2; w2;...bn; wn"},
        {kBestAndWorstId, 2, "resp# design# b1 w1 b2 w2...bn wn"},
        {kBestAndWorstId, -1, "resp# design# b1 w1 b2 w2...bn wn"},
        {kBestOnlyId, 0, "resp#, design#, b1, b2,...bn"},
        {kBestOnlyId, 1, "resp#; design#; b1; b2;...bn"},
        {kBestOnlyId, 2, "resp# design# b1 b2...bn"},
        {kBestOnlyId, -1, "resp# design# b1 b2...bn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hint << " at list position " << c.listPosition);
        // Starting each row from commas keeps the previous row's position out of it. In rows for
        // position 0 the later setCurrentIndex changes nothing, so the hint must already be right
        // from the radio click alone.
        DelimiterList().setCurrentIndex(0);
        Click(c.answerRadio);
        DelimiterList().setCurrentIndex(c.listPosition);
        EXPECT_EQ(Hint(), c.hint);
        // The coding of the answers is no part of the hint.
        Click(kAnswersAreItemIndicesId);
        EXPECT_EQ(Hint(), c.hint);
        Click(kAnswersAreAlternativesId);
        EXPECT_EQ(Hint(), c.hint);
    }
}

// The list stays untouched here, so the radio buttons' own clicks have to refresh the hint.
TEST_F(ConverterDlgTest, ClickingBestOnlyChangesTheHintBeforeTheListIsTouched) {
    Click(kBestOnlyId);
    EXPECT_EQ(Hint(), "resp#, design#, b1, b2,...bn");
    EXPECT_FALSE(Checked(kBestAndWorstId));
    Click(kBestAndWorstId);
    EXPECT_EQ(Hint(), "resp#, design#, b1, w1, b2, w2,...bn, wn");
    EXPECT_FALSE(Checked(kBestOnlyId));
}

TEST_F(ConverterDlgTest, BuildHandsTheJobTheOptionsAsSelected) {
    struct ListCase {
        int position;
        Delimiter delimiter;
    };
    // Position -1, no entry selected, must reach the job as whitespace, in line with the hint.
    const ListCase lists[] = {
        {0, Delimiter::Comma}, {1, Delimiter::Semicolon}, {2, Delimiter::Whitespace}, {-1, Delimiter::Whitespace}};
    // An empty result counts as a failed conversion: no question is asked and the dialog stays
    // open for the next of the 16 passes.
    RecordJobCalls(std::nullopt);
    for (const AnswerType type : {AnswerType::BestAndWorst, AnswerType::BestOnly}) {
        for (const AnswerCoding coding : {AnswerCoding::Positions, AnswerCoding::ItemNumbers}) {
            for (const ListCase& list : lists) {
                SCOPED_TRACE(::testing::Message()
                             << static_cast<int>(type) << static_cast<int>(coding) << " at list " << list.position);
                Click(type == AnswerType::BestAndWorst ? kBestAndWorstId : kBestOnlyId);
                Click(coding == AnswerCoding::Positions ? kAnswersAreAlternativesId : kAnswersAreItemIndicesId);
                DelimiterList().setCurrentIndex(list.position);
                // Cleared on each pass so that calls[0] is the request from this click and not
                // from an earlier one.
                calls.clear();
                Click(kBuildId);
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].delimiter, list.delimiter);
                EXPECT_EQ(calls[0].answerType, type);
                EXPECT_EQ(calls[0].answerCoding, coding);
            }
        }
    }
}

TEST_F(ConverterDlgTest, BuildHandsThePathsOverExactlyAsTyped) {
    RecordJobCalls(std::nullopt);
    // Leading, doubled and trailing spaces would reveal trimming or tidying of the paths on their
    // way to the job.
    FillPaths(u" design file.csv ", u"answers  .csv", u"/out/study.vek  ");
    Click(kBuildId);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].designPath, u" design file.csv ");
    EXPECT_EQ(calls[0].respondentPath, u"answers  .csv");
    EXPECT_EQ(calls[0].outputPath, u"/out/study.vek  ");
}

TEST_F(ConverterDlgTest, StartingUpBuildUsesCommasBestAndWorstAndAlternatives) {
    RecordJobCalls(std::nullopt);
    QTest::keyClick(&Box(kDesignPathId), Qt::Key_Return);  // Enter presses Build wherever the focus is in a box
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].delimiter, Delimiter::Comma);
    EXPECT_EQ(calls[0].answerType, AnswerType::BestAndWorst);
    EXPECT_EQ(calls[0].answerCoding, AnswerCoding::Positions);
    EXPECT_TRUE(calls[0].designPath.empty());
}

// The real conversion runs here. All three paths are empty, yet comparing the whole list allows
// exactly one message, the one about the design.
TEST_F(ConverterDlgTest, BuildWithEmptyPathsReportsOnlyTheMissingDesign) {
    Click(kBuildId);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"The design file does not exist."});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ConverterDlgTest, SuccessAnsweredNoKeepsEverythingAndBuildWritesTheFileAgain) {
    TempDir dir;
    const std::u16string output = dir.File("study.vek");
    FillPaths(dir.Write("design.txt", kDesignV1), dir.Write("answers.txt", kRespondents), output);
    Click(kAnswersAreItemIndicesId);  // options other than the defaults must survive the question too
    DelimiterList().setCurrentIndex(0);

    Click(kBuildId);
    // The streamed text is evaluated only when the check fails, which is when messages[0] exists.
    ASSERT_TRUE(ui.messages.empty()) << QString::fromStdU16String(ui.messages[0]).toStdString();
    // yesNoAnswer is left at its initial value, which answers No, so the dialog must remain
    // visible.
    EXPECT_EQ(ui.questions, std::vector<std::u16string>{kSuccessQuestion});
    EXPECT_TRUE(dialog.isVisible());
    const std::string written = ReadBytes(output);
    EXPECT_FALSE(written.empty());

    EXPECT_EQ(Box(kDesignPathId).text().toStdU16String(), dir.File("design.txt"));
    EXPECT_EQ(Box(kRespondentPathId).text().toStdU16String(), dir.File("answers.txt"));
    EXPECT_EQ(Box(kOutputPathId).text().toStdU16String(), output);
    EXPECT_TRUE(Checked(kBestAndWorstId));
    EXPECT_TRUE(Checked(kAnswersAreItemIndicesId));
    EXPECT_EQ(DelimiterList().currentIndex(), 0);

    // Other contents are put in the output file first; otherwise a second Build that wrote nothing
    // would still pass the comparison with the first result.
    dir.Write("study.vek", "left over from before\n");
    Click(kBuildId);
    EXPECT_TRUE(ui.messages.empty());
    // The recorder keeps the earlier question, so two in total means one for each Build.
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ReadBytes(output), written);
}

TEST_F(ConverterDlgTest, SuccessAnsweredYesClosesTheDialogAsConfirmed) {
    TempDir dir;
    FillPaths(dir.Write("design.txt", kDesignV1), dir.Write("answers.txt", kRespondents), dir.File("study.vek"));
    // The answer only has to be set before the click, since the question is asked during Build.
    ui.yesNoAnswer = true;
    Click(kBuildId);
    EXPECT_EQ(ui.questions, std::vector<std::u16string>{kSuccessQuestion});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ConverterDlgTest, CancelEscapeAndCloseBoxCloseWithoutAQuestion) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and take the dialog as an
        // argument instead of using the fixture's helpers.
        void (*close)(CConverterDlg&);
    };
    const Case cases[] = {
        {"Cancel",
         [](CConverterDlg& d) { QTest::mouseClick(&FindControl<QPushButton>(d, kCancelId), Qt::LeftButton); }},
        {"Escape",
         [](CConverterDlg& d) { QTest::keyClick(&FindControl<QLineEdit>(d, kRespondentPathId), Qt::Key_Escape); }},
        {"close box", [](CConverterDlg& d) { d.close(); }},
    };
    RecordJobCalls(std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass closed the dialog, so it has to be shown again.
        dialog.show();
        // Preset to the opposite value, so that Rejected below must come from this pass's way of
        // closing and not be left over.
        dialog.setResult(QDialog::Accepted);
        Click(kBuildId);  // a failed conversion first: the dialog still closes at once
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(ui.questions.empty());
    }
    // One failed Build for each of the three ways to close.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ConverterDlgTest, BrowseFillsItsOwnBoxWithThePathChosen) {
    struct Case {
        int button;
        int box;
    };
    const Case cases[] = {
        {kBrowseDesignId, kDesignPathId}, {kBrowseRespondentsId, kRespondentPathId}, {kBrowseOutputId, kOutputPathId}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The path contains the name of the box it is meant for, so a button that fills the wrong
        // box gives a mismatch.
        const QString chosen = QStringLiteral("/data/study/") + ControlName(c.box) + ".txt";
        files.answer = chosen;
        Click(c.button);
        EXPECT_EQ(Box(c.box).text(), chosen);
        EXPECT_EQ(files.owners.back(), &dialog);
    }
    // Checked again after the loop, because a later Browse could have overwritten a box filled
    // earlier.
    EXPECT_EQ(Box(kDesignPathId).text(), "/data/study/1000.txt");
    EXPECT_EQ(Box(kRespondentPathId).text(), "/data/study/1004.txt");
}

TEST_F(ConverterDlgTest, CancelledBrowseLeavesTheBoxAsItWas) {
    QTest::keyClicks(&Box(kRespondentPathId), "answers.csv");
    // A chooser without an answer stands for a cancelled file dialog.
    files.answer.reset();
    Click(kBrowseRespondentsId);
    Click(kBrowseDesignId);
    // Shows that both buttons did open the chooser, so the unchanged boxes are due to the cancel
    // and not to clicks without effect.
    EXPECT_EQ(files.owners.size(), 2u);
    EXPECT_EQ(Box(kRespondentPathId).text(), "answers.csv");
    EXPECT_EQ(Box(kDesignPathId).text(), "");
}

}  // namespace
}  // namespace tallyforge
