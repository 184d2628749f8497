#include "cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::DataFile;
using testing::ReadBytes;
using testing::TempDir;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

CliRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string Data(const char* name) {
    return ToUtf8(DataFile(name));
}

TEST(Cli, ConvertsAndSaysHowManyWereWrittenWhere) {
    TempDir dir;
    const std::string output = dir.Path() + "/out.vek";
    const CliRun run =
        RunTool({"--design", Data("job/example_design_v1.txt"), "--respondents", Data("job/example_items_space.txt"),
                 "--output", output, "--delimiter", "whitespace", "--item-numbers"});
    EXPECT_EQ(run.status, kExitWritten);
    EXPECT_EQ(run.out, "Wrote 1 respondent to " + output + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(FromUtf8(output)).substr(0, 13), "101 0 3 4 0\r\n");
}

TEST(Cli, OptionsReachTheConversion) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* respondents;
        std::string expectedStart;
    };
    const Case cases[] = {
        {"semicolons, positions",
         {"--delimiter", "semicolon"},
         "job/example_positions_semicolon.csv",
         "101 0 3 4 0\r\n"},
        {"best only, item numbers",
         {"--delimiter", "whitespace", "--best-only", "--item-numbers"},
         "job/example_best_items_whitespace.txt",
         "101 0 3 2 0\r\n"},
        {"items confirmed for a version-2 design",
         {"--items", "6"},
         "job/example_positions_comma.csv",
         "101 0 5 4 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string output = dir.Path() + "/out.vek";
        std::vector<std::string> args = {
            "--design", Data("job/example_design_v2.csv"), "--respondents", Data(c.respondents), "--output", output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitWritten) << run.err;
        EXPECT_EQ(ReadBytes(FromUtf8(output)).substr(0, c.expectedStart.size()), c.expectedStart);
    }
}

TEST(Cli, ItemsAreIgnoredForVersionOneDesigns) {
    TempDir dir;
    const std::string output = dir.Path() + "/out.vek";
    const CliRun run = RunTool({"--design", Data("job/example_design_v1.txt"), "--respondents",
                                Data("job/example_positions_comma.csv"), "--output", output, "--items", "9"});
    EXPECT_EQ(run.status, kExitWritten);
    EXPECT_EQ(ReadBytes(FromUtf8(output)).substr(0, 13), "101 0 3 4 0\r\n");
}

TEST(Cli, FailedConversionPrintsExactlyTheMessage) {
    TempDir dir;
    const std::string output = dir.Path() + "/out.vek";
    const CliRun missing = RunTool({"--design", dir.Path() + "/none.txt", "--respondents",
                                    Data("job/example_positions_comma.csv"), "--output", output});
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_EQ(missing.err, "The design file does not exist.\n");
    EXPECT_EQ(missing.out, "");

    const CliRun count = RunTool({"--design", Data("job/example_design_v1.txt"), "--respondents",
                                  Data("job/example_positions_comma.csv"), "--output", output, "--best-only"});
    EXPECT_EQ(count.status, kExitFailed);
    EXPECT_EQ(count.err, "Respondent 101 does not have the correct number of answers [Expected 2, Found 4].\n");
    EXPECT_FALSE(testing::Exists(FromUtf8(output)));
}

TEST(Cli, UsageErrorsExitWithTwoAndTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--design", "d", "--respondents", "r"},
        {"--design", "d", "--respondents", "r", "--output"},
        {"--design", "d", "--respondents", "r", "--output", "o", "--delimiter", "tab"},
        {"--design", "d", "--respondents", "r", "--output", "o", "--items", "-1"},
        {"--design", "d", "--respondents", "r", "--output", "o", "--items", "12x"},
        {"--design", "d", "--respondents", "r", "--output", "o", "--verbose"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_NE(run.err.find("Usage: tallyforge-cli"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(Cli, HelpGoesToStandardOutput) {
    const CliRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, kExitWritten);
    EXPECT_NE(run.out.find("--item-numbers"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace tallyforge
