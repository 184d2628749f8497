// Whole runs of the command line as users make them on any platform: inputs that other programs hold or
// read at the same time, names in any script, and either line end.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "files/input_file.h"
#include "support/cli_runs.h"
#include "testing/descriptors.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::Arguments;
using testing::CliRun;
using testing::HeldLock;
using testing::ReadBytes;
using testing::RunTool;
using testing::TempDir;

// Every line end LF made CR LF.
std::string WithCrLf(const std::string& text) {
    // A CR that already stands before an LF is not looked for, so the text passed in must have
    // plain LF ends: "a\nb" becomes "a\r\nb", but "a\r\nb" would become "a\r\r\nb".
    std::string crlf;
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

TEST(WholeRuns, AnInputHeldOpenForWritingIsRefusedWithASharingViolation) {
    TempDir dir;
    const testing::Study study = testing::WriteStudy(dir, "held", 3);
    // Each input is held in its own pass. The lock object ends with the pass, so the design is
    // free again by the time the respondent file is held.
    for (const std::string& held : {study.design, study.respondents}) {
        SCOPED_TRACE(held);
        const HeldLock writer(FromUtf8(held));
        // Without the lock the run would simply succeed and the checks below would fail for a
        // misleading reason, so the test stops here.
        ASSERT_TRUE(writer.Locked());
        const CliRun run = RunTool(Arguments(study, dir.Path() + "/out.vek"));
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err, "A sharing violation occurred while accessing " + held + ".\n");
        EXPECT_FALSE(testing::Exists(dir.File("out.vek")));
    }
}

TEST(WholeRuns, ConversionsReadOneDesignAtOnce) {
    TempDir dir;
    const testing::Study study = testing::WriteStudy(dir, "shared", 2000);
    // A reader that keeps the design open throughout, so that the runs overlap with it at least.
    const auto reader = OpenForLines(FromUtf8(study.design));
    // Sized before a thread starts, so each thread assigns to its own element and the vector never
    // moves them.
    std::vector<CliRun> runs(3);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while threads run.
        // The rest is taken by reference and outlives the threads, which are joined below. Each
        // run writes its own output file, so only the inputs are shared.
        threads.emplace_back(
            [&, i] { runs[i] = RunTool(Arguments(study, dir.Path() + "/out" + std::to_string(i) + ".vek")); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    reader->Close();
    const std::string first = ReadBytes(dir.File("out0.vek"));
    // Three empty files would also equal each other, so the first must hold something for the
    // comparison below to mean anything.
    EXPECT_FALSE(first.empty());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].status, kExitWritten) << runs[i].err;
        EXPECT_TRUE(ReadBytes(dir.File("out" + std::to_string(i) + ".vek")) == first);
    }
}

TEST(WholeRuns, NamesInAnyScriptWork) {
    TempDir dir;
    // The folder name mixes ASCII with UTF-8 sequences of two and three bytes, and the output name
    // below adds one of four bytes, which takes a surrogate pair in UTF-16.
    const std::string folder = dir.Path() + "/Studie \xC3\xA4\xC3\xB6 \xE8\xAA\xBF\xE6\x9F\xBB";
    ASSERT_TRUE(testing::MakeFolder(FromUtf8(folder)));
    const testing::Study study =
        testing::WriteStudy(dir, "Studie \xC3\xA4\xC3\xB6 \xE8\xAA\xBF\xE6\x9F\xBB/\xC3\xA9tude", 5);
    const std::string output = folder + "/r\xC3\xA9sultat \xF0\x9F\x93\x8B.vek";
    const CliRun run = RunTool(Arguments(study, output));
    EXPECT_EQ(run.status, kExitWritten) << run.err;
    EXPECT_EQ(run.out, "Wrote 5 respondents to " + output + "\n");
    // The first 13 bytes are the first respondent's whole header line, 11 characters and CR LF:
    // respondent 1, 29 item columns and 24 tasks.
    EXPECT_EQ(ReadBytes(FromUtf8(output)).substr(0, 13), "1 0 29 24 0\r\n");

    // The design is the good one from above, so the run gets as far as the respondent file and
    // fails there.
    const std::string missing = folder + "/\xC3\xA9tude_missing.csv";
    const CliRun failed = RunTool({"--design", study.design, "--respondents", missing, "--output", output});
    EXPECT_EQ(failed.status, kExitFailed);
    EXPECT_EQ(failed.err, "The respondent data file does not exist.\n");
}

TEST(WholeRuns, CrLfInputsGiveTheSameTaskFileAsLf) {
    TempDir dir;
    const testing::Study lf = testing::WriteStudy(dir, "lf", 50);
    const testing::Study crlf = {dir.Path() + "/crlf_design.txt", dir.Path() + "/crlf_answers.csv"};
    dir.Write("crlf_design.txt", WithCrLf(ReadBytes(FromUtf8(lf.design))));
    dir.Write("crlf_answers.csv", WithCrLf(ReadBytes(FromUtf8(lf.respondents))));
    // Guards the test itself: if the copies had kept their LF ends, the two runs would read the
    // same bytes and the last check would prove nothing.
    ASSERT_NE(ReadBytes(FromUtf8(crlf.design)), ReadBytes(FromUtf8(lf.design)));
    ASSERT_EQ(RunTool(Arguments(lf, dir.Path() + "/lf.vek")).status, kExitWritten);
    ASSERT_EQ(RunTool(Arguments(crlf, dir.Path() + "/crlf.vek")).status, kExitWritten);
    // Compared as a bool, so a difference is reported without printing both files in full.
    EXPECT_TRUE(ReadBytes(dir.File("lf.vek")) == ReadBytes(dir.File("crlf.vek")));
}

}  // namespace
}  // namespace tallyforge
