// Not on Windows: /dev/full, rlimits, umask, Unix modes, owners and users, symbolic links and signals are POSIX.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "files/output_file.h"
#include "support/folder_names.h"
#include "support/unprivileged_test.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::FolderNames;
using testing::MakeReachable;
using testing::ReadBytes;
using testing::RunUnprivileged;
using testing::TempDir;

// The content already at the target before a test writes; finding it unchanged afterwards shows
// that a failed or abandoned output did not touch the target.
constexpr char kEarlier[] = "an earlier task file\r\n";

// Every write to /dev/full fails with ENOSPC. The 11 bytes given here stay in the buffer, so
// WriteBytes succeeds and the error first shows when Close flushes them. Close must record it for
// Failed and GetOsError and not throw, as an exception would fail this test.
TEST(OutputText, FullDiskIsRecordedNotIgnored) {
    auto file = CreateOutputText(u"/dev/full");
    if (file == nullptr) {
        GTEST_SKIP() << "/dev/full is not available here";
    }
    file->WriteBytes("1 0 3 4 0\r\n");
    EXPECT_FALSE(file->Failed()) << "nothing has reached the disk yet";
    file->Close();
    EXPECT_TRUE(file->Failed());
    EXPECT_NE(file->GetOsError(), 0);
}

TEST(OutputText, AFullDiskStopsTheWritingAtOnce) {
    auto file = CreateOutputText(u"/dev/full");
    if (file == nullptr) {
        GTEST_SKIP() << "/dev/full is not available here";
    }
    // Sixteen chunks of 64 KiB make up 1 MiB, and 40 of them 2.5 MiB, so the buffer has to be
    // flushed inside the loop.
    const std::string chunk(64 * 1024, '0');
    int written = 0;
    try {
        // Counts only the calls that returned. If no call threw, the loop would end with written
        // at 40 and break the limit of 17 checked below.
        for (; written < 40; ++written) {
            file->WriteBytes(chunk);
        }
    } catch (const OutputWriteError& error) {
        EXPECT_EQ(error.GetDescription(), u"An error occurred while writing the .vek file.");
    }
    EXPECT_TRUE(file->Failed());
    EXPECT_LE(written, 17) << "the first full buffer of 1 MiB is the last one written";
}

// A write error: the file size limit makes a write fail with EFBIG, as a full disk or a quota would.
TEST(OutputText, AFailedWriteLeavesTheEarlierFileAndNoTemporaryFile) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", kEarlier);
    // Runs in the child process of EXPECT_EXIT, so the ignored signal and the lowered limit do not
    // reach the other tests. The exit code carries the result back: 0 for the expected error, 1
    // for a wrong or unrecorded one, 2 when nothing was thrown.
    const auto writeBeyondTheLimit = [&] {
        // By default SIGXFSZ ends the process; only when it is ignored does the write return
        // EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 1 MiB and the text written below is 3 MiB, so the failure comes partway
        // through the temporary file.
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto file = CreateOutputText(path);
        try {
            file->WriteBytes(std::string(3 << 20, '1'));
            file->Close();
        } catch (const OutputWriteError&) {
            // Must be read before the reset below, which leaves file null.
            const bool told = file->Failed() && file->GetOsError() == EFBIG;
            file.reset();  // as the conversion does on its way out
            // _Exit runs no destructors, so the temporary file is gone from the folder only
            // because file was reset first.
            std::_Exit(told ? 0 : 1);
        }
        std::_Exit(2);
    };
    EXPECT_EXIT(writeBeyondTheLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(path), kEarlier);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
}

TEST(OutputText, ANewFileGetsTheModeThatTheUmaskGives) {
    TempDir dir;
    // The umask belongs to the whole process, so it is put back straight after the creation. The
    // mode must therefore be settled by the time CreateOutputText returns, not at Close.
    const mode_t old = ::umask(027);
    auto file = CreateOutputText(dir.File("out.vek"));
    ::umask(old);
    ASSERT_NE(file, nullptr);
    file->Close();
    struct stat info {};
    ASSERT_EQ(::stat((dir.Path() + "/out.vek").c_str(), &info), 0);
    // A new file asks for 0666, and 0666 without the bits of 027 is 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(OutputText, AReplacedFileKeepsItsPermissionBitsOwnerAndGroup) {
    TempDir dir;
    const std::string target = dir.Path() + "/out.vek";
    dir.Write("out.vek", kEarlier);
    // An unusual mode on purpose: with the common umask 022 a new file would get 0644, so 0604
    // afterwards shows that the bits were carried over from the old file.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);  // only root may give a file away
    }
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    auto file = CreateOutputText(FromUtf8(target));
    ASSERT_NE(file, nullptr);
    file->WriteBytes("new\r\n");
    file->Close();
    ASSERT_FALSE(file->Failed());
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // A rename puts a different inode under the name, which is why mode, owner and group have to
    // be copied to it and are compared below.
    EXPECT_NE(after.st_ino, before.st_ino) << "renamed into place, not written in place";
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(ReadBytes(FromUtf8(target)), "new\r\n");
}

