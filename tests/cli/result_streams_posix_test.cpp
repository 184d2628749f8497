// Not on Windows: dup2 redirects the standard output, and file names hold newlines and bytes that are not UTF-8.
//
// Results on the standard output, and the names of files as users give them, whatever bytes they hold.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "support/cli_runs.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunTool;
using testing::TempDir;

// A run whose process-level standard output (file descriptor 1) goes to a file, as a shell's redirection
// sends it; what reached it is appended to the run's out.
CliRun RunWithStandardOutputIn(const std::string& file, const std::vector<std::string>& args) {
    std::cout.flush();
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(target, STDOUT_FILENO);
    ::close(target);
    CliRun run = RunTool(args);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    run.out += ReadBytes(FromUtf8(file));
    return run;
}

TEST(ResultStreams, DashIsTheStandardOutputForEveryResult) {
    TempDir dir;
    const std::string design = ToUtf8(dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 3 4\n"));
    const std::string answers = ToUtf8(dir.Write("answers.csv", "1,1,1,2,3,1\n2,1,0,0,7,1\n"));
    const std::string file = dir.Path() + "/result";
    const std::string redirected = dir.Path() + "/stdout";

    const CliRun exportToFile = RunTool({"export", "--design", design, "--respondents", answers, "--output", file});
    ASSERT_EQ(exportToFile.status, kExitWritten);
    const CliRun exported =
        RunWithStandardOutputIn(redirected, {"export", "--design", design, "--respondents", answers, "--output", "-"});
    EXPECT_EQ(exported.status, kExitWritten);
    EXPECT_EQ(exported.out, ReadBytes(FromUtf8(file)));
    // What was written is said on standard error, where it cannot mix with the rows.
    EXPECT_EQ(exported.err,
              "Left out 3 tasks without a chosen alternative.\nWrote 5 tasks (15 rows) to the standard output\n");

    const CliRun scores = RunTool({"scores", "--design", design, "--respondents", answers, "--format", "json"});
    ASSERT_EQ(scores.status, kExitWritten);
    const CliRun dashed = RunWithStandardOutputIn(
        redirected, {"scores", "--design", design, "--respondents", answers, "--format", "json", "--output", "-"});
    EXPECT_EQ(dashed.status, kExitWritten);
    EXPECT_EQ(dashed.out, scores.out);
    EXPECT_EQ(dashed.err, scores.err);
}

// Every byte that is not UTF-8 is gone: what remains decodes without a single raw byte.
bool IsValidUtf8(const std::string& bytes) {
    for (const char16_t c : FromUtf8(bytes)) {
        if (c >= 0xDC80 && c <= 0xDCFF) {
            return false;
        }
    }
    return true;
}

TEST(ResultStreams, NamesOfAnyBytesKeepEachFormatValid) {
    TempDir dir;
    // A folder whose name holds a newline and bytes that are not UTF-8; the design has an answer that picks
    // nothing, so that every output names a file.
    const std::string odd = "odd\nname\xFF\xFE";
    ASSERT_EQ(::mkdir((dir.Path() + "/" + odd).c_str(), 0700), 0);
    const std::string design = ToUtf8(dir.Write(odd + "/design.txt", "1 2 3 4 0\n1 2 3\n2 3 4\n"));
    const std::string answers = ToUtf8(dir.Write(odd + "/answers.csv", "1,1,1,2,3,1\n2,1,0,0,7,1\n"));

    const CliRun text = RunTool({"check", "--design", design, "--respondents", answers});
    EXPECT_EQ(text.status, kExitWritten) << text.err;
    // One problem per line: the newline of the name is shown escaped, the line stays whole.
    EXPECT_NE(text.out.find("odd\\nname\xFF\xFE/answers.csv:2: respondent 2: set 2: warning: "), std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("odd\nname"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        bool namesTheFiles;
    };
    const Case cases[] = {
        {{"check", "--format", "json"}, true},
        {{"scores", "--format", "json"}, false},
        {{"scores", "--format", "html"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        std::vector<std::string> args = {c.args.front(), "--design", design, "--respondents", answers};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const CliRun result = RunTool(args);
        EXPECT_EQ(result.status, kExitWritten) << result.err;
        EXPECT_TRUE(IsValidUtf8(result.out));
        EXPECT_EQ(result.out.find("\\udc"), std::string::npos);
        if (c.namesTheFiles) {
            EXPECT_NE(result.out.find("name\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos);  // two U+FFFD
        }
    }
}

}  // namespace
}  // namespace tallyforge
