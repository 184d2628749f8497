// --labels as users give it to check and scores: the labels in the output, and a labels file that cannot be
// read refused as any file that cannot be read is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "support/cli_runs.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::CliRun;
using testing::DataFile;
using testing::RunTool;
using testing::TempDir;

// The path is built the way it is passed on the command line, as UTF-8 text, so tests can put the
// same string into the messages they expect and compare them exactly.
std::string Example(const char* name) {
    return ToUtf8(DataFile("../../examples/")) + name;
}

// The command has to come first; the options of a single case go last, after the two study files.
std::vector<std::string> Study(const char* command, std::vector<std::string> more) {
    std::vector<std::string> args = {command, "--design", Example("design_v2.csv"), "--respondents",
                                     Example("answers_positions.csv")};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The two awkward labels test each format's quoting: a comma matters to CSV, quotes to CSV and
// JSON. Text prints both as they are, CSV encloses them and doubles the inner quotes, and JSON
// puts a backslash before each quote.
TEST(LabelsCli, ScoresShowTheExampleLabels) {
    const std::string labels = Example("labels.csv");
    struct Case {
        const char* format;
        std::vector<std::string> contains;
    };
    const Case cases[] = {
        {"text",
         {"\nItem  Label              Shown", "\n   6  The \"green\" box       12",
          "\n   2  Gift wrap, free       12"}},
        {"csv", {"item,label,shown,", "\n2,\"Gift wrap, free\",12,", "\n6,\"The \"\"green\"\" box\",12,"}},
        {"json", {"\"label\": \"Free delivery\"", "\"label\": \"The \\\"green\\\" box\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const CliRun run = RunTool(Study("scores", {"--labels", labels, "--format", c.format}));
        EXPECT_EQ(run.status, kExitWritten);
        EXPECT_EQ(run.err, "");
        for (const std::string& part : c.contains) {
            EXPECT_NE(run.out.find(part), std::string::npos) << part;
        }
    }
}

// --items widens the study, and with it the items a labels file may name.
TEST(LabelsCli, CheckNamesAnItemWithItsLabel) {
    const TempDir dir;
    dir.Write("labels.txt", "One\nTwo\nThree\nFour\nFive\nSix\nSeven\n");
    const std::string labels = dir.Path() + "/labels.txt";
    const CliRun run = RunTool(Study("check", {"--items", "7", "--labels", labels}));
    EXPECT_EQ(run.status, kExitWritten);
    EXPECT_EQ(run.err, "");
    // Only the first line of the report is compared, so findings after it may change without
    // breaking this test.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              Example("design_v2.csv") +
                  ": warning: item-never-shown: Item 7 (\"Seven\") is not shown in any set of any version.");

    const CliRun narrower = RunTool(Study("check", {"--labels", labels}));
    EXPECT_EQ(narrower.status, kExitFailed);
    EXPECT_EQ(narrower.out, "");
    EXPECT_EQ(narrower.err, labels + ", line 7: the study has no item 7; its items are numbered 1 to 6.\n");
}

TEST(LabelsCli, ALabelsFileThatCannotBeReadFailsTheRun) {
    const TempDir dir;
    dir.Write("twice.csv", "1,One\n2,Two\n1,Again\n");
    const std::string twice = dir.Path() + "/twice.csv";
    const std::string absent = dir.Path() + "/absent.csv";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"check, an item twice", Study("check", {"--labels", twice}),
         twice + ", line 3: item 1 is given a second time; line 1 gives it first.\n"},
        {"scores, an item twice", Study("scores", {"--labels", twice}),
         twice + ", line 3: item 1 is given a second time; line 1 gives it first.\n"},
        {"scores, no such file", Study("scores", {"--labels", absent, "--format", "csv"}),
         absent + " was not found.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // An empty path is an error in the command line itself, so the status is kExitUsage and not
    // the kExitFailed of a file that could not be read.
    EXPECT_EQ(RunTool(Study("scores", {"--labels", ""})).status, kExitUsage);
}

// Writing the counts per respondent over the labels would destroy the file it was asked to read.
TEST(LabelsCli, ThePerRespondentFileMustNotBeTheLabelsFile) {
    const TempDir dir;
    dir.Write("labels.csv", "1,One\n");
    const std::string labels = dir.Path() + "/labels.csv";
    EXPECT_EQ(RunTool(Study("scores", {"--labels", labels, "--per-respondent", labels})).status, kExitUsage);
    // The status alone would not show that the file survived: it could have been emptied before
    // the run was refused.
    EXPECT_EQ(testing::ReadBytes(FromUtf8(labels)), "1,One\n");
}

}  // namespace
}  // namespace tallyforge
