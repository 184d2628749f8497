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

#include "gui_support.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace tallyforge {
namespace {

using testing::FakeFileChooser;
using testing::Find;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::TempDir;

constexpr char16_t kSuccessQuestion[] = u"The .vek file was written successfully.  Would you like to close?";

// One version of two sets of three items out of six, and one respondent with a best and a worst position
// per set.
constexpr char kDesignV1[] = "1 2 3 6 0\n1 4 5\n2 3 6\n";
constexpr char kRespondents[] = "7,1,1,3,2,1\n";

struct JobCall {
    std::u16string designPath;
    std::u16string respondentPath;
    std::u16string delimiters;
    bool bestAndWorst = false;
    bool answersAreAlternatives = false;
    std::u16string outputPath;
};

class ConverterDlgTest : public ::testing::Test {
protected:
    ConverterDlgTest() : dialog(ui, files) { dialog.show(); }

    // Replaces the conversion with one that records what Build hands it and answers `result`.
    void RecordJobCalls(bool result) {
        dialog.SetConversionJob([this, result](UserInteraction&, std::u16string_view design,
                                               std::u16string_view respondents, std::u16string_view delimiters,
                                               bool bestAndWorst, bool alternatives, std::u16string_view output) {
            calls.push_back(JobCall{std::u16string(design), std::u16string(respondents), std::u16string(delimiters),
                                    bestAndWorst, alternatives, std::u16string(output)});
            return result;
        });
    }

    void Click(const char* id) { QTest::mouseClick(&Find<QAbstractButton>(dialog, id), Qt::LeftButton); }
    QLineEdit& Box(const char* id) { return Find<QLineEdit>(dialog, id); }
    QString Hint() { return Find<QLabel>(dialog, "1012").text(); }
    QComboBox& DelimiterList() { return Find<QComboBox>(dialog, "1010"); }
    bool Checked(const char* id) { return Find<QRadioButton>(dialog, id).isChecked(); }

    void FillPaths(const std::u16string& design, const std::u16string& respondents, const std::u16string& output) {
        QTest::keyClicks(&Box("1000"), QString::fromStdU16String(design));
        QTest::keyClicks(&Box("1004"), QString::fromStdU16String(respondents));
        QTest::keyClicks(&Box("1002"), QString::fromStdU16String(output));
    }

    RecordingUi ui;
    FakeFileChooser files;
    CConverterDlg dialog;
    std::vector<JobCall> calls;
};

TEST_F(ConverterDlgTest, OpensWithDefaultOptionsEmptyPathsAndFocusOnBuild) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Quillmere Software Tallyforge");
    EXPECT_EQ(Hint(), "resp#, design#, b1, w1, b2, w2,...bn, wn");
    EXPECT_TRUE(Checked("1006"));
    EXPECT_FALSE(Checked("1007"));
    EXPECT_TRUE(Checked("1008"));
    EXPECT_FALSE(Checked("1009"));
    ASSERT_EQ(DelimiterList().count(), 3);
    EXPECT_EQ(DelimiterList().itemText(0), "Commas (,)");
    EXPECT_EQ(DelimiterList().itemText(1), "Semicolons (;)");
    EXPECT_EQ(DelimiterList().itemText(2), "Whitespace (tab, space)");
    EXPECT_EQ(DelimiterList().currentText(), "Commas (,)");
    for (const char* id : {"1000", "1004", "1002"}) {
        EXPECT_TRUE(Box(id).text().isEmpty()) << id;
    }
    EXPECT_EQ(QApplication::focusWidget(), &Find<QPushButton>(dialog, "1"));
    EXPECT_TRUE(Find<QPushButton>(dialog, "1").isDefault());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(ConverterDlgTest, TabVisitsTheTabStopsInTemplateOrder) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const std::vector<QString> expected = {"2", "1000", "1001", "1004", "1005", "1002", "1003", "1010", "1"};
    for (const QString& id : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), id);
    }
}

TEST_F(ConverterDlgTest, HintFollowsAnswerTypeAndDelimiterAtOnce) {
    struct Case {
        const char* answerRadio;
        int listPosition;
        const char* hint;
    };
    const Case cases[] = {
        {"1006", 0, "resp#, design#, b1, w1, b2, w2,...bn, wn"},
        {"1006", 1, "resp#; design#; b1; w1; b2; w2;...bn; wn"},
        {"1006", 2, "resp# design# b1 w1 b2 w2...bn wn"},
        {"1007", 0, "resp#, design#, b1, b2,...bn"},
        {"1007", 1, "resp#; design#; b1; b2;...bn"},
        {"1007", 2, "resp# design# b1 b2...bn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        Click(c.answerRadio);
        DelimiterList().setCurrentIndex(c.listPosition);
        EXPECT_EQ(Hint(), c.hint);
        // The coding of the answers is no part of the hint.
        Click("1009");
        EXPECT_EQ(Hint(), c.hint);
        Click("1008");
        EXPECT_EQ(Hint(), c.hint);
    }
}

TEST_F(ConverterDlgTest, ClickingBestOnlyChangesTheHintBeforeTheListIsTouched) {
    Click("1007");
    EXPECT_EQ(Hint(), "resp#, design#, b1, b2,...bn");
    EXPECT_FALSE(Checked("1006"));
    Click("1006");
    EXPECT_EQ(Hint(), "resp#, design#, b1, w1, b2, w2,...bn, wn");
    EXPECT_FALSE(Checked("1007"));
}

TEST_F(ConverterDlgTest, BuildHandsTheJobTheOptionsAsSelected) {
    const std::u16string delimiters[] = {u",", u";", u" \t"};  // by list position
    RecordJobCalls(false);
    for (const bool bestAndWorst : {true, false}) {
        for (const bool alternatives : {true, false}) {
            for (int position = 0; position < 3; ++position) {
                SCOPED_TRACE(::testing::Message() << bestAndWorst << alternatives << position);
                Click(bestAndWorst ? "1006" : "1007");
                Click(alternatives ? "1008" : "1009");
                DelimiterList().setCurrentIndex(position);
                calls.clear();
                Click("1");
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].delimiters, delimiters[position]);
                EXPECT_EQ(calls[0].bestAndWorst, bestAndWorst);
                EXPECT_EQ(calls[0].answersAreAlternatives, alternatives);
            }
        }
    }
}

