// The commands of the main dialog's menus and shortcuts as the user meets them, run against each desktop front
// end through its driver, on the example study in examples/. What a command writes is compared with what the
// command line's own entry writes from the same files, run in this process.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
using testing::CliRun;
using testing::CommandWay;
using testing::Exists;
using testing::MainDialogDriver;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::RunTool;
using testing::TempDir;

const std::string kExamples = TALLYFORGE_EXAMPLES;
const std::string kDesign = kExamples + "/design_v1.txt";
// The answers are item numbers; the dialog's default reads them as positions, which converts without a word.
const std::string kItemAnswers = kExamples + "/answers_items.csv";
const std::string kPositionAnswers = kExamples + "/answers_positions.csv";

class StudyCommandsBehaviour : public ::testing::Test {
protected:
    StudyCommandsBehaviour() : dialog(testing::OpenMainDialog(ui)), taskFile(dir.File("study.vek")) {}

    void FillPaths(const std::string& respondents) {
        dialog->Type(kDesignPathId, FromUtf8(kDesign));
        dialog->Type(kRespondentPathId, FromUtf8(respondents));
        dialog->Type(kOutputPathId, taskFile);
    }

    // Everything in the test's folder: what a command has written.
    std::vector<std::string> FilesWritten() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    RecordingUi ui;
    std::unique_ptr<MainDialogDriver> dialog;
    TempDir dir;
    std::u16string taskFile;
};

TEST_F(StudyCommandsBehaviour, ContextMenuOffersEveryCommandWithItsShortcut) {
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"New Design\u2026", u"Ctrl+N"},       {u"Check Study\u2026", u"Ctrl+T"},
        {u"Scores Report\u2026", u"Ctrl+R"},    {u"Individual Scores (HB)\u2026", u"Ctrl+I"},
        {u"Export Long Data\u2026", u"Ctrl+L"}, {u"Analysis Options\u2026", u"Ctrl+E"},
        {u"About Tallyforge\u2026", u"F1"},
    };
    EXPECT_EQ(dialog->ContextMenuEntries(), expected);
    EXPECT_TRUE(dialog->IsOpen());
}

// Every command by every way: the check opens its window, a file command its Save dialog (cancelled here),
// About its box.
TEST_F(StudyCommandsBehaviour, EveryWayReachesEveryCommand) {
    FillPaths(kPositionAnswers);
    dialog->AnswerSave(std::nullopt);
    const StudyCommand commands[] = {StudyCommand::CheckStudy, StudyCommand::ScoresReport,
                                     StudyCommand::IndividualScores, StudyCommand::ExportLongData, StudyCommand::About};
    for (const CommandWay way : {CommandWay::ContextMenuByMouse, CommandWay::ContextMenuByKey, CommandWay::Shortcut}) {
        for (const StudyCommand command : commands) {
            SCOPED_TRACE(::testing::Message()
                         << "way " << static_cast<int>(way) << ", command " << static_cast<int>(command));
            const int checkWindows = dialog->CheckWindowCount();
            const std::size_t saves = dialog->SaveSuggestions().size();
            bool aboutSeen = false;
            if (command == StudyCommand::About) {
                dialog->WhenAboutOpens([&](const std::u16string&, bool) { aboutSeen = true; });
            }
            dialog->ChooseCommand(command, way);
            EXPECT_EQ(dialog->CheckWindowCount(), checkWindows + (command == StudyCommand::CheckStudy ? 1 : 0));
            const bool savesFile = command != StudyCommand::CheckStudy && command != StudyCommand::About;
            EXPECT_EQ(dialog->SaveSuggestions().size(), saves + (savesFile ? 1 : 0));
            EXPECT_EQ(aboutSeen, command == StudyCommand::About);
            EXPECT_TRUE(dialog->IsOpen());
        }
    }
    EXPECT_TRUE(dialog->SaveOwnedByDialog());
    EXPECT_EQ(ui.messages, std::vector<std::u16string>());
    EXPECT_EQ(FilesWritten(), std::vector<std::string>());
}

