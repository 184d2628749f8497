// `hb` as users run it: the formats, the output and draws files, the same output on any number of threads,
// and the options it refuses.

#include <gtest/gtest.h>

#include <algorithm>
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
using testing::ReadBytes;
using testing::RunTool;
using testing::TempDir;

// The simulated study of tests/data/hb with short chains, unless args give their own.
std::vector<std::string> Hb(std::vector<std::string> args) {
    std::vector<std::string> study = {"hb", "--design", ToUtf8(DataFile("hb/design.csv")), "--respondents",
                                      ToUtf8(DataFile("hb/respondents.csv"))};
    // An option counts as given when its name is an element of args, so a test that passes only
    // --iterations 3 still gets a burn-in of 100. option[2] is the first letter after the two
    // dashes: b chooses 100, the i of --iterations 50.
    for (const char* option : {"--burn-in", "--iterations"}) {
        if (std::find(args.begin(), args.end(), option) == args.end()) {
            study.insert(study.end(), {option, option[2] == 'b' ? "100" : "50"});
        }
    }
    // The subcommand has to stay first, so the shared arguments go in front of the test's own.
    args.insert(args.begin(), study.begin(), study.end());
    return args;
}

// Counts newline characters, so a last line without one is left out: a matching total also shows
// that the last row is ended.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HbCli, EveryFormat) {
    struct Case {
        const char* format;
        std::string start;
        std::string contains;
        std::string err;
    };
    // 150 iterations are too few for the population mean to settle: csv, which has no place for it, says so
    // on the error stream.
    const std::string doubtful = "Convergence is doubtful: the population mean's split R-hat reaches ";
    const Case cases[] = {
        {"text", "Individual utilities by hierarchical Bayes: 300 respondents, 8 items\n100 burn-in and 50 kept",
         "\nConvergence is doubtful", ""},
        {"csv", "respondent,version,rlh,item1,item2,item3,item4,item5,item6,item7,item8\n101,6,0.", "\n400,", doubtful},
        {"html", "<!DOCTYPE html>", "<svg", ""},
        {"json", "{\n  \"items\": [\n    {\n      \"item\": 1,\n      \"label\": null", "\"convergenceDoubtful\": true",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const CliRun run = RunTool(Hb({"--format", c.format}));
        EXPECT_EQ(run.status, kExitWritten);
        // Only the start is compared, because the value that R-hat reached follows it. An empty
        // expectation matches any text here, so the next check is needed to show that nothing was
        // written.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(run.err.empty(), c.err.empty());
        EXPECT_EQ(run.out.substr(0, c.start.size()), c.start);
        EXPECT_NE(run.out.find(c.contains), std::string::npos);
    }
    // One header line and a row for each of the 300 respondents.
    EXPECT_EQ(Lines(RunTool(Hb({"--format", "csv"})).out), 301U);
}

TEST(HbCli, ItemLabelsNameTheColumnsAndItems) {
    // Items 2 and 5 named, one with a comma and a quote; the others keep their numbers.
    TempDir dir;
    // A quote inside a quoted CSV field is doubled, so item 2 is named Gift wrap, "free". The csv
    // header has to quote it the same way again, while JSON puts a backslash before each quote.
    const std::string labels = ToUtf8(dir.Write("labels.csv", "item,label\n2,\"Gift wrap, \"\"free\"\"\"\n5,Ærø\n"));
    const CliRun csv = RunTool(Hb({"--format", "csv", "--labels", labels}));
    EXPECT_EQ(csv.status, kExitWritten);
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
              "respondent,version,rlh,item1,\"Gift wrap, \"\"free\"\"\",item3,item4,Ærø,item6,item7,item8");
    const CliRun json = RunTool(Hb({"--format", "json", "--labels", labels}));
    EXPECT_NE(json.out.find("\"label\": \"Gift wrap, \\\"free\\\"\""), std::string::npos);
}

TEST(HbCli, TooFewKeptIterationsForRhatAreSaidSo) {
    // Split R-hat compares the halves of a chain and needs a variance within each, so two
    // iterations a half, four in all, are the least. With three kept, the report must say so
    // without claiming doubt, and JSON holds null.
    const CliRun run = RunTool(Hb({"--iterations", "3"}));
    EXPECT_EQ(run.status, kExitWritten);
    EXPECT_NE(run.out.find("R-hat of the population mean not computed (fewer than 4 kept iterations)"),
              std::string::npos);
    EXPECT_EQ(run.out.find("Convergence is doubtful"), std::string::npos);
    EXPECT_NE(RunTool(Hb({"--iterations", "3", "--format", "json"})).out.find("\"largestSplitRhat\": null"),
              std::string::npos);
}