TEST(OutputText, ASymbolicLinkStaysAndTheFileItPointsToIsReplaced) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir.Path() + "/real").c_str(), 0755), 0);
    const std::u16string real = dir.Write("real/study.vek", kEarlier);
    const std::string link = dir.Path() + "/link.vek";
    // The link's text is relative, so it has to be resolved against the folder of the link and not
    // the working directory.
    ASSERT_EQ(::symlink("real/study.vek", link.c_str()), 0);
    auto file = CreateOutputText(FromUtf8(link));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->WritesInPlace());
    file->WriteBytes("new\r\n");
    file->Close();
    ASSERT_FALSE(file->Failed());
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and could not tell whether a regular
    // file had taken its place.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_EQ(FolderNames(dir.Path() + "/real"), std::vector<std::string>{"study.vek"});
}

TEST(OutputText, ADanglingLinkIsFollowedToCreateItsFile) {
    TempDir dir;
    const std::string link = dir.Path() + "/link.vek";
    // made.vek does not exist yet: the link must lead to its creation, not be replaced by a
    // regular file.
    ASSERT_EQ(::symlink("made.vek", link.c_str()), 0);
    auto file = CreateOutputText(FromUtf8(link));
    ASSERT_NE(file, nullptr);
    file->WriteBytes("new\r\n");
    file->Close();
    EXPECT_EQ(ReadBytes(dir.File("made.vek")), "new\r\n");
}

// A rename would give a new inode to one name only and leave the earlier content under the other.
// Writing in place keeps both names on the same file, at the price of losing the earlier content
// if the writing fails.
TEST(OutputText, AFileWithTwoHardLinksIsWrittenInPlace) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", kEarlier);
    const std::string other = dir.Path() + "/other.vek";
    ASSERT_EQ(::link((dir.Path() + "/out.vek").c_str(), other.c_str()), 0);
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->WritesInPlace());
    file->WriteBytes("new\r\n");
    file->Close();
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(ReadBytes(FromUtf8(other)), "new\r\n");
}

// Permission cases run as an unprivileged user: root may write anything.
TEST(OutputText, AReadOnlyFileInAWritableFolderIsNotReplaced) {
    TempDir dir;
    MakeReachable(dir.Path());
    // Anyone may create and rename files in this folder, so a rename over the target would
    // succeed. Only the target's own mode 0444 can be the reason for the nullptr expected below.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::u16string path = dir.Write("out.vek", kEarlier);
    ASSERT_EQ(::chmod((dir.Path() + "/out.vek").c_str(), 0444), 0);
    RunUnprivileged([&] { EXPECT_EQ(CreateOutputText(path), nullptr); });
    EXPECT_EQ(ReadBytes(path), kEarlier);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
}

TEST(OutputText, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", kEarlier);
    ASSERT_EQ(::chmod((dir.Path() + "/out.vek").c_str(), 0666), 0);
    // Mode 0555 refuses new entries, so no temporary file can be made beside the target, while the
    // target's mode 0666 still lets it be opened for writing.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    RunUnprivileged([&] {
        auto file = CreateOutputText(path);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->WritesInPlace());
        file->WriteBytes("new\r\n");
        file->Close();
        EXPECT_FALSE(file->Failed());
    });
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST(OutputText, AnInterruptRemovesTheTemporaryFile) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", kEarlier);
    // Runs in a child process, which the signal must end. EXPECT_EXIT fails if the lambda returns,
    // so a handler that merely cleaned up and went on would be noticed.
    const auto interruptWhileWriting = [&] {
        RemovePartialOutputsOnInterrupt();
        auto file = CreateOutputText(path);
        // 3 MiB is more than the 1 MiB buffer, so the temporary file already holds data when the
        // signal comes.
        file->WriteBytes(std::string(3 << 20, '1'));
        std::raise(SIGINT);
    };
    // The parent must see a death by SIGINT and not an ordinary exit code, so the signal has to
    // take its default effect once the temporary file is removed.
    EXPECT_EXIT(interruptWhileWriting(), ::testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(ReadBytes(path), kEarlier);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
}

// An interrupt that comes while the file is renamed over the target, simulated right after the rename: the
// file is in place by then, so the run is not ended but goes on to report it.
TEST(OutputText, AnInterruptDuringTheRenameFindsTheFileInPlace) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const std::u16string path = dir.Write("out.vek", kEarlier);
        const auto interruptDuringTheRename = [&] {
            RemovePartialOutputsOnInterrupt();
            auto file = CreateOutputText(path);
            file->WriteBytes("new\r\n");
            // The hook runs inside Close, once the target already has its new content.
            file->SetAfterRename([signal] { std::raise(signal); });
            file->Close();
            // Reached only if the handler returns. Exit code 0 then also shows that the interrupt
            // was not recorded as a failure of the file.
            std::_Exit(file->Failed() ? 1 : 0);
        };
        EXPECT_EXIT(interruptDuringTheRename(), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(ReadBytes(path), "new\r\n");
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
    }
}

}  // namespace
}  // namespace tallyforge