// The numbers are those of `tallyforge-cli check --design examples/design_v1.txt --respondents <file>`:
// answers_items.csv read as positions gives 22 position-out-of-range warnings and one answer-coding hint;
// In the window a hint names the dialog's option; Copy gives the command line's text, which names its option.
// answers_positions.csv with a line for a version the design lacks ("107,9,1,2,1,2,1,2,1,2", line 7) gives one
// unknown-version error.
TEST_F(StudyCommandsBehaviour, CheckStudyListsWhatTheCheckFinds) {
    const std::string badVersion = ReadBytes(FromUtf8(kPositionAnswers)) + "107,9,1,2,1,2,1,2,1,2\n";
    struct Case {
        std::string respondents;
        std::size_t rows;
        std::size_t row;
        std::vector<std::u16string> cells;
        std::u16string lastSummaryLine;
    };
    const Case cases[] = {
        {kItemAnswers,
         23,
         1,
         {u"Warning", u"1", u"101", u"2", u"position-out-of-range",
          u"The best answer is 5, but set 2 shows 3 alternatives; it is written as it is."},
         u"Found 0 errors, 22 warnings and 1 hint."},
        {kItemAnswers,
         23,
         0,
         {u"Hint", u"", u"", u"", u"answer-coding",
          u"22 of 48 answers are not a position within their set, but 22 of them name an item that the set shows: "
          u"the answers look like item numbers.  Choose \"Answers are item indices\"."},
         u"Found 0 errors, 22 warnings and 1 hint."},
        {ToUtf8(dir.Write("bad_version.csv", badVersion)),
         1,
         0,
         {u"Error", u"7", u"107", u"", u"unknown-version",
          u"An invalid argument was encountered.  The design has no version 9. (a conversion stops here)"},
         u"Found 1 error, 0 warnings and 0 hints."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.respondents);
        dialog->Clear(kRespondentPathId);
        FillPaths(c.respondents);
        const CliRun cli = RunTool({"check", "--design", kDesign, "--respondents", c.respondents});
        bool seen = false;
        dialog->WhenCheckWindowOpens([&](CheckWindowDriver& window) {
            seen = true;
            EXPECT_TRUE(window.OverMainDialog());
            EXPECT_EQ(window.Columns(),
                      (std::vector<std::u16string>{u"Severity", u"Line", u"Respondent", u"Set", u"Kind", u"Message"}));
            const auto rows = window.Rows();
            ASSERT_EQ(rows.size(), c.rows);
            EXPECT_EQ(rows[c.row], c.cells);
            const std::u16string summary = window.Summary();
            EXPECT_NE(summary.find(u"Respondents: "), std::u16string::npos);
            EXPECT_EQ(summary.substr(summary.rfind(u"Found ")), c.lastSummaryLine + u"\n");
            // The summary is the command line's, from its design line on.
            const std::string cliSummary = cli.out.substr(cli.out.find("Design: "));
            EXPECT_EQ(ToUtf8(summary), cliSummary);
            window.ClickCopy();
            EXPECT_EQ(ToUtf8(window.ClipboardText()), cli.out);
            window.ClickClose();
        });
        dialog->ChooseCommand(StudyCommand::CheckStudy, CommandWay::Shortcut);
        EXPECT_TRUE(seen);
        dialog->Clear(kDesignPathId);
        dialog->Clear(kOutputPathId);
    }
    EXPECT_EQ(ui.messages, std::vector<std::u16string>());
    EXPECT_EQ(dialog->SaveSuggestions(), std::vector<std::u16string>());
}

TEST_F(StudyCommandsBehaviour, CheckWindowGrowsAndSavesTheChecksText) {
    FillPaths(kItemAnswers);
    const std::u16string saved = dir.File("saved check.txt");
    dialog->AnswerSave(saved);
    dialog->WhenCheckWindowOpens([&](CheckWindowDriver& window) {
        EXPECT_TRUE(window.GrowsWithList(160, 90));
        window.ClickSave();
        window.ClickClose();
    });
    dialog->ChooseCommand(StudyCommand::CheckStudy, CommandWay::ContextMenuByMouse);
    EXPECT_EQ(ReadBytes(saved), RunTool({"check", "--design", kDesign, "--respondents", kItemAnswers}).out);
    EXPECT_EQ(dialog->SaveSuggestions(), std::vector<std::u16string>{dir.File("study-check.txt")});
    EXPECT_TRUE(dialog->SaveOwnedByDialog());
    EXPECT_EQ(ui.messages, std::vector<std::u16string>());
}

