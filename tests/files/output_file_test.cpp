#include "files/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::ReadBytes;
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
    {
        auto file = CreateOutputText(path);
        ASSERT_NE(file, nullptr);
        const std::string chunk(1000, 'x');
        for (int i = 0; i < 3000; ++i) {  // about 3 MB, three buffer fills
            file->WriteBytes(chunk);
            expected += chunk;
        }
    }  // the destructor flushes and closes
    EXPECT_EQ(ReadBytes(path), expected);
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

TEST(OutputText, FullDiskIsRecordedWhenTheBufferFills) {
    auto file = CreateOutputText(u"/dev/full");
    if (file == nullptr) {
        GTEST_SKIP() << "/dev/full is not available here";
    }
    const std::string chunk(64 * 1024, '0');
    for (int i = 0; i < 40 && !file->Failed(); ++i) {
        file->WriteBytes(chunk);
    }
    EXPECT_TRUE(file->Failed());
}

}  // namespace
}  // namespace tallyforge
