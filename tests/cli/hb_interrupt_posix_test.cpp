// Not on Windows: a child process by fork() and SIGINT are POSIX only.
//
// Ctrl+C while hb samples: the earlier report stays as it was and the draws file is removed, with no hidden
// file left behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "support/conversion_processes.h"
#include "support/folder_names.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace tallyforge::testing;

TEST(HbInterrupted, LeavesTheEarlierReportAndNoDrawsFile) {
    TempDir out;
    out.Write("utilities.csv", "an earlier report\n");
    const pid_t child = StartConversion({"hb", "--design", ToUtf8(DataFile("hb/design.csv")), "--respondents",
                                         ToUtf8(DataFile("hb/respondents.csv")), "--burn-in", "100000000", "--format",
                                         "csv", "--output", out.Path() + "/utilities.csv", "--draws",
                                         out.Path() + "/draws.csv", "--threads", "2"});
    ::usleep(300 * 1000);  // well into the sampling, which takes hours
    ::kill(child, SIGINT);
    const int status = WaitFor(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(ReadBytes(out.File("utilities.csv")), "an earlier report\n");
    EXPECT_EQ(FolderNames(out.Path()), std::vector<std::string>{"utilities.csv"});
}

}  // namespace
}  // namespace tallyforge
