/*
 * Runs the tool with whole argument lists, mostly for converting, and checks the exit status, both
 * output streams and the first bytes of the task file. Successful runs report on standard output,
 * and failures and usage errors write to standard error only. The conversion tests write into a
 * temporary directory, so a task file found there comes from the run under test. Further tests
 * hold the bare option form and the convert command to the same behaviour, and check the help and
 * version texts.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "support/cli_runs.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::CliRun;
using testing::DataFile;
using testing::ReadBytes;
using testing::RunTool;
using testing::TempDir;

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
    // The 13 bytes are the 11 characters of the first line and its CR and LF, so the line ending
    // is part of the check.
    EXPECT_EQ(ReadBytes(FromUtf8(output)).substr(0, 13), "101 0 3 4 0\r\n");
}

TEST(Cli, OptionsReachTheConversion) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* respondents;
        std::string expectedStart;
    };
    // The third number of the line is one less than the item count: --items 6 gives 5, and 010
    // gives 9, where an octal reading would be 8 items and give 7. The fourth number falls from 4
    // to 2 with --best-only, as each set then has one answer instead of two.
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
        {"items decimal despite a leading zero",
         {"--items", "010"},
         "job/example_positions_comma.csv",
         "101 0 9 4 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case keeps the task file of one case from satisfying the
        // next.
        TempDir dir;
        const std::string output = dir.Path() + "/out.vek";
        std::vector<std::string> args = {
            "--design", Data("job/example_design_v2.csv"), "--respondents", Data(c.respondents), "--output", output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = RunTool(args);
        // The error text is added to the failure report, since a status alone would not say why
        // the conversion stopped.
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
    // Had --items 9 been used, the third number would be 8; the 3 comes from the design's own item
    // count.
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

    // The file holds a best and a worst answer for each of two sets, 4 in all, while --best-only
    // expects 2.
    const CliRun count = RunTool({"--design", Data("job/example_design_v1.txt"), "--respondents",
                                  Data("job/example_positions_comma.csv"), "--output", output, "--best-only"});
    EXPECT_EQ(count.status, kExitFailed);
    EXPECT_EQ(count.err, "Respondent 101 does not have the correct number of answers [Expected 2, Found 4].\n");
    // Both failed runs named this path, so neither may leave a task file behind, not even a
    // partial one.
    EXPECT_FALSE(testing::Exists(FromUtf8(output)));
}

TEST(Cli, ConvertIsTheDefaultCommand) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* design;
        const char* respondents;
        int status;
    };
    // One case succeeds and one fails, so that the comparison covers the messages on both streams
    // and both statuses.
    const Case cases[] = {
        {"written",
         {"--delimiter", "semicolon", "--items", "6"},
         "job/example_design_v2.csv",
         "job/example_positions_semicolon.csv",
         kExitWritten},
        {"failed", {"--best-only"}, "job/example_design_v1.txt", "job/example_positions_comma.csv", kExitFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string output = dir.Path() + "/out.vek";
        std::vector<std::string> args = {"--design",          Data(c.design), "--respondents",
                                         Data(c.respondents), "--output",     output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun plain = RunTool(args);
        EXPECT_EQ(plain.status, c.status);
        // A run that wrote nothing counts as empty bytes, which lets the failing case go through
        // the same comparison as the written one.
        const std::string plainBytes = testing::Exists(FromUtf8(output)) ? ReadBytes(FromUtf8(output)) : "";
        // Both runs use the same path, so that their messages match word for word. Without the
        // removal, the second run could pass on the file left by the first.
        testing::RemoveFile(FromUtf8(output));

        args.insert(args.begin(), "convert");
        const CliRun convert = RunTool(args);
        const std::string convertBytes = testing::Exists(FromUtf8(output)) ? ReadBytes(FromUtf8(output)) : "";
        EXPECT_EQ(convert.status, plain.status);
        EXPECT_EQ(convert.out, plain.out);
        EXPECT_EQ(convert.err, plain.err);
        // Compared inside EXPECT_TRUE, a difference is reported without printing the contents of
        // both files.
        EXPECT_TRUE(convertBytes == plainBytes);
    }
}

TEST(Cli, ValuesMayFollowAnEqualsSign) {
    for (const std::string command : {"", "convert"}) {
        SCOPED_TRACE(command);
        TempDir dir;
        const std::string output = dir.Path() + "/out.vek";
        std::vector<std::string> args = {"--design=" + Data("job/example_design_v2.csv"),
                                         "--respondents=" + Data("job/example_positions_comma.csv"),
                                         "--output=" + output, "--delimiter=comma", "--items=6"};
        // The bare form must add nothing: an empty string put in front would reach the tool as an
        // argument of its own.
        if (!command.empty()) {
            args.insert(args.begin(), command);
        }
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitWritten) << run.err;
        EXPECT_EQ(run.out, "Wrote 1 respondent to " + output + "\n");
        EXPECT_EQ(ReadBytes(FromUtf8(output)).substr(0, 13), "101 0 5 4 0\r\n");
    }
}

TEST(Cli, UsageErrorsExitWithTwoNameTheProblemAndShowTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;  // what the message must mention
    };
    const std::vector<std::string> paths = {"--design", "d", "--respondents", "r", "--output", "o"};
    // Starts from the three required paths, so that the added arguments are the only thing wrong.
    // It copies them for each call, and paths itself stays unchanged.
    const auto with = [&paths](std::vector<std::string> more) {
        std::vector<std::string> args = paths;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // 2147483648 is one more than the largest 32-bit signed integer, so it must be refused and not
    // wrap round. A sign or a hexadecimal prefix is refused as well. A command counts only as the
    // first argument; after an option, convert is a stray word. The case that adds an empty
    // --output to the paths gives that option twice, and its message must still speak of the empty
    // value.
    const Case cases[] = {
        {{}, {"--design"}},
        {{"--design", "d", "--respondents", "r"}, {"--output"}},
        {{"--design", "d", "--respondents", "r", "--output"}, {"--output"}},
        {with({"--delimiter", "tab"}), {"--delimiter", "tab"}},
        {with({"--items", "-1"}), {"--items", "-1"}},
        {with({"--items", "12x"}), {"--items", "12x"}},
        {with({"--items", "2147483648"}), {"--items", "2147483648"}},
        {with({"--items", "0x10"}), {"--items", "0x10"}},
        {with({"--items", "+5"}), {"--items", "+5"}},
        {with({"--verbose"}), {"--verbose"}},
        {with({"stray"}), {"stray"}},
        {{"convert"}, {"--design"}},
        {{"convert", "--design", "d", "--respondents", "r", "--output", "o", "--verbose"}, {"--verbose"}},
        {{"convert", "--design", "d", "--respondents", "r", "--output", "o", "--delimiter=tab"},
         {"--delimiter", "tab"}},
        {{"--design", "d", "convert", "--respondents", "r", "--output", "o"}, {"convert"}},
        // An empty path names no file; "--design=" must not take the next argument as its value.
        {{"--design=", "--respondents", "r", "--output", "o"}, {"--design", "empty"}},
        {{"--design", "", "--respondents", "r", "--output", "o"}, {"--design", "empty"}},
        {{"convert", "--design", "d", "--respondents=", "--output", "o"}, {"--respondents", "empty"}},
        {with({"--output", ""}), {"--output", "empty"}},
        {{"scores", "--design", "d", "--respondents", "r", "--output="}, {"--output", "empty"}},
        {{"export", "--design", "d", "--respondents", "r", "--output", ""}, {"--output", "empty"}},
        {{"check", "--design", "d", "--respondents", ""}, {"--respondents", "empty"}},
        // The task file is put in place when complete; the standard output cannot be.
        {{"--design", "d", "--respondents", "r", "--output", "-"}, {"--output", "standard output"}},
        {{"convert", "--design", "d", "--respondents", "r", "--output", "-"}, {"--output", "standard output"}},
        // Which of two values would count is a guess: neither does.
        {with({"--delimiter", "whitespace", "--delimiter", "semicolon"}), {"--delimiter", "more than once"}},
        {{"--design", "d", "--design", "d", "--respondents", "r", "--output", "o"}, {"--design", "more than once"}},
        {with({"--best-only", "--best-only"}), {"--best-only", "more than once"}},
        {{"scores", "--design", "d", "--respondents", "r", "--format", "csv", "--format=json"},
         {"--format", "more than once"}},
        {{"check", "--design", "d", "--respondents", "r", "--items", "5", "--items", "5"},
         {"--items", "more than once"}},
    };
    for (const Case& c : cases) {
        // The joined arguments label a failure, because these cases have no names.
        std::string joined;
        for (const auto& a : c.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        const CliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, kExitUsage);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix.
        EXPECT_EQ(run.err.rfind("tallyforge-cli: ", 0), 0u) << run.err;
        // Only the first line is searched. The usage text that follows it names the options too,
        // so a search through all of it could succeed even if the message named nothing.
        const std::string problem = run.err.substr(0, run.err.find('\n'));
        for (const std::string& name : c.named) {
            EXPECT_NE(problem.find(name), std::string::npos) << problem;
        }
        EXPECT_NE(run.err.find("Usage: tallyforge-cli"), std::string::npos);
        // Usage text shown because of an error stays off standard output, where a pipeline might
        // take it for a result.
        EXPECT_EQ(run.out, "");
    }
}

TEST(Cli, HelpDescribesEveryOptionOnStandardOutput) {
    // The short and long forms and the help of convert itself must all describe the same options.
    const std::vector<std::vector<std::string>> cases = {{"--help"}, {"-h"}, {"convert", "--help"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitWritten);
        // Help that was asked for is a success: it goes to standard output with status 0, unlike
        // the usage text after an error.
        EXPECT_EQ(run.err, "");
        for (const char* text :
             {"--design PATH", "--respondents PATH", "--output PATH", "comma (default), semicolon or", "--best-only",
              "--item-numbers", "--items N", "ignored for version-1 designs",
              "Exit status: 0 written, 1 conversion failed (the reason is on standard error), 2 usage error."}) {
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
        }
    }
    // The general help lists convert as an indented entry, while the command's own help starts its
    // usage line with the name.
    EXPECT_NE(RunTool({"--help"}).out.find("\n  convert "), std::string::npos);
    EXPECT_NE(RunTool({"convert", "--help"}).out.find("Usage: tallyforge-cli convert"), std::string::npos);
}

TEST(Cli, EachCommandsHelpStatesItsOwnExitStatuses) {
    struct Case {
        const char* command;
        const char* statuses;
    };
    // check differs from the others: its status 1 also covers errors found in files that were read
    // without trouble.
    const Case cases[] = {
        {"convert", "Exit status: 0 written, 1 conversion failed (the reason is on standard error), 2 usage error."},
        {"check", "Exit status: 0 no errors, 1 errors found or the files could not be read"},
        {"scores", "Exit status: 0 written, 1 failed (the reason is on standard error), 2 usage error."},
        {"export", "Exit status: 0 written, 1 failed (the reason is on standard error), 2 usage error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const CliRun run = RunTool({c.command, "--help"});
        EXPECT_EQ(run.status, kExitWritten);
        EXPECT_NE(run.out.find(c.statuses), std::string::npos) << run.out;
        // First and last occurrence are the same only if there is exactly one. Both would also
        // agree if there were none, which the line above rules out.
        EXPECT_EQ(run.out.find("Exit status:"), run.out.rfind("Exit status:")) << "one statement of the statuses";
    }
}

TEST(Cli, VersionNamesTheProgram) {
    const CliRun run = RunTool({"--version"});
    EXPECT_EQ(run.status, kExitWritten);
    // One side of the first + has to be a std::string, as two C strings cannot be added. The
    // number comes from a macro, so a new version needs no edit here.
    EXPECT_EQ(run.out, std::string("tallyforge-cli ") + TALLYFORGE_EXPECTED_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace tallyforge
