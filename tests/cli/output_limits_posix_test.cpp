// Not on Windows: file size limits (setrlimit, SIGXFSZ) and mounting a small file system are POSIX only.
//
// Whole runs whose output meets a limit: a disk too small for it, refused before a byte is written, and a file
// size limit, which fails the write as a full disk does. Neither may leave a file behind.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "support/cli_runs.h"
#include "support/folder_names.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace tallyforge::testing;

constexpr char kEarlier[] = "an earlier output\r\n";

// The two commands that write a file of the whole study: its size is known before it is written.
struct Writer {
    const char* command;      // empty for the conversion
    const char* writeFailed;  // its message for a failed write
    const char* fileName;     // what the file is called in its messages
};
const Writer kWriters[] = {
    {"", "An error occurred while writing the .vek file.", "The .vek file"},
    {"export", "An error occurred while writing the output file.", "The output file"},
};

std::vector<std::string> CommandLine(const Writer& writer, const Study& study, const std::string& output) {
    std::vector<std::string> args = Arguments(study, output);
    if (*writer.command != '\0') {
        args.insert(args.begin(), writer.command);
    }
    return args;
}

TEST(OutputLimits, AFileSizeLimitIsAWriteErrorThatLeavesNoFile) {
    TempDir inputs;
    const Study study = WriteStudy(inputs, "study", 200);  // a task file of about 1.5 MB
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.writeFailed);
        TempDir out;
        const std::u16string target = out.Write("out.file", kEarlier);
        // In a child, with the start-up of the program's entry, below a limit of 256 KiB.
        const auto runBeyondTheLimit = [&] {
            SetUpProcess();
            const rlimit limit{256 << 10, 256 << 10};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const CliRun run = RunTool(CommandLine(writer, study, out.Path() + "/out.file"));
            std::cerr << run.err << std::flush;
            std::_Exit(run.status);
        };
        EXPECT_EXIT(runBeyondTheLimit(), ::testing::ExitedWithCode(kExitFailed), writer.writeFailed);
        EXPECT_EQ(ReadBytes(target), kEarlier);
        EXPECT_EQ(FolderNames(out.Path()), std::vector<std::string>{"out.file"});
    }
}

// A file system of 1 MiB of its own, mounted for the test: only root may mount one.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "mounting a small file system needs root";
        }
        disk = dir.Path() + "/disk";
        ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
            GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) {
            ::umount2(disk.c_str(), MNT_DETACH);
        }
    }

    TempDir dir;
    std::string disk;
    bool mounted = false;
};

TEST_F(SmallDisk, ATypoOfBillionsOfItemsIsRefusedBeforeAByteIsWritten) {
    // One item number of 2147483647 makes every line 2^31 columns wide: a task file of 17,179,869,219 bytes and
    // an export of 41,838,561,985 (counted by hand where their sizes are tested), on a disk of 1,048,576.
    dir.Write("design.csv", "Version,Set,Item1,Item2\n1,1,1,2147483647\n");
    dir.Write("answers.csv", "1,1,1,2\n");
    const Study study{dir.Path() + "/design.csv", dir.Path() + "/answers.csv"};
    const char* const sizes[] = {"17.2 GB", "41.9 GB"};
    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        const Writer& writer = kWriters[i];
        SCOPED_TRACE(writer.fileName);
        const CliRun run = RunTool(CommandLine(writer, study, disk + "/out.file"));
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err, std::string(writer.fileName) + " would take " + sizes[i] +
                               ", but its disk has only 1.0 MB free.  Nothing was written.\n");
        EXPECT_EQ(FolderNames(disk), std::vector<std::string>{});
    }
}

TEST_F(SmallDisk, AStudyThatFitsIsWrittenAsElsewhere) {
    const Study study = WriteStudy(dir, "study", 10);  // a task file of about 75 kB
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.fileName);
        ASSERT_EQ(RunTool(CommandLine(writer, study, dir.Path() + "/elsewhere")).status, kExitWritten);
        const CliRun run = RunTool(CommandLine(writer, study, disk + "/out.file"));
        EXPECT_EQ(run.status, kExitWritten) << run.err;
        EXPECT_EQ(ReadBytes(FromUtf8(disk + "/out.file")), ReadBytes(dir.File("elsewhere")));
    }
}

TEST_F(SmallDisk, AnExportIsCountedByTheTasksItWrites) {
    // 400 respondents who answer only their first set's best: the export's 400 tasks take about 160 kB, though
    // all their tasks would take about 4 MB.
    const Study study = WriteStudy(dir, "study", 1);
    std::string answers;
    for (int r = 1; r <= 400; ++r) {
        answers += std::to_string(r) + "," + std::to_string(r % 20 + 1) + ",1";
        for (int a = 1; a < 24; ++a) {
            answers += ",0";
        }
        answers += '\n';
    }
    dir.Write("study_answers.csv", answers);
    const CliRun run = RunTool(CommandLine(kWriters[1], study, disk + "/out.file"));
    EXPECT_EQ(run.status, kExitWritten) << run.err;
}

}  // namespace
}  // namespace tallyforge