TEST_F(ConverterDlgTest, BuildHandsThePathsOverExactlyAsTyped) {
    RecordJobCalls(false);
    FillPaths(u" design file.csv ", u"answers  .csv", u"/out/study.vek  ");
    Click("1");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].designPath, u" design file.csv ");
    EXPECT_EQ(calls[0].respondentPath, u"answers  .csv");
    EXPECT_EQ(calls[0].outputPath, u"/out/study.vek  ");
}

TEST_F(ConverterDlgTest, StartingUpBuildUsesCommasBestAndWorstAndAlternatives) {
    RecordJobCalls(false);
    QTest::keyClick(&Box("1000"), Qt::Key_Return);  // Enter presses Build wherever the focus is in a box
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].delimiters, u",");
    EXPECT_TRUE(calls[0].bestAndWorst);
    EXPECT_TRUE(calls[0].answersAreAlternatives);
    EXPECT_TRUE(calls[0].designPath.empty());
}

TEST_F(ConverterDlgTest, BuildWithEmptyPathsReportsOnlyTheMissingDesign) {
    Click("1");
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"The design file does not exist."});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ConverterDlgTest, SuccessAnsweredNoKeepsEverythingAndBuildWritesTheFileAgain) {
    TempDir dir;
    const std::u16string output = dir.File("study.vek");
    FillPaths(dir.Write("design.txt", kDesignV1), dir.Write("answers.txt", kRespondents), output);
    Click("1009");  // options other than the defaults must survive the question too
    DelimiterList().setCurrentIndex(0);

    Click("1");
    ASSERT_TRUE(ui.messages.empty()) << QString::fromStdU16String(ui.messages[0]).toStdString();
    EXPECT_EQ(ui.questions, std::vector<std::u16string>{kSuccessQuestion});
    EXPECT_TRUE(dialog.isVisible());
    const std::string written = ReadBytes(output);
    EXPECT_FALSE(written.empty());

    EXPECT_EQ(Box("1000").text().toStdU16String(), dir.File("design.txt"));
    EXPECT_EQ(Box("1004").text().toStdU16String(), dir.File("answers.txt"));
    EXPECT_EQ(Box("1002").text().toStdU16String(), output);
    EXPECT_TRUE(Checked("1006"));
    EXPECT_TRUE(Checked("1009"));
    EXPECT_EQ(DelimiterList().currentIndex(), 0);

    dir.Write("study.vek", "left over from before\n");
    Click("1");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ReadBytes(output), written);
}

TEST_F(ConverterDlgTest, SuccessAnsweredYesClosesTheDialogAsConfirmed) {
    TempDir dir;
    FillPaths(dir.Write("design.txt", kDesignV1), dir.Write("answers.txt", kRespondents), dir.File("study.vek"));
    ui.yesNoAnswer = true;
    Click("1");
    EXPECT_EQ(ui.questions, std::vector<std::u16string>{kSuccessQuestion});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ConverterDlgTest, CancelEscapeAndCloseBoxCloseWithoutAQuestion) {
    struct Case {
        const char* name;
        void (*close)(CConverterDlg&);
    };
    const Case cases[] = {
        {"Cancel", [](CConverterDlg& d) { QTest::mouseClick(&Find<QPushButton>(d, "2"), Qt::LeftButton); }},
        {"Escape", [](CConverterDlg& d) { QTest::keyClick(&Find<QLineEdit>(d, "1004"), Qt::Key_Escape); }},
        {"close box", [](CConverterDlg& d) { d.close(); }},
    };
    RecordJobCalls(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.show();
        dialog.setResult(QDialog::Accepted);
        Click("1");  // a failed conversion first: the dialog still closes at once
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(ui.questions.empty());
    }
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ConverterDlgTest, BrowseFillsItsOwnBoxWithThePathChosen) {
    struct Case {
        const char* button;
        const char* box;
    };
    const Case cases[] = {{"1001", "1000"}, {"1005", "1004"}, {"1003", "1002"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString chosen = QStringLiteral("/data/study/") + c.box + ".txt";
        files.answer = chosen;
        Click(c.button);
        EXPECT_EQ(Box(c.box).text(), chosen);
        EXPECT_EQ(files.owners.back(), &dialog);
    }
    EXPECT_EQ(Box("1000").text(), "/data/study/1000.txt");
    EXPECT_EQ(Box("1004").text(), "/data/study/1004.txt");
}

TEST_F(ConverterDlgTest, CancelledBrowseLeavesTheBoxAsItWas) {
    QTest::keyClicks(&Box("1004"), "answers.csv");
    files.answer.reset();
    Click("1005");
    Click("1001");
    EXPECT_EQ(files.owners.size(), 2u);
    EXPECT_EQ(Box("1004").text(), "answers.csv");
    EXPECT_EQ(Box("1000").text(), "");
}

}  // namespace
}  // namespace tallyforge
