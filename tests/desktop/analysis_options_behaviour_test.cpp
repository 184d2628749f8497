// The Analysis Options dialog as the user meets it, run against each desktop front end through its driver: the
// files and title it keeps, and the commands that read them, compared with what the command line's own entry
// writes with --labels, --segments, --weights and --title, run in this process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/encoding.h"
#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "support/cli_runs.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::CheckWindowDriver;
using testing::CommandWay;
using testing::DialogDriver;
using testing::Key;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::RunTool;
using testing::TempDir;

// TALLYFORGE_EXAMPLES has to be defined as a string when this is compiled. The two paths below are
// built from kExamples, so it must stay above them: constants of one source file are initialised
// from top to bottom.
const std::string kExamples = TALLYFORGE_EXAMPLES;
const std::string kDesign = kExamples + "/design_v1.txt";
const std::string kAnswers = kExamples + "/answers_positions.csv";

// The example's six items and six respondents (101 to 106).
constexpr char kLabels[] =
    "item,label\n1,Free delivery\n2,Gift wrap\n3,\"Returns, free\"\n4,Loyalty points\n5,Same-day dispatch\n"
    "6,Price match\n";
// Both this and the weights cover all six respondents, so a complaint about a missing one can only
// come from the shorter file that the check's test writes.
constexpr char kSegments[] = "101,north\n102,south\n103,north\n104,south\n105,north\n106,south\n";
constexpr char kWeights[] = "101,1\n102,2\n103,0.5\n104,1\n105,1.5\n106,1\n";

// This order is the order of the texts given to SetOptions and returned by OpenedWith: labels,
// segments, weights, title. Changing it means changing each of those lists.
constexpr int kOptionBoxes[] = {kLabelsFileId, kSegmentsFileId, kWeightsFileId, kReportTitleId};

// Gives each test a main dialog of its own, with nothing kept from another test, and fresh copies
// of the three input files whose paths the tests type, browse to or save over.
class AnalysisOptionsBehaviour : public ::testing::Test {
protected:
    AnalysisOptionsBehaviour()
        : dialog(testing::OpenMainDialog(ui)),
          labels(dir.Write("labels.csv", kLabels)),
          segments(dir.Write("segments.csv", kSegments)),
          weights(dir.Write("weights.csv", kWeights)) {}

    // Opens the dialog, types the four texts over its boxes and presses OK.
    void SetOptions(const std::vector<std::u16string>& texts) {
        // The action is registered before the command because ChooseCommand returns only once the
        // dialog has closed. For the same reason the lambda may hold texts by reference.
        dialog->WhenAnalysisOptionsOpen([&texts](DialogDriver& options, bool) {
            for (std::size_t i = 0; i < texts.size(); ++i) {
                // Type adds to the text a box already holds, so without this a second call would
                // append its paths to the first call's. An empty text just leaves its box cleared.
                options.Clear(kOptionBoxes[i]);
                if (!texts[i].empty()) {
                    options.Type(kOptionBoxes[i], texts[i]);
                }
            }
            options.Click(kOkId);
        });
        dialog->ChooseCommand(StudyCommand::AnalysisOptions, CommandWay::Shortcut);
    }

    // Types without clearing, so it is meant for boxes that are still empty: call it once in a
    // test. No output path is given, as the commands ask for theirs with the Save dialog.
    void FillPaths() {
        dialog->Type(kDesignPathId, FromUtf8(kDesign));
        dialog->Type(kRespondentPathId, FromUtf8(kAnswers));
    }

    // The order of these members matters. The dialog is opened on ui, which must outlive it, and
    // the three paths come from files written into dir. Members are initialised from top to bottom
    // and destroyed in reverse.
    RecordingUi ui;
    std::unique_ptr<testing::MainDialogDriver> dialog;
    TempDir dir;
    std::u16string labels;
    std::u16string segments;
    std::u16string weights;
};

// The four boxes' texts as the dialog opens.
std::vector<std::u16string> OpenedWith(testing::MainDialogDriver& dialog) {
    std::vector<std::u16string> texts;
    dialog.WhenAnalysisOptionsOpen([&texts](DialogDriver& options, bool) {
        for (const int box : kOptionBoxes) {
            texts.push_back(options.Text(box));
        }
        // Cancel keeps a look at the boxes from changing what the dialog holds for the next
        // opening.
        options.Click(kCancelId);
    });
    dialog.ChooseCommand(StudyCommand::AnalysisOptions, CommandWay::ContextMenuByMouse);
    return texts;
}

