/*
 * Checks on any platform that an output file appears complete or not at all. CreateOutputText
 * gives a writer, or nullptr where no file can be made; WriteBytes collects bytes in a buffer, and
 * Close moves the finished temporary file over the target. Until Close the earlier file stays
 * readable, and a writer destroyed without it leaves the folder as it was. Devices are the
 * exception and are written directly.
 */
#include "files/output_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/folder_names.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::FolderNames;
using testing::ReadBytes;
using testing::TempDir;

TEST(OutputText, WritesTheBytesExactlyAsGiven) {
    TempDir dir;
    const std::u16string path = dir.File("out.vek");
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    // The explicit length keeps the embedded zero byte from ending the text. The 12 bytes are the
    // literal's eleven characters and its terminating zero.
    file->WriteBytes(std::string_view("1 2\r\n\n-3 \0\xe9", 12));
    file->Close();
    EXPECT_FALSE(file->Failed());
    EXPECT_EQ(ReadBytes(path), std::string("1 2\r\n\n-3 \0\xe9", 12));
}

TEST(OutputText, EmptiesAnExistingFile) {
    TempDir dir;
    // Longer than the new content, so a target that was overwritten but not shortened would show a
    // leftover tail.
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
    // 1000 does not divide 1 MiB (1,048,576 = 1048 * 1000 + 576), so the first buffer fills up in
    // the middle of a chunk.
    const std::string chunk(1000, 'x');
    for (int i = 0; i < 3000; ++i) {  // about 3 MB, three buffer fills
        file->WriteBytes(chunk);
        expected += chunk;
    }
    file->Close();
    EXPECT_FALSE(file->Failed());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(ReadBytes(path) == expected);
}

TEST(OutputText, CannotBeCreatedWhereNoFileCanBe) {
    TempDir dir;
    dir.Write("plain", "x");
    EXPECT_EQ(CreateOutputText(u""), nullptr);
    EXPECT_EQ(CreateOutputText(dir.File("missing/out.vek")), nullptr);
    // Here the parent exists but is a regular file, unlike the missing folder above.
    EXPECT_EQ(CreateOutputText(dir.File("plain/out.vek")), nullptr);
    EXPECT_EQ(CreateOutputText(testing::TempDir().File("")), nullptr);  // a folder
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
    // Relies on the names being in order, '.' before 'o'. What follows the prefix is left open.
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
        // With no earlier file and nothing written, abandoning the output must not leave even an
        // empty new.vek.
        auto file = CreateOutputText(dir.File("new.vek"));
        ASSERT_NE(file, nullptr);
    }
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.vek"});
}

TEST(OutputText, ADeviceIsWrittenInPlace) {
    auto file = CreateOutputText(testing::NullDevice());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->WritesInPlace());
    file->WriteBytes("1 0 3 4 0\r\n");
    file->Close();
    EXPECT_FALSE(file->Failed());
}

}  // namespace
}  // namespace tallyforge
