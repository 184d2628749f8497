#include "files/file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::TempDir;

TEST(FileSystem, FileExistsForFilesAndFoldersOnly) {
    TempDir dir;
    const std::u16string file = dir.Write("design.txt", "1\n");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(FromUtf8(dir.Path())));
    EXPECT_FALSE(FileExists(u""));
    EXPECT_FALSE(FileExists(dir.File("missing.txt")));
    EXPECT_FALSE(FileExists(dir.File("missing/design.txt")));
}

}  // namespace
}  // namespace tallyforge