TEST_F(AnalysisOptionsBehaviour, KeepsWhatOkConfirmsAndNotWhatCancelLeaves) {
    bool over = false;
    std::u16string title;
    bool closeBox = false;
    dialog->WhenAnalysisOptionsOpen([&](DialogDriver& options, bool overMainDialog) {
        over = overMainDialog;
        title = options.Title();
        closeBox = options.HasCloseBox();
        // Asked before anything is typed, since Type moves the focus to its box.
        EXPECT_EQ(options.FocusedId(), kLabelsFileId);
        options.Type(kLabelsFileId, labels);
        options.Type(kReportTitleId, u"Spring study");
        // With 0 the key goes to wherever the focus is, here the title box just typed into, so
        // Enter must confirm from inside an edit box.
        options.Press(0, Key::Enter);
    });
    dialog->ChooseCommand(StudyCommand::AnalysisOptions, CommandWay::ContextMenuByKey);
    EXPECT_TRUE(over);
    EXPECT_EQ(title, u"Analysis Options");
    EXPECT_TRUE(closeBox);
    EXPECT_EQ(OpenedWith(*dialog), (std::vector<std::u16string>{labels, u"", u"", u"Spring study"}));

    // Typed, then cancelled: the dialog opens again as OK left it.
    dialog->WhenAnalysisOptionsOpen([&](DialogDriver& options, bool) {
        options.Type(kSegmentsFileId, segments);
        options.Press(kSegmentsFileId, Key::Escape);
    });
    dialog->ChooseCommand(StudyCommand::AnalysisOptions, CommandWay::Shortcut);
    EXPECT_EQ(OpenedWith(*dialog), (std::vector<std::u16string>{labels, u"", u"", u"Spring study"}));
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
}

TEST_F(AnalysisOptionsBehaviour, BrowseFillsItsOwnBox) {
    const int buttons[] = {kBrowseLabelsId, kBrowseSegmentsId, kBrowseWeightsId};
    const std::u16string* files[] = {&labels, &segments, &weights};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        dialog->AnswerBrowse(*files[i]);
        std::vector<std::u16string> texts;
        dialog->WhenAnalysisOptionsOpen([&](DialogDriver& options, bool) {
            options.Click(buttons[i]);
            for (const int box : kOptionBoxes) {
                texts.push_back(options.Text(box));
            }
            options.Click(kCancelId);
        });
        dialog->ChooseCommand(StudyCommand::AnalysisOptions, CommandWay::Shortcut);
        // The other boxes must be empty: for i = 1 the expected texts are "", the segments path,
        // "" and "". That also holds because the round before ended with Cancel and left no path
        // behind.
        std::vector<std::u16string> expected(4);
        expected[i] = *files[i];
        EXPECT_EQ(texts, expected);
        // The count runs on across the rounds: 1, 2, then 3.
        EXPECT_EQ(dialog->BrowseCount(), static_cast<int>(i) + 1);
    }
}

