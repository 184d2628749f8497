/*
 * Checks that ReadUtf8Lines splits a file at LF or CR LF, drops one leading byte-order mark,
 * leaves other bytes alone and throws FileError for a missing file.
 */
#include "files/utf8_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_error.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::TempDir;

TEST(Utf8Lines, KeepsTheBytesAndSkipsOneByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A final line end adds no empty line. A file with only a mark gives one empty line, whereas
    // an empty file gives none.
    const Case cases[] = {
        {"CR LF and LF", "1,Crème\r\n2,Ærø\n", {"1,Crème", "2,Ærø"}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1,a\n2,b",
         {"1,a", "2,b"}},
        {"a second mark is data",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "x",
         {"\xEF\xBB\xBFx"}},
        {"a mark alone", "\xEF\xBB\xBF", {""}},
        {"empty lines kept", "a\n\nb\n", {"a", "", "b"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EXPECT_EQ(ReadUtf8Lines(dir.Write("labels.csv", c.bytes)), c.lines);
    }
}

TEST(Utf8Lines, AMissingFileIsAFileError) {
    TempDir dir;
    EXPECT_THROW(ReadUtf8Lines(dir.File("absent.csv")), FileError);
}

}  // namespace
}  // namespace tallyforge
