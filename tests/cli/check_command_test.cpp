/*
 * Runs the check command through RunTool on small designs and answer files and compares exit
 * status, standard output and standard error with what a user should see. Findings about
 * respondents belong to the report on standard output and decide the status, while a design that
 * cannot be read leaves only a message on standard error. The last tests drive
 * CommandLineInteraction directly with a clock moved by hand, because what the progress line shows
 * depends on the time between calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "cli/command_line_interaction.h"
#include "support/cli_runs.h"
#include "testing/temp_dir.h"
#include "text/json_writer.h"

namespace tallyforge {
namespace {

using testing::CliRun;
using testing::DataFile;
using testing::RunTool;
using testing::TempDir;

// A path as JSON writes it: a Windows path's backslashes are escaped.
std::string Quoted(const std::string& path) {
    // The result already carries its surrounding quotes, so the expected JSON opens none of its
    // own around a path.
    return JsonQuoted(FromUtf8(path));
}

std::string Example(const char* name) {
    return ToUtf8(DataFile("../../examples/")) + name;
}

TEST(CheckCommand, ExitStatusSaysWhetherAConversionWouldStop) {
    const TempDir dir;
    const std::string broken = dir.Path() + "/broken.csv";
    dir.Write("broken.csv", "101,1,1,2,3,1,2,3,1,2\n102,2,1,2,3\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string outStart;
    };
    // Warnings alone leave the status at kExitWritten: the item-number file, read here as
    // positions, is warned about in set 2 and still passes. Only the broken file ends with
    // kExitFailed.
    const std::vector<Case> cases = {
        {"good", {"--respondents", Example("answers_positions.csv")}, kExitWritten, "Design: "},
        {"warnings only",
         {"--respondents", Example("answers_items.csv")},
         kExitWritten,
         Example("answers_items.csv") + ":1: respondent 101: set 2: warning: position-out-of-range: "},
        {"an error", {"--respondents", broken}, kExitFailed, broken + ":2: respondent 102: Respondent 102 does not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"check", "--design", Example("design_v2.csv")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, c.status);
        // Only the start is compared, as the report goes on after it. substr cuts a length beyond
        // the end, so a short output fails the comparison instead of throwing.
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(run.err, "");
    }
}

TEST(CheckCommand, AnUnreadableDesignIsToldAsAConversionTellsIt) {
    const TempDir dir;
    for (const char* format : {"text", "json"}) {
        SCOPED_TRACE(format);
        const CliRun run = RunTool({"check", "--design", dir.Path() + "/none.csv", "--respondents",
                                    Example("answers_positions.csv"), "--format", format});
        // Without a design there is no report in either format: JSON output stays empty too, so a
        // caller has to look at the status before parsing.
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err, "The design file does not exist.\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(CheckCommand, JsonHoldsEveryKeyAndMarksTheStop) {
    const TempDir dir;
    const std::string design = dir.Path() + "/d.txt";
    const std::string answers = dir.Path() + "/a.csv";
    // Four items, but a single set of items 1, 2 and 3. The item counts 1, 1, 1, 0 give the
    // one-way mean 0.75; 3 of the 6 pairs occur, mean 0.5; 3 of the 12 item and position
    // combinations are filled, mean 0.25.
    dir.Write("d.txt", "1 1 3 4 0\n1 2 3\n");
    // One set asks for two answers. Row 5 picks position 2 twice, which is only a warning; the x
    // in row 6 is the error that stops a conversion; row 7 is one answer short and is still
    // reported, because check reads on. Rows 5 and 7 count as read, and their 2 and 1 answers make
    // the 3 given.
    dir.Write("a.csv", "5,1,2,2\n6,1,x\n7,1,1\n");
    const CliRun run = RunTool({"check", "--design=" + design, "--respondents=" + answers, "--format=json"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.err, "");
    // The whole document is compared, so key order, indentation and the nulls for absent values
    // all count, and a key added to the output has to be added here.
    EXPECT_EQ(run.out, R"({
  "design": {
    "path": )" + Quoted(design) +
                           R"(,
    "formatVersion": 1,
    "versions": 1,
    "setsPerVersion": 1,
    "itemsPerSet": 3,
    "items": 4
  },
  "balance": {
    "items": 4,
    "oneWay": {
      "min": 0,
      "max": 1,
      "mean": 0.75,
      "sd": 0.4330127018922193
    },
    "pairs": {
      "min": 0,
      "max": 1,
      "mean": 0.5,
      "sd": 0.5
    },
    "positions": {
      "min": 0,
      "max": 1,
      "mean": 0.25,
      "sd": 0.4330127018922193
    },
    "connected": false,
    "bibd": false,
    "dEfficiency": 0,
    "connectedVersions": 0,
    "perVersion": [
      {
        "version": 1,
        "oneWay": {
          "min": 0,
          "max": 1,
          "mean": 0.75,
          "sd": 0.4330127018922193
        },
        "pairs": {
          "min": 0,
          "max": 1,
          "mean": 0.5,
          "sd": 0.5
        },
        "positions": {
          "min": 0,
          "max": 1,
          "mean": 0.25,
          "sd": 0.4330127018922193
        },
        "connected": false,
        "bibd": false,
        "dEfficiency": 0
      }
    ]
  },
  "respondents": {
    "path": )" + Quoted(answers) +
                           R"(,
    "read": 2,
    "perVersion": [
      {
        "version": 1,
        "respondents": 2
      }
    ],
    "answersGiven": 3,
    "answersMissing": 0
  },
  "errors": [
    {
      "kind": "nonnumeric-field",
      "file": )" + Quoted(answers) +
                           R"(,
      "line": 2,
      "respondent": 6,
      "message": "A nonnumeric field (x) was found in the respondent file.",
      "detail": null,
      "stopsConversion": true
    },
    {
      "kind": "wrong-answer-count",
      "file": )" + Quoted(answers) +
                           R"(,
      "line": 3,
      "respondent": 7,
      "message": "Respondent 7 does not have the correct number of answers [Expected 2, Found 1].",
      "detail": null,
      "stopsConversion": false
    }
  ],
  "warnings": [
    {
      "kind": "item-never-shown",
      "file": )" + Quoted(design) +
                           R"(,
      "line": null,
      "respondent": null,
      "version": null,
      "set": null,
      "message": "Item 4 is not shown in any set of any version."
    },
    {
      "kind": "best-equals-worst",
      "file": )" + Quoted(answers) +
                           R"(,
      "line": 1,
      "respondent": 5,
      "version": 1,
      "set": 1,
      "message": "Alternative 2 (item 2) of set 1 is picked both best and worst."
    }
  ],
  "hints": [],
  "totals": {
    "errors": {
      "nonnumeric-field": 1,
      "wrong-answer-count": 1
    },
    "warnings": {
      "best-equals-worst": 1,
      "item-never-shown": 1
    }
  },
  "truncated": false
}
)");
}

TEST(CheckCommand, HelpDescribesEveryOption) {
    const CliRun run = RunTool({"check", "--help"});
    EXPECT_EQ(run.status, kExitWritten);
    for (const char* text : {"Usage: tallyforge-cli check", "--design PATH", "--respondents PATH", "--delimiter D",
                             "--best-only", "--item-numbers", "--items N", "--format F", "text (default) or json",
                             "Exit status 0 without errors, 1 with any."}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
    // check writes no task file, so its help must not offer the option.
    EXPECT_EQ(run.out.find("--output"), std::string::npos);
    // The line break and two spaces tie the match to the entry in the command list, not to a
    // mention elsewhere.
    EXPECT_NE(RunTool({"--help"}).out.find("\n  check "), std::string::npos);
}

TEST(CheckCommand, UsageErrorsExitWithTwo) {
    // A design that does not exist gives kExitFailed, so kExitUsage for these placeholder paths
    // shows that the arguments are judged before the files are.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check", "--design", "d", "--respondents", "r", "--format", "xml"},
             {"check", "--respondents", "r"},
             {"check", "--design", "d", "--respondents", "r", "--output", "o"},
         }) {
        SCOPED_TRACE(args.back());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.out, "");
    }
}

// A clock that the test moves by hand.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    CommandLineInteraction::Clock Function() {
        // The lambda holds a pointer to this object, so the FakeClock must stay in place and
        // outlive the interaction that uses it; the tests declare it first.
        return [this] { return now; };
    }
};

TEST(ProgressLine, ShownOnlyOnATerminalAndAfterASecond) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        std::ostringstream out;
        std::ostringstream err;
        const CliStreams streams{out, err, terminal};
        FakeClock clock;
        CommandLineInteraction ui(streams, std::nullopt, clock.Function());
        ui.ShowProgress(ProgressStage::ReadingRespondents, 10, 100);
        EXPECT_EQ(err.str(), "");  // not a second yet
        clock.now += std::chrono::milliseconds(1500);
        ui.ShowProgress(ProgressStage::ReadingRespondents, 45, 100);
        clock.now += std::chrono::milliseconds(10);
        ui.ShowProgress(ProgressStage::ReadingRespondents, 46, 100);  // too soon to draw again
        clock.now += std::chrono::milliseconds(500);
        ui.ShowProgress(ProgressStage::WritingTaskFile, 3, 4);
        ui.ShowMessage(u"Out of memory.");
        ui.ClearProgress();
        // Each drawing returns to the line start and erases to its end before writing. 45 of 100
        // gives 45%, the call 10 ms later is dropped, and the one 510 ms after the last drawing
        // shows 3 of 4 as 75%. ShowMessage erases the line first, which leaves ClearProgress
        // nothing to erase. Off a terminal only the message appears, without control characters.
        EXPECT_EQ(err.str(), terminal ? "\r\x1b[KReading the respondent file: 45%"
                                        "\r\x1b[KWriting the task file: 75%"
                                        "\r\x1b[KOut of memory.\n"
                                      : "Out of memory.\n");
        EXPECT_EQ(out.str(), "");
    }
}

TEST(ProgressLine, AnUnknownTotalShowsWhatWasDone) {
    std::ostringstream out;
    std::ostringstream err;
    const CliStreams streams{out, err, true};
    FakeClock clock;
    CommandLineInteraction ui(streams, std::nullopt, clock.Function());
    clock.now += std::chrono::seconds(2);
    // A total of 0 means unknown, so no percentage is worked out: 5 * 1024 * 1024 bytes are shown
    // as 5 MB. Here the line still stands when ClearProgress runs, hence the second erase
    // sequence.
    ui.ShowProgress(ProgressStage::ReadingRespondents, 5 * 1024 * 1024, 0);
    ui.ClearProgress();
    EXPECT_EQ(err.str(), "\r\x1b[KReading the respondent file: 5 MB\r\x1b[K");
}

}  // namespace
}  // namespace tallyforge
