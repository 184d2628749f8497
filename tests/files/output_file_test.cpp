#include "files/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/encoding.h"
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

TEST(OutputText, WritesTheBytesExactlyAsGiven) {
    TempDir dir;
    const std::u16string path = dir.File("out.vek");
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    file->WriteBytes(std::string_view("1 2\r\n\n-3 \0\xe9", 12));
    file->Close();
    EXPECT_FALSE(file->Failed());
    EXPECT_EQ(ReadBytes(path), std::string("1 2\r\n\n-3 \0\xe9", 12));
}

TEST(OutputText, EmptiesAnExistingFile) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", "old content that is longer");
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    file->WriteBytes("new\r\n");
    file->Close();
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST(OutputText, WritesMoreThanItsBufferWhole) {
    TempDir dir;
    const std::u16string path = dir.File("big.vek");
    std::string expected;
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    const std::string chunk(1000, 'x');
    for (int i = 0; i < 3000; ++i) {  // about 3 MB, three buffer fills
        file->WriteBytes(chunk);
        expected += chunk;
    }
    file->Close();
    EXPECT_FALSE(file->Failed());
    EXPECT_TRUE(ReadBytes(path) == expected);
}

// Room reserved in the buffer lands between the bytes written before and after it, also when reserving
// flushes a nearly full buffer; only what is committed is written.
TEST(OutputText, ReservedRoomIsWrittenInPlaceAndInOrder) {
    TempDir dir;
    const std::u16string path = dir.File("reserved.vek");
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    std::string expected;
    const std::string chunk(999, 'w');
    for (int i = 0; i < 3000; ++i) {
        file->WriteBytes(chunk);
        char* room = file->Reserve(8);
        ASSERT_NE(room, nullptr);
        std::memcpy(room, "abcdefgh", 8);
        file->Commit(5);  // the rest is scratch, overwritten by what follows
        expected += chunk + "abcde";
    }
    EXPECT_EQ(file->Reserve(std::size_t{1} << 30), nullptr);  // more than the buffer holds
    file->Close();
    EXPECT_FALSE(file->Failed());
    EXPECT_TRUE(ReadBytes(path) == expected);
}

TEST(OutputText, CannotBeCreatedWhereNoFileCanBe) {
    TempDir dir;
    dir.Write("plain", "x");
    EXPECT_EQ(CreateOutputText(u""), nullptr);
    EXPECT_EQ(CreateOutputText(dir.File("missing/out.vek")), nullptr);
    EXPECT_EQ(CreateOutputText(dir.File("plain/out.vek")), nullptr);
    EXPECT_EQ(CreateOutputText(testing::TempDir().File("")), nullptr);  // a folder
}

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
    const std::string chunk(64 * 1024, '0');
    int written = 0;
    try {
        for (; written < 40; ++written) {
            file->WriteBytes(chunk);
        }
    } catch (const OutputWriteError& error) {
        EXPECT_EQ(error.GetDescription(), u"An error occurred while writing the .vek file.");
    }
    EXPECT_TRUE(file->Failed());
    EXPECT_LE(written, 17) << "the first full buffer of 1 MiB is the last one written";
}

// --- Complete or nothing ---

constexpr char kEarlier[] = "an earlier task file\r\n";

TEST(OutputText, WritesBesideTheTargetUnderAHiddenNameUntilClosed) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", kEarlier);
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->WritesInPlace());
    file->WriteBytes("new\r\n");
    const std::vector<std::string> names = FolderNames(dir.Path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind(".out.vek.tallyforge-partial-", 0), 0u) << names[0];
    EXPECT_EQ(names[1], "out.vek");
    EXPECT_EQ(ReadBytes(path), kEarlier);
    file->Close();
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
}

TEST(OutputText, AFileThatIsNotClosedLeavesTheEarlierFileAndNoTemporaryFile) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", kEarlier);
    {
        auto file = CreateOutputText(path);
        ASSERT_NE(file, nullptr);
        file->WriteBytes(std::string(3 << 20, '1'));  // some of it has reached the temporary file
    }
    EXPECT_EQ(ReadBytes(path), kEarlier);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});

    {
        auto file = CreateOutputText(dir.File("new.vek"));
        ASSERT_NE(file, nullptr);
    }
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
}

// A write error: the file size limit makes a write fail with EFBIG, as a full disk or a quota would.
TEST(OutputText, AFailedWriteLeavesTheEarlierFileAndNoTemporaryFile) {
    TempDir dir;
    const std::u16string path = dir.Write("out.vek", kEarlier);
    const auto writeBeyondTheLimit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto file = CreateOutputText(path);
        try {
            file->WriteBytes(std::string(3 << 20, '1'));
            file->Close();
        } catch (const OutputWriteError&) {
            const bool told = file->Failed() && file->GetOsError() == EFBIG;
            file.reset();  // as the conversion does on its way out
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
    const mode_t old = ::umask(027);
    auto file = CreateOutputText(dir.File("out.vek"));
    ::umask(old);
    ASSERT_NE(file, nullptr);
    file->Close();
    struct stat info {};
    ASSERT_EQ(::stat((dir.Path() + "/out.vek").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(OutputText, AReplacedFileKeepsItsPermissionBitsOwnerAndGroup) {
    TempDir dir;
    const std::string target = dir.Path() + "/out.vek";
    dir.Write("out.vek", kEarlier);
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
    ASSERT_EQ(::symlink("real/study.vek", link.c_str()), 0);
    auto file = CreateOutputText(FromUtf8(link));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->WritesInPlace());
    file->WriteBytes("new\r\n");
    file->Close();
    ASSERT_FALSE(file->Failed());
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_EQ(FolderNames(dir.Path() + "/real"), std::vector<std::string>{"study.vek"});
}

TEST(OutputText, ADanglingLinkIsFollowedToCreateItsFile) {
    TempDir dir;
    const std::string link = dir.Path() + "/link.vek";
    ASSERT_EQ(::symlink("made.vek", link.c_str()), 0);
    auto file = CreateOutputText(FromUtf8(link));
    ASSERT_NE(file, nullptr);
    file->WriteBytes("new\r\n");
    file->Close();
    EXPECT_EQ(ReadBytes(dir.File("made.vek")), "new\r\n");
}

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

TEST(OutputText, ADeviceIsWrittenInPlace) {
    auto file = CreateOutputText(u"/dev/null");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->WritesInPlace());
    file->WriteBytes("1 0 3 4 0\r\n");
    file->Close();
    EXPECT_FALSE(file->Failed());
}

// Permission cases run as an unprivileged user: root may write anything.
TEST(OutputText, AReadOnlyFileInAWritableFolderIsNotReplaced) {
    TempDir dir;
    MakeReachable(dir.Path());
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
    const auto interruptWhileWriting = [&] {
        RemovePartialOutputsOnInterrupt();
        auto file = CreateOutputText(path);
        file->WriteBytes(std::string(3 << 20, '1'));
        std::raise(SIGINT);
    };
    EXPECT_EXIT(interruptWhileWriting(), ::testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(ReadBytes(path), kEarlier);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
}

}  // namespace
}  // namespace tallyforge
