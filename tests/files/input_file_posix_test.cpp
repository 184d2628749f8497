// Not on Windows: it has no Unix permissions or users, flock, /proc, rlimits, FIFOs or non-UTF-8 names.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/encoding.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "support/text_file_reads.h"
#include "support/unprivileged_test.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::OpenError;
using testing::ReadLines;
using testing::TempDir;

// A path inside the folder whose UTF-8 form has exactly the given length; it names the file "f" there.
std::u16string PaddedPath(const TempDir& dir, std::size_t length) {
    std::string path = dir.Path() + "/";
    while (path.size() + 2 + 1 <= length) {
        path += "./";
    }
    if (path.size() + 1 < length) {
        path += "/";  // a doubled slash takes up the odd byte
    }
    path += "f";
    return FromUtf8(path);
}

// Reading /proc/self/mem at offset 0 fails with EIO: a real read error without special hardware.
constexpr char16_t kFailingFile[] = u"/proc/self/mem";

TEST(TextFile, FailedReadIsAGeneralFailureWithTheFullPath) {
    if (!FileExists(kFailingFile)) {
        GTEST_SKIP() << "no /proc here";
    }
    // The current folder's depth in "../" steps leads to the root.
    std::string upToRoot;
    for (const auto& part : std::filesystem::current_path().relative_path()) {
        if (!part.empty()) {
            upToRoot += "../";
        }
    }
    const std::u16string spellings[] = {kFailingFile, FromUtf8(upToRoot) + u"proc/self/mem", u"/proc/self/./mem"};
    for (const std::u16string& path : spellings) {
        SCOPED_TRACE(ToUtf8(path));
        const auto file = OpenForLines(path);
        std::u16string line;
        try {
            file->ReadTextLine(line);
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& error) {
            EXPECT_EQ(error.GetCause(), FileErrorCause::GeneralFailure);
            EXPECT_EQ(error.GetDescription(), u"An unknown error occurred while accessing /proc/self/mem.");
        }
        EXPECT_FALSE(file->HasReadError());  // the error is cleared once it has been raised
    }
}

TEST(TextFile, FailedReadSetsTheReadErrorForNumbers) {
    std::unique_ptr<InputTextFile> file;
    try {
        file = OpenForLines(kFailingFile);
    } catch (const FileError&) {
        GTEST_SKIP() << "no /proc here";
    }
    std::int32_t values[1] = {};
    EXPECT_EQ(file->ReadInts(1, values), 0);
    EXPECT_TRUE(file->HasReadError());
    EXPECT_FALSE(file->AtEnd());
}

TEST(TextFile, FileExistsForANameThatIsNotUtf8) {
    TempDir dir;
    const std::u16string path = dir.Write("caf\xE9.txt", "1\n");
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadLines(path), (std::vector<std::u16string>{u"1"}));
}

TEST(TextFile, PathsOfPathMaxBytesNameNoFile) {
    TempDir dir;
    dir.Write("f", "1\n");
    const std::u16string longest = PaddedPath(dir, PATH_MAX - 1);
    const std::u16string tooLong = PaddedPath(dir, PATH_MAX);
    ASSERT_EQ(ToUtf8(longest).size(), std::size_t{PATH_MAX} - 1);
    ASSERT_EQ(ToUtf8(tooLong).size(), std::size_t{PATH_MAX});

    EXPECT_TRUE(FileExists(longest));
    EXPECT_EQ(ReadLines(longest), (std::vector<std::u16string>{u"1"}));

    EXPECT_FALSE(FileExists(tooLong));
    EXPECT_EQ(OpenError(tooLong), u"No error occurred.");
}

TEST(TextFile, OpenForLinesWithoutPermissionIsAccessDenied) {
    TempDir dir;
    testing::MakeReachable(dir.Path());
    const std::u16string path = dir.Write("design.txt", "1\n");
    ASSERT_EQ(::chmod(ToUtf8(path).c_str(), 0), 0);
    testing::RunUnprivileged([&] { EXPECT_EQ(OpenError(path), u"Access to " + path + u" was denied."); });
}

TEST(TextFile, OpenForLinesWithTooManyOpenFiles) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime opens descriptors of its own to check an object's type, and reports the
    // check as failed when none is left; the normal build runs this test.
    GTEST_SKIP() << "the sanitizer runtime needs free descriptors";
#endif
    TempDir dir;
    const std::u16string path = dir.Write("design.txt", "1\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 64;
    if (saved.rlim_cur < low.rlim_cur || ::setrlimit(RLIMIT_NOFILE, &low) != 0) {
        GTEST_SKIP() << "the open-file limit cannot be lowered";
    }
    std::vector<int> spent;
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
        spent.push_back(fd);
    }
    const std::u16string message = OpenError(path);
    for (int fd : spent) {
        ::close(fd);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(message, path + u" could not be opened because there are too many open files.");
}

TEST(TextFile, AFifoWaitsForItsWriter) {
    TempDir dir;
    const std::string fifo = dir.Path() + "/answers.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "1,2,3\n", 6), 6);
        ::close(fd);
    });
    const auto file = OpenForLines(FromUtf8(fifo));
    std::u16string line;
    EXPECT_TRUE(file->ReadTextLine(line));
    EXPECT_EQ(line, u"1,2,3");
    writer.join();
}

}  // namespace
}  // namespace tallyforge
