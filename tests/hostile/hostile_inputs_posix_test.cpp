// Not on Windows: a file deleted while open keeps its name, and it has no Unix permissions, users or /dev/full.
//
// Hostile inputs and outputs that only a POSIX system can set up: a file that vanishes while it is read, and
// files and folders that the user may not read or write.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "hostile/hostile_readers.h"
#include "support/unprivileged_test.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"
#include "testing/unprivileged.h"

namespace tallyforge {
namespace {

using testing::Exists;
using testing::ExpectBothReadersRefuse;
using testing::HostileOutput;
using testing::Only;
using testing::ReadAnswers;
using testing::RecordingUi;
using testing::TempDir;

// Outputs of the hostile-output conversion that only POSIX can make unwritable. A fixture of its own, as the
// tests of this file are plain skipped tests where they cannot be built.
class UnwritableOutput : public HostileOutput {};

TEST(HostileInputs, FileDisappearingWhileReadersRunNeverGivesAPartialResult) {
    const TempDir dir;
    const std::string target = dir.Path() + "/answers.csv";
    const std::string staging = dir.Path() + "/staging.csv";
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        // Whole files appear by rename, so the reader sees the complete file or none.
        for (int round = 0; round < 200'000 && !stop; ++round) {
            {
                std::ofstream out(staging, std::ios::trunc);
                out << "1,1,1\n2,1,2\n";
            }
            std::error_code ignored;
            std::filesystem::rename(staging, target, ignored);
            std::filesystem::remove(target, ignored);
        }
    });
    const std::u16string path = FromUtf8(target);
    const std::u16string missing = u"The respondent data file does not exist.";
    const std::u16string notFound = path + u" was not found.";
    for (int attempt = 0; attempt < 2000; ++attempt) {
        RecordingUi ui;
        const auto list = ReadAnswers(ui, path);
        if (list) {
            ASSERT_TRUE(ui.messages.empty());
            ASSERT_EQ(list->GetCount(), 2);
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            ASSERT_TRUE(ui.messages[0] == missing || ui.messages[0] == notFound) << ToUtf8(ui.messages[0]);
        }
    }
    stop = true;
    churn.join();
}

TEST(HostileInputs, UnreadableFileIsReportedAsAccessDenied) {
    const TempDir dir;
    testing::MakeReachable(dir.Path());
    const std::u16string path = dir.Write("locked.csv", "1,1,1\n");
    std::filesystem::permissions(testing::NativePath(path), std::filesystem::perms::none);
    testing::RunUnprivileged([&] { ExpectBothReadersRefuse(path, u"Access to " + path + u" was denied."); });
}

TEST_F(UnwritableOutput, FolderWithoutWritePermission) {
    testing::MakeReachable(dir.Path());
    const std::string folder = dir.Path() + "/readonly";
    ASSERT_TRUE(testing::MakeFolder(FromUtf8(folder)));
    std::filesystem::permissions(testing::NativePath(FromUtf8(folder)),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    testing::RunUnprivileged([&] {
        RecordingUi ui;
        EXPECT_FALSE(Convert(ui, FromUtf8(folder + "/task.vek")));
        EXPECT_EQ(Only(ui), u"Could not create the .vek file.");
    });
}

TEST_F(UnwritableOutput, FullDiskIsReportedAsAWriteError) {
    if (!Exists(u"/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    RecordingUi ui;
    EXPECT_FALSE(Convert(ui, u"/dev/full"));
    EXPECT_EQ(Only(ui), u"An error occurred while writing the .vek file.");
}

}  // namespace
}  // namespace tallyforge