TEST(HbCli, ThePageShowsTheSpreadTheTracesAndTheTable) {
    const std::string page = RunTool(Hb({"--format", "html", "--title", "Fruit <b>&</b>"})).out;
    EXPECT_NE(page.find("<h1>Fruit &lt;b&gt;&amp;&lt;/b&gt;</h1>"), std::string::npos);
    std::size_t pictures = 0;
    // Each search starts one character after the last match, so no picture is counted twice, and
    // npos ends the loop.
    for (std::size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) {
        ++pictures;
    }
    EXPECT_EQ(pictures, 3U);  // the spread, the RLH's trace and the population mean's
    EXPECT_NE(page.find("<td class=\"text\">item8</td>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(HbCli, TheSameOutputOnAnyNumberOfThreads) {
    // The seed is fixed, so the number of threads is the only thing that differs between the first
    // three runs.
    const std::string one = RunTool(Hb({"--format", "json", "--threads", "1", "--seed", "5"})).out;
    EXPECT_EQ(RunTool(Hb({"--format", "json", "--threads", "2", "--seed", "5"})).out, one);
    EXPECT_EQ(RunTool(Hb({"--format", "json", "--threads", "8", "--seed", "5"})).out, one);
    // Another seed must change the output; otherwise the equalities above would also hold for a
    // tool that ignored its seed.
    EXPECT_NE(RunTool(Hb({"--format", "json", "--threads", "1", "--seed", "6"})).out, one);
}

TEST(HbCli, WritesTheOutputAndTheDraws) {
    const TempDir dir;
    const std::string output = ToUtf8(dir.File("utilities.csv"));
    const std::string draws = ToUtf8(dir.File("draws.csv"));
    const CliRun run = RunTool(Hb({"--format", "csv", "--output", output, "--draws", draws}));
    EXPECT_EQ(run.status, kExitWritten);
    EXPECT_EQ(run.out, "");
    // Neither run names a seed, so this equality also needs the default to give the same chain
    // each time, and the draws file to leave the utilities unchanged.
    EXPECT_EQ(ReadBytes(FromUtf8(output)), RunTool(Hb({"--format", "csv"})).out);
    const std::string drawn = ReadBytes(FromUtf8(draws));
    // Every 10th of the 50 kept iterations, for each of the 300 respondents.
    EXPECT_EQ(Lines(drawn), 1U + 5 * 300);
    // Draws carry the number of their kept iteration: 10, 20, 30, 40 and 50, so respondent 101
    // starts at 10 and respondent 400 ends at 50.
    const std::string start = "respondent,draw,item1,item2,item3,item4,item5,item6,item7,item8\n101,10,";
    EXPECT_EQ(drawn.substr(0, start.size()), start);
    EXPECT_NE(drawn.find("\n400,50,"), std::string::npos);
}

TEST(HbCli, RefusesOptionsOutOfRange) {
    // Each entry spoils one option and Hb() supplies the rest, so the refusal can only come from
    // that option.
    const std::vector<std::vector<std::string>> refused = {
        {"--iterations", "0"},     {"--burn-in", "-1"},   {"--threads", "0"},
        {"--prior-variance", "0"}, {"--format", "html2"}, {"--draws", ""},
    };
    for (const std::vector<std::string>& args : refused) {
        SCOPED_TRACE(args[0]);
        const CliRun run = RunTool(Hb(args));
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.out, "");
    }
    const TempDir dir;
    const std::string same = ToUtf8(dir.File("same.csv"));
    // Either path would be accepted alone; it is the two outputs sharing one file that is refused.
    EXPECT_EQ(RunTool(Hb({"--output", same, "--draws", same})).status, kExitUsage);
}

TEST(HbCli, AStudyWithOneItemIsRefused) {
    const TempDir dir;
    // One version with one set of one item. The answer line has a respondent, a version and a
    // single choice, hence --best-only. The options themselves are in order, so the status is
    // kExitFailed and not kExitUsage.
    const std::string design = ToUtf8(dir.Write("design.csv", "Version,Set,Item1\n1,1,1\n"));
    const std::string answers = ToUtf8(dir.Write("answers.csv", "1,1,1\n"));
    const CliRun run = RunTool({"hb", "--design", design, "--respondents", answers, "--best-only"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.err, "Individual utilities need at least two items: the design has fewer.\n");
}

}  // namespace
}  // namespace tallyforge
