// Not on Windows: child processes by fork(), SIGKILL and SIGINT are POSIX only.
//
// Conversions in child processes, as users run them: killed at any moment, interrupted, eight at once, and
// one whose task file replaces the respondent file that another is reading. The earlier task file is never
// destroyed and no run sees a mix of two.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/output_file.h"
#include "support/conversion_processes.h"
#include "support/folder_names.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace tallyforge::testing;

constexpr char kEarlier[] = "an earlier task file\r\n";

bool IsPartial(const std::string& name) {
    return name.find(kPartialOutputMarker) != std::string::npos;
}

// The folder's names without the hidden files of interrupted conversions, which are removed.
std::vector<std::string> RemovePartials(const std::string& folder) {
    std::vector<std::string> kept;
    for (const std::string& name : FolderNames(folder)) {
        if (IsPartial(name)) {
            ::unlink((folder + "/" + name).c_str());
        } else {
            kept.push_back(name);
        }
    }
    return kept;
}

class InterruptedConversion : public ::testing::Test {
protected:
    void SetUp() override {
        study = WriteStudy(inputs, "big", 4000);
        ASSERT_EQ(RunHere(Arguments(study, inputs.Path() + "/reference.vek")), kExitWritten);
        complete = ReadBytes(inputs.File("reference.vek"));
        ASSERT_GT(complete.size(), 10u << 20);
    }

    TempDir inputs;
    Study study;
    std::string complete;  // the task file of an uninterrupted run
};

TEST_F(InterruptedConversion, AKilledConversionLeavesTheEarlierOrTheCompleteFile) {
    TempDir out;
    const std::u16string target = out.File("out.vek");
    for (const int delayMs : {0, 2, 5, 10, 20, 40, 80, 160, 320}) {
        SCOPED_TRACE(delayMs);
        out.Write("out.vek", kEarlier);
        const pid_t child = StartConversion(Arguments(study, out.Path() + "/out.vek"));
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(child, SIGKILL);
        WaitFor(child);
        const std::string bytes = ReadBytes(target);
        EXPECT_TRUE(bytes == kEarlier || bytes == complete) << "a task file of " << bytes.size() << " bytes";
        // After SIGKILL the hidden file is the only possible leftover.
        EXPECT_EQ(RemovePartials(out.Path()), std::vector<std::string>{"out.vek"});
    }
}

TEST_F(InterruptedConversion, AnInterruptedConversionLeavesTheEarlierFileAndNoTemporaryFile) {
    TempDir out;
    const std::u16string target = out.File("out.vek");
    for (const int delayMs : {0, 5, 20, 80, 320}) {
        SCOPED_TRACE(delayMs);
        out.Write("out.vek", kEarlier);
        const pid_t child = StartConversion(Arguments(study, out.Path() + "/out.vek"));
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(child, SIGINT);
        const int status = WaitFor(child);
        const std::string bytes = ReadBytes(target);
        if (WIFSIGNALED(status)) {
            // Once the new file is in place the run is done: an interrupt no longer ends it.
            EXPECT_EQ(WTERMSIG(status), SIGINT);
            EXPECT_TRUE(bytes == kEarlier) << "a task file of " << bytes.size() << " bytes";
        } else {
            EXPECT_EQ(WEXITSTATUS(status), kExitWritten);  // finished before the signal came
            EXPECT_TRUE(bytes == complete);
        }
        EXPECT_EQ(FolderNames(out.Path()), std::vector<std::string>{"out.vek"});
    }
}

TEST_F(InterruptedConversion, EightConversionsAtOnceEachWriteACompleteFile) {
    // Inputs are shared with other readers, so all eight read the same study.
    TempDir out;
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
        children.push_back(StartConversion(Arguments(study, out.Path() + "/out" + std::to_string(i) + ".vek")));
    }
    for (const pid_t child : children) {
        const int status = WaitFor(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitWritten);
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(ReadBytes(out.File("out" + std::to_string(i) + ".vek")) == complete) << i;
    }

    // Eight to one output: whichever finishes last, the file is one run's whole task file.
    children.clear();
    for (int i = 0; i < 8; ++i) {
        children.push_back(StartConversion(Arguments(study, out.Path() + "/shared.vek")));
    }
    for (const pid_t child : children) {
        const int status = WaitFor(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitWritten);
    }
    EXPECT_TRUE(ReadBytes(out.File("shared.vek")) == complete);
    for (const std::string& name : FolderNames(out.Path())) {
        EXPECT_FALSE(IsPartial(name)) << name;
    }
}

TEST_F(InterruptedConversion, ReplacingTheRespondentFileOfARunningConversionDoesNotChangeItsResult) {
    TempDir work;
    const Study small = WriteStudy(work, "small", 10);
    for (const int delayMs : {0, 1, 3, 10, 30}) {
        SCOPED_TRACE(delayMs);
        // A copy of the big study's answers that the second conversion's task file replaces.
        const std::u16string answers = work.Write("answers.csv", ReadBytes(inputs.File("big_answers.csv")));
        Study reading = study;
        reading.respondents = work.Path() + "/answers.csv";
        const pid_t reader = StartConversion(Arguments(reading, work.Path() + "/read.vek"));
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        const pid_t writer = StartConversion(Arguments(small, work.Path() + "/answers.csv"));
        const int readerStatus = WaitFor(reader);
        const int writerStatus = WaitFor(writer);
        EXPECT_TRUE(WIFEXITED(writerStatus) && WEXITSTATUS(writerStatus) == kExitWritten);
        ASSERT_TRUE(WIFEXITED(readerStatus));
        if (WEXITSTATUS(readerStatus) == kExitWritten) {
            EXPECT_TRUE(ReadBytes(work.File("read.vek")) == complete);
        } else {
            // The reader came too late and read the task file as respondents; it must not call that success.
            EXPECT_EQ(WEXITSTATUS(readerStatus), kExitFailed);
        }
        ::unlink((work.Path() + "/read.vek").c_str());
    }
}

}  // namespace
}  // namespace tallyforge