// Each file command writes what the command line writes from the same files and options; a report opens in the
// browser. The study is the one read wrongly as positions, so that the scores page carries the check's notes and
// the export leaves tasks out. The page's hint names the dialog's option where the command line's names its own.
TEST_F(StudyCommandsBehaviour, FileCommandsWriteTheCommandLinesBytes) {
    struct Case {
        StudyCommand command;
        std::u16string_view suggestedName;
        std::vector<std::string> cli;  // the command line's arguments before the study's; its output to --output
        bool opensInBrowser;
        std::vector<std::u16string> messages;
    };
    const Case cases[] = {
        {StudyCommand::ScoresReport, u"study-scores.html", {"scores", "--format", "html"}, true, {}},
        {StudyCommand::IndividualScores, u"study-hb.html", {"hb", "--format", "html"}, true, {}},
        {StudyCommand::ExportLongData,
         u"study-long.csv",
         {"export"},
         false,
         {u"22 of 48 answers are not a position within their set, but 22 of them name an item that the set shows: "
          u"the answers look like item numbers.  Choose \"Answers are item indices\".",
          u"Left out 22 tasks without a chosen alternative.", u"The long data file was written successfully."}},
    };
    FillPaths(kItemAnswers);
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.suggestedName));
        ui.messages.clear();
        const std::u16string written = dir.File("from dialog " + ToUtf8(c.suggestedName));
        const std::u16string expected = dir.File("from cli " + ToUtf8(c.suggestedName));
        std::vector<std::string> args = c.cli;
        for (const std::string& arg : {std::string("--design"), kDesign, std::string("--respondents"), kItemAnswers,
                                       std::string("--output"), ToUtf8(expected)}) {
            args.push_back(arg);
        }
        ASSERT_EQ(RunTool(args).status, 0);
        const std::size_t opened = dialog->OpenedInBrowser().size();
        dialog->AnswerSave(written);
        dialog->ChooseCommand(c.command, CommandWay::Shortcut);
        EXPECT_EQ(dialog->SaveSuggestions().back(), dir.File(ToUtf8(c.suggestedName)));
        const std::string bytes = ReadBytes(written);
        EXPECT_FALSE(bytes.empty());
        std::string cliBytes = ReadBytes(expected);
        if (c.command == StudyCommand::ScoresReport) {
            const std::string cliRemedy = "Read them as item numbers (--item-numbers).";
            const std::size_t at = cliBytes.find(cliRemedy);
            ASSERT_NE(at, std::string::npos);
            cliBytes.replace(at, cliRemedy.size(), "Choose &quot;Answers are item indices&quot;.");
        }
        EXPECT_EQ(bytes, cliBytes);
        EXPECT_EQ(dialog->OpenedInBrowser().size(), opened + (c.opensInBrowser ? 1 : 0));
        if (c.opensInBrowser) {
            EXPECT_EQ(dialog->OpenedInBrowser().back(), written);
        }
        EXPECT_EQ(ui.messages, c.messages);
    }
    EXPECT_FALSE(Exists(taskFile));  // the task file is neither read nor written
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(StudyCommandsBehaviour, CancelInTheSaveDialogWritesNothing) {
    FillPaths(kPositionAnswers);
    dialog->AnswerSave(std::nullopt);
    for (const StudyCommand command :
         {StudyCommand::ScoresReport, StudyCommand::IndividualScores, StudyCommand::ExportLongData}) {
        dialog->ChooseCommand(command, CommandWay::ContextMenuByKey);
    }
    EXPECT_EQ(dialog->SaveSuggestions().size(), 3U);
    EXPECT_EQ(FilesWritten(), std::vector<std::string>());
    EXPECT_EQ(dialog->OpenedInBrowser(), std::vector<std::u16string>());
    EXPECT_EQ(ui.messages, std::vector<std::u16string>());
}

// Before a task file is named, Save starts beside the respondent file, named after it.
TEST_F(StudyCommandsBehaviour, SaveStartsBesideTheRespondentFileWithoutATaskFile) {
    const std::u16string answers = dir.Write("answers.csv", ReadBytes(FromUtf8(kPositionAnswers)));
    dialog->Type(kDesignPathId, FromUtf8(kDesign));
    dialog->Type(kRespondentPathId, answers);
    dialog->AnswerSave(std::nullopt);
    dialog->ChooseCommand(StudyCommand::ScoresReport, CommandWay::Shortcut);
    EXPECT_EQ(dialog->SaveSuggestions(), std::vector<std::u16string>{dir.File("answers-scores.html")});
}

// A respondent file that is not there: the conversion's own message, once, and nothing else: no window, no file,
// no browser.
TEST_F(StudyCommandsBehaviour, AWrongPathShowsTheMessageAndNothingElse) {
    FillPaths(ToUtf8(dir.File("missing.csv")));
    const std::u16string target = dir.File("out");
    dialog->AnswerSave(target);
    for (const StudyCommand command : {StudyCommand::CheckStudy, StudyCommand::ScoresReport,
                                       StudyCommand::IndividualScores, StudyCommand::ExportLongData}) {
        SCOPED_TRACE(static_cast<int>(command));
        ui.messages.clear();
        dialog->ChooseCommand(command, CommandWay::Shortcut);
        EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"The respondent data file does not exist."});
    }
    EXPECT_EQ(dialog->CheckWindowCount(), 0);
    EXPECT_EQ(FilesWritten(), std::vector<std::string>());
    EXPECT_EQ(dialog->OpenedInBrowser(), std::vector<std::u16string>());
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(StudyCommandsBehaviour, AboutNamesTheProgramAndItsVersion) {
    // "tallyforge-cli 0.1.0": the version the command line reports.
    const std::string version = RunTool({"--version"}).out;
    const std::string number = version.substr(version.find(' ') + 1, version.find('\n') - version.find(' ') - 1);
    std::u16string text;
    bool over = false;
    dialog->WhenAboutOpens([&](const std::u16string& seen, bool overMainDialog) {
        text = seen;
        over = overMainDialog;
    });
    dialog->ChooseCommand(StudyCommand::About, CommandWay::ContextMenuByMouse);
    EXPECT_NE(text.find(u"Tallyforge " + FromUtf8(number)), std::u16string::npos) << ToUtf8(text);
    EXPECT_TRUE(over);
}

}  // namespace
}  // namespace tallyforge
