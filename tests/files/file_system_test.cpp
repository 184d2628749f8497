#include "files/file_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// The space a file may take is known for a new or an existing file in a folder, and not for a device, whose
// size no disk bounds, nor for a path where no file can be.
TEST(FileSystem, SpaceForFilesButNotForDevices) {
    TempDir dir;
    const std::optional<std::uint64_t> space = SpaceForFile(dir.File("new.vek"));
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(*space, 0u);
    EXPECT_TRUE(SpaceForFile(dir.Write("old.vek", "1\r\n")).has_value());
    EXPECT_FALSE(SpaceForFile(testing::NullDevice()).has_value());
    EXPECT_FALSE(SpaceForFile(FromUtf8(dir.Path())).has_value());
    EXPECT_FALSE(SpaceForFile(u"").has_value());
}

}  // namespace
}  // namespace tallyforge