// Each command with the options reads what the command line reads with the same files and writes the same bytes.
TEST_F(AnalysisOptionsBehaviour, TheCommandsReadTheFilesAsTheCommandLineDoes) {
    SetOptions({labels, segments, weights, u"Spring study"});
    FillPaths();
    const std::vector<std::string> study = {"--design", kDesign, "--respondents", kAnswers};
    struct Case {
        StudyCommand command;
        std::vector<std::string> cli;  // before the study's; its output to --output
    };
    // The dialog holds all four options throughout, but the command lines for the individual
    // scores and the export name fewer. Equal bytes therefore also show that the options left out
    // there do not alter those outputs.
    const Case cases[] = {
        {StudyCommand::ScoresReport,
         {"scores", "--format", "html", "--labels", ToUtf8(labels), "--segments", ToUtf8(segments), "--weights",
          ToUtf8(weights), "--title", "Spring study"}},
        {StudyCommand::IndividualScores,
         {"hb", "--format", "html", "--labels", ToUtf8(labels), "--title", "Spring study"}},
        {StudyCommand::ExportLongData, {"export", "--labels", ToUtf8(labels)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cli[0]);
        const std::u16string written = dir.File("from dialog " + c.cli[0]);
        const std::u16string expected = dir.File("from cli " + c.cli[0]);
        std::vector<std::string> args = c.cli;
        args.insert(args.end(), study.begin(), study.end());
        args.push_back("--output");
        args.push_back(ToUtf8(expected));
        // Ends the test on failure, as there would be no file to compare with.
        ASSERT_EQ(RunTool(args).status, 0);
        dialog->AnswerSave(written);
        dialog->ChooseCommand(c.command, CommandWay::Shortcut);
        const std::string bytes = ReadBytes(written);
        EXPECT_EQ(bytes, ReadBytes(expected));
        // The labels are in it, so the options were read.
        EXPECT_NE(bytes.find("Free delivery"), std::string::npos);
    }
    // Checked for the scores report alone, outside the loop, because the export is given no title.
    EXPECT_NE(ReadBytes(dir.File("from dialog scores")).find("Spring study"), std::string::npos);

    // The check lists each respondent a file leaves out: here 106, whom a shorter file of segments misses.
    const std::u16string fewer =
        dir.Write("fewer segments.csv", "101,north\n102,south\n103,north\n104,south\n105,north\n");
    SetOptions({labels, fewer, weights, u""});
    std::vector<std::string> checkArgs = {"check",       "--labels",  ToUtf8(labels), "--segments",
                                          ToUtf8(fewer), "--weights", ToUtf8(weights)};
    checkArgs.insert(checkArgs.end(), study.begin(), study.end());
    // The check is compared through its printed text, so unlike the commands above it gets no
    // --output.
    const std::string cliCheck = RunTool(checkArgs).out;
    std::u16string copied;
    dialog->WhenCheckWindowOpens([&copied](CheckWindowDriver& window) {
        window.ClickCopy();
        copied = window.ClipboardText();
        // The action has to close the window, or the command would not return; the copied text is
        // ready once it does.
        window.ClickClose();
    });
    dialog->ChooseCommand(StudyCommand::CheckStudy, CommandWay::Shortcut);
    EXPECT_EQ(ToUtf8(copied), cliCheck);
    // Two texts that both lacked the line would still be equal, so the line itself is looked for
    // too.
    EXPECT_NE(cliCheck.find("gives no segment for respondent 106."), std::string::npos) << cliCheck;
}

TEST_F(AnalysisOptionsBehaviour, AReportIsNeverWrittenOverAFileItReads) {
    SetOptions({labels, segments, weights, u""});
    FillPaths();
    for (const std::u16string* read : {&labels, &segments, &weights}) {
        SCOPED_TRACE(ToUtf8(*read));
        // Each round must produce its own refusal, not pass on the one recorded before.
        ui.messages.clear();
        dialog->AnswerSave(*read);
        dialog->ChooseCommand(StudyCommand::ScoresReport, CommandWay::Shortcut);
        EXPECT_EQ(ui.messages,
                  std::vector<std::u16string>{u"The output file must not be " + *read + u", which is read as well."});
    }
    // Nor a new design.
    ui.messages.clear();
    // The labels file is no input to the making of a design, yet it is refused as well, since the
    // options still name it.
    dialog->AnswerSave(labels);
    dialog->WhenNewDesignOpens([](testing::NewDesignDialogDriver& opened, bool) { opened.Click(kOkId); });
    dialog->ChooseCommand(StudyCommand::NewDesign, CommandWay::Shortcut);
    EXPECT_EQ(ui.messages,
              std::vector<std::u16string>{u"The output file must not be " + labels + u", which is read as well."});
    // The refused design must not take the place of the path typed before.
    EXPECT_EQ(dialog->Text(kDesignPathId), FromUtf8(kDesign));

    // The message alone would not prove that nothing was written, so the three files are compared
    // with the bytes they were made from.
    EXPECT_EQ(ReadBytes(labels), kLabels);
    EXPECT_EQ(ReadBytes(segments), kSegments);
    EXPECT_EQ(ReadBytes(weights), kWeights);
    EXPECT_EQ(dialog->OpenedInBrowser(), std::vector<std::u16string>{});
}

}  // namespace
}  // namespace tallyforge
