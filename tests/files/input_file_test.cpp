/*
 * Runs the text reader over real files in a temporary folder and checks what it delivers and what
 * it reports when a file cannot be opened. Lines, numbers, peeked bytes and skipped bytes all come
 * from one stream, so each call goes on where the last one stopped. Several tests therefore mix
 * the calls and read the next line to see what was left. Others put a line end, an end mark or a
 * number across the edge of a buffer fill, or check path lengths and the lock held while a file is
 * open.
 */
#include "files/input_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "files/file_system.h"
#include "files/output_file.h"
#include "support/text_file_reads.h"
#include "testing/descriptors.h"
#include "testing/temp_dir.h"
#include "text/text_ops.h"

namespace tallyforge {
namespace {

using testing::HeldLock;
using testing::OpenError;
using testing::ReadLines;
using testing::TempDir;

// The tests below use this to put bytes just before and after the edge of a fill, so it has to
// match the reader's buffer. If the two differ, those tests may still pass but no longer cross an
// edge.
constexpr std::size_t kBufferSize = 64 * 1024;

// Turns each byte into the character of the same number, so expected text can be given as the raw
// bytes of the file.
std::u16string Latin1(const std::string& bytes) {
    return FromLatin1(bytes);
}

// --- Lines ---

TEST(TextFile, ReadTextLineSplitsTheBytesIntoLines) {
    struct Case {
        const char* name;
        // Cases with a NUL inside pass an explicit length, because a string built from a bare
        // literal would end at the first NUL.
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    // 0x1A ends the data, but text before it on the line still counts: "bc" is returned and "f" is
    // not. A NUL only drops the rest of its line, unless it comes first. So the UTF-16 file gives
    // its three bytes before the first NUL, and its next line, which starts with NUL, ends the
    // reading. Some literals are split after \x1A because a following letter such as d would be
    // taken as part of the hex escape.
    const Case cases[] = {
        {"CR LF", "a 1\r\nb 2\r\n", {u"a 1", u"b 2"}},
        {"LF", "a 1\nb 2\n", {u"a 1", u"b 2"}},
        {"no line end after the last line", "a 1\nb 2", {u"a 1", u"b 2"}},
        {"empty lines kept", "a\n\r\n\nb\n", {u"a", u"", u"", u"b"}},
        {"lone CR is part of the line", "a\rb\r", {u"a\rb\r"}},
        {"only the CR before the LF is dropped", "a\r\r\nb", {u"a\r", u"b"}},
        {"empty file", "", {}},
        {"one line feed", "\n", {u""}},
        {"0x1A in the middle of a line",
         "a\nbc\x1A"
         "de\nf\n",
         {u"a", u"bc"}},
        {"0x1A at a line start",
         "a\n\x1A"
         "b\n",
         {u"a"}},
        {"0x1A first",
         "\x1A"
         "a\n",
         {}},
        {"NUL ends the line", std::string("ab\0cd\nef\n", 9), {u"ab", u"ef"}},
        {"NUL drops the line end too", std::string("ab\0\r\nef", 7), {u"ab", u"ef"}},
        {"line starting with NUL ends the reading", std::string("a\n\0b\nc\n", 7), {u"a"}},
        {"UTF-16 file reads as one short line",
         std::string("\xFF\xFEV\0e\0r\0\r\0\n\0"
                     "1\0\r\0\n\0",
                     18),
         {Latin1("\xFF\xFEV")}},
        {"UTF-8 byte-order mark kept as three characters",
         "\xEF\xBB\xBFVersion,Set\n",
         {u"\u00EF\u00BB\u00BFVersion,Set"}},
        {"one byte is one character", "\xC3\x84\x80\xA0\xFF\n", {u"\u00C3\u0084\u0080\u00A0\u00FF"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadLines(dir.Write("lines.txt", c.bytes)), c.lines);
    }
}

TEST(TextFile, ReadTextLineReturnsLongLinesWhole) {
    TempDir dir;
    // The last length, 196615, needs more than three buffer fills for one line. Each file holds
    // the line twice, so a byte lost or left over from the first shows up in the second.
    for (std::size_t length : {std::size_t{128}, std::size_t{129}, std::size_t{10000}, 3 * kBufferSize + 7}) {
        SCOPED_TRACE(length);
        const std::string line(length, 'x');
        const auto lines = ReadLines(dir.Write("long.txt", line + "\r\n" + line + "\n"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::u16string(length, u'x'));
        EXPECT_EQ(lines[1], std::u16string(length, u'x'));
    }
}

TEST(TextFile, ReadTextLineJoinsCrLfSplitAcrossBufferFills) {
    TempDir dir;
    // The CR is the last byte of the first fill, the LF the first byte of the next.
    const std::string first(kBufferSize - 1, 'a');
    // 65535 letters and the CR make exactly one fill of 65536 bytes. A reader that looked for the
    // pair within one fill would leave the CR in the line.
    EXPECT_EQ(ReadLines(dir.Write("split.txt", first + "\r\nb\r\n")),
              (std::vector<std::u16string>{std::u16string(kBufferSize - 1, u'a'), u"b"}));
}

TEST(TextFile, EndOfDataByteInALaterBufferFillEndsTheData) {
    TempDir dir;
    // One byte short of a fill, so the single byte that follows completes it. In the first case
    // that byte is the line feed, which makes 0x1A the first byte of the second fill; in the
    // others it is the "b".
    const std::string full(kBufferSize - 1, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"0x1A first byte of the second fill",
         full + "\n\x1A"
                "b\n",
         {std::u16string(kBufferSize - 1, u'a')}},
        {"0x1A inside a line spanning two fills",
         full + "bc\x1A"
                "d\n",
         {std::u16string(kBufferSize - 1, u'a') + u"bc"}},
        {"NUL in the second fill",
         full + std::string("b\0c\nd\n", 6),
         {std::u16string(kBufferSize - 1, u'a') + u"b", u"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadLines(dir.Write("fills.txt", c.bytes)), c.lines);
    }
}

TEST(TextFile, ReadTextLineKeepsReturningFalseAtTheEnd) {
    TempDir dir;
    const auto file = OpenForLines(dir.Write("one.txt", "only"));
    // Starts with old text in it, to show that a read replaces the line and that a failing read
    // empties it.
    std::u16string line = u"stale";
    ASSERT_TRUE(file->ReadTextLine(line));
    EXPECT_EQ(line, u"only");
    EXPECT_FALSE(file->ReadTextLine(line));
    EXPECT_EQ(line, u"");
    EXPECT_FALSE(file->ReadTextLine(line));
    EXPECT_FALSE(file->HasReadError());
}

// --- Numbers ---

TEST(TextFile, ReadIntsReadsTheNumberSyntaxAcrossLines) {
    struct Case {
        const char* name;
        std::string bytes;
        int n;
        std::vector<std::int32_t> values;
        bool atEnd;
        // White space after the last number stays unread, as "1 2 3" with two asked for leaves "
        // 3". A sign with no digit behind it is used up, so "-x" leaves "x".
        std::u16string rest;  // what the file delivers next, up to the line end
    };
    // Numbers too large for 32 bits wrap instead of failing: 4294967301 is 4294967296 + 5 and
    // gives 5, 2147483648 gives INT32_MIN, and -4294967295 gives 1. AtEnd tells a stop at the end
    // of the data from a stop at a character that is no number. In the first case the unread line
    // feed keeps it false.
    const Case cases[] = {
        {"five on one line", "1 2 3 4 5\n", 5, {1, 2, 3, 4, 5}, false, u""},
        {"five on five lines", "1\r\n2\n3\r\n4\n5", 5, {1, 2, 3, 4, 5}, true, u""},
        {"comma stops after the first", "1,2,3,4,5", 5, {1}, false, u",2,3,4,5"},
        {"letter stops at once", "x", 1, {}, false, u"x"},
        {"empty remainder", "", 1, {}, true, u""},
        {"white space only", " \r\n\t\n", 1, {}, true, u""},
        {"fewer numbers than asked", "1 2", 5, {1, 2}, true, u""},
        {"minus sign is consumed", "-x", 1, {}, false, u"x"},
        {"blank after a sign", "- 5", 1, {}, false, u" 5"},
        {"letters after the digits stay", "12abc", 1, {12}, false, u"abc"},
        {"character after the last digit stays", "1 2 3", 2, {1, 2}, false, u" 3"},
        {"signs", "+3 -4", 2, {3, -4}, true, u""},
        {"no-break space byte is white space",
         "\xA0"
         "7\xA0"
         "8",
         2,
         {7, 8},
         true,
         u""},
        {"U+0085 byte is not white space",
         "\x85"
         "7",
         1,
         {},
         false,
         u"\u0085"
         u"7"},
        {"wrap-around",
         "4294967301 2147483648 4294967296 -2147483648 -4294967295",
         5,
         {5, INT32_MIN, 0, INT32_MIN, 1},
         true,
         u""},
        {"0x1A ends the numbers", "1\x1A 2", 2, {1}, true, u""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = OpenForLines(dir.Write("numbers.txt", c.bytes));
        // Five places are the most a case asks for. Only the first "stored" of them are compared.
        std::int32_t values[5] = {};
        const int stored = file->ReadInts(c.n, values);
        EXPECT_EQ(std::vector<std::int32_t>(values, values + stored), c.values);
        EXPECT_EQ(file->AtEnd(), c.atEnd);
        EXPECT_FALSE(file->HasReadError());
        // The rest of the line shows what ReadInts left unread.
        std::u16string rest;
        // The result is ignored on purpose: at the end of the data the call returns false and
        // leaves the line empty, which is what those cases expect.
        file->ReadTextLine(rest);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(TextFile, ReadIntsReadsANumberSplitAcrossBufferFills) {
    TempDir dir;
    // The blanks leave three bytes in the first fill, so it ends with "123" and the next one
    // starts with "456". Both parts must make one number.
    const auto file = OpenForLines(dir.Write("split.txt", std::string(kBufferSize - 3, ' ') + "123456 -7"));
    std::int32_t values[5] = {};
    EXPECT_EQ(file->ReadInts(5, values), 2);
    EXPECT_EQ(values[0], 123456);
    EXPECT_EQ(values[1], -7);
    EXPECT_TRUE(file->AtEnd());
}

// --- Names and lengths of paths ---

// Names are UTF-16 on Windows and UTF-8 bytes on Linux; either way a name in any script reaches the file.
TEST(TextFile, ANonAsciiNameIsReadAndShownInMessages) {
    TempDir dir;
    // The name mixes accented Latin letters, Chinese characters and a four-byte UTF-8 sequence,
    // which becomes a surrogate pair in UTF-16.
    const std::u16string path =
        dir.Write("Umfrage \xC3\xA4\xC3\xB6 \xE8\xAA\xBF\xE6\x9F\xBB \xF0\x9F\x93\x8B.csv", "1\r\n");
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadLines(path), (std::vector<std::u16string>{u"1"}));
    const std::u16string missing = dir.File("\xC3\xA9tude.csv");
    EXPECT_EQ(OpenError(missing), missing + u" was not found.");
}

// No 260-character limit on Windows: a path of over 400 characters is read and written like any other.
TEST(TextFile, APathLongerThan260CharactersWorks) {
    TempDir dir;
    // Folder and file name are 200 characters each, so the whole path is long while neither part
    // is longer than usual file systems allow.
    const std::u16string folder = dir.File(std::string(200, 'd'));
    ASSERT_TRUE(testing::MakeFolder(folder));
    const std::u16string path = folder + u"/" + std::u16string(200, u'f') + u".csv";
    ASSERT_GT(path.size(), 400u);
    const auto output = CreateOutputText(path);
    ASSERT_NE(output, nullptr);
    output->WriteBytes("1,2\r\n");
    output->Close();
    ASSERT_FALSE(output->Failed());
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadLines(path), (std::vector<std::u16string>{u"1,2"}));
}

// Beyond the system's limit (4096 bytes on Linux, 32,767 UTF-16 units on Windows) a path names no file, and
// the message has no name in it.
TEST(TextFile, APathBeyondTheSystemsLimitNamesNoFile) {
    TempDir dir;
    // 40000 characters are over both limits, so the same path serves on either system.
    const std::u16string tooLong = dir.File(std::string(40000, 'x'));
    EXPECT_FALSE(FileExists(tooLong));
    EXPECT_EQ(OpenError(tooLong), u"No error occurred.");
    // Creating an output file reports this failure with a null pointer, where opening for reading
    // gives a message.
    EXPECT_EQ(CreateOutputText(tooLong), nullptr);
}

// --- Opening errors ---

TEST(TextFile, OpenForLinesNamesTheCauseAndThePath) {
    TempDir dir;
    const std::u16string file = dir.Write("design.txt", "1\n");
    const std::u16string folder = FromUtf8(dir.Path());
    struct Case {
        const char* name;
        std::u16string path;
        std::u16string message;
    };
    // A missing last part is "not found", while a missing or unusable folder before it is "an
    // invalid path". A folder opened as a file counts as access denied, and an empty name gets the
    // unnamed-file wording.
    const Case cases[] = {
        {"missing file", dir.File("missing.txt"), dir.File("missing.txt") + u" was not found."},
        {"missing folder", dir.File("missing/design.txt"),
         dir.File("missing/design.txt") + u" contains an invalid path."},
        {"file used as a folder", file + u"/x.txt", file + u"/x.txt contains an invalid path."},
        {"folder", folder, u"Access to " + folder + u" was denied."},
        {"empty name", u"", u"an unnamed file was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenError(c.path), c.message);
    }
}

TEST(TextFile, OpenForLinesRefusesAFileLockedElsewhere) {
    TempDir dir;
    const std::u16string path = dir.Write("design.txt", "1\n");
    {
        // The lock lasts until the end of this block, so the second attempt after it meets the
        // same file unlocked.
        const HeldLock lock(path);
        ASSERT_TRUE(lock.Locked());
        EXPECT_EQ(OpenError(path), u"A sharing violation occurred while accessing " + path + u".");
    }
    // An empty text from OpenError means that the file opened without an error.
    EXPECT_EQ(OpenError(path), u"");
}

TEST(TextFile, OpenForLinesSharesWithReadersAndKeepsWritersOutUntilClosed) {
    TempDir dir;
    const std::u16string path = dir.Write("design.txt", "1\n");
    auto file = OpenForLines(path);
    // The HeldLock is a temporary that is gone at the end of this statement, so it cannot disturb
    // the open on the next line.
    EXPECT_FALSE(HeldLock(path).Locked());  // a program that locks the file to write it
    EXPECT_EQ(OpenError(path), u"");        // another reader, such as a second conversion
    file->Close();
    EXPECT_TRUE(HeldLock(path).Locked());

    // Dropping the file without Close releases the lock as well.
    file = OpenForLines(path);
    // Only the destructor runs here, so the check after it shows that the lock goes even when
    // nobody calls Close.
    file.reset();
    EXPECT_TRUE(HeldLock(path).Locked());
}

// --- One stream for every kind of file ---

TEST(TextFile, PeekedBytesAreReadAgain) {
    TempDir dir;
    const auto file = OpenForLines(dir.Write("design.csv", "  Version,Set,A\n1,1,1\n"));
    // Peeking leaves the position alone, and SkipByte moves it by one. Asking for 100 bytes gives
    // just the 21 that remain, and the line read after that still starts with the second blank.
    EXPECT_EQ(file->PeekBytes(4), "  Ve");
    file->SkipByte();
    EXPECT_EQ(file->PeekBytes(100), " Version,Set,A\n1,1,1\n");
    std::u16string line;
    ASSERT_TRUE(file->ReadTextLine(line));
    EXPECT_EQ(line, u" Version,Set,A");
    std::int32_t values[2] = {};
    EXPECT_EQ(file->ReadInts(2, values), 1);  // the comma stops the numbers
}

TEST(TextFile, PeekingAcrossBufferFillsKeepsEveryByte) {
    TempDir dir;
    const std::string bytes = std::string(kBufferSize - 2, 'a') + "bcdef\n";
    const auto file = OpenForLines(dir.Write("long.txt", bytes));
    std::u16string line;
    // Skips 65532 bytes, which leaves "aabc" in the first fill. The six bytes peeked next need two
    // more from the second fill, and the line read must still hold all of them in order.
    for (std::size_t i = 0; i < kBufferSize - 4; ++i) {
        file->SkipByte();
    }
    EXPECT_EQ(file->PeekBytes(6), "aabcde");
    ASSERT_TRUE(file->ReadTextLine(line));
    EXPECT_EQ(line, u"aabcdef");
}

TEST(TextFile, DataAfterTheEndMarkIsFound) {
    struct Case {
        const char* name;
        std::string bytes;
        bool dataAfter;
    };
    // White space and further marks behind the first mark do not count as data. In the last case a
    // single digit follows more than three fills of blanks, so the search has to go beyond what is
    // already in the buffer.
    const Case cases[] = {
        {"no end mark", "1,2,3\n", false},
        {"end mark at the end", "1,2,3\n\x1A", false},
        {"white space and marks after it", "1,2,3\n\x1A \r\n\x1A\0\t", false},
        {"data after it", "1,2,3\n\x1A\n4,5,6\n", true},
        {"data far after it", "1\x1A" + std::string(3 * kBufferSize, ' ') + "7", true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = OpenForLines(dir.Write("answers.csv", c.bytes));
        std::u16string line;
        // Reading up to the end mark comes first, since the question is about what lies behind it.
        while (file->ReadTextLine(line)) {
        }
        EXPECT_TRUE(file->AtEnd());
        EXPECT_EQ(file->HasDataAfterEndMark(), c.dataAfter);
        // The search reads ahead, so a second call must still give the same answer.
        EXPECT_EQ(file->HasDataAfterEndMark(), c.dataAfter) << "asked a second time";
    }
}

TEST(TextFile, ALineBeginningWithNulEndsTheDataButNotTheFile) {
    TempDir dir;
    const auto file = OpenForLines(dir.Write("answers.csv", std::string("1,2,3\n\0x\n4,5,6\n", 15)));
    std::u16string line;
    ASSERT_TRUE(file->ReadTextLine(line));
    // False here does not mean the end of the file. The line with the NUL has been passed over,
    // AtEnd and LastLineHadNul tell the two cases apart, and a caller that reads on gets the next
    // line.
    EXPECT_FALSE(file->ReadTextLine(line));
    EXPECT_FALSE(file->AtEnd());
    EXPECT_TRUE(file->LastLineHadNul());
    ASSERT_TRUE(file->ReadTextLine(line));
    EXPECT_EQ(line, u"4,5,6");
}

TEST(TextFile, ALineLongerThanTheBudgetIsOutOfMemory) {
    TempDir dir;
    // One byte over the limit, with no line feed. The bytes are all NUL, so the line would have no
    // visible text, yet they still count towards its length.
    const std::u16string path = dir.Write("zeros.txt", std::string(InputTextFile::kMaxLineBytes + 1, '\0'));
    const auto file = OpenForLines(path);
    std::u16string line;
    EXPECT_THROW(file->ReadTextLine(line), OutOfMemoryError);
}

}  // namespace
}  // namespace tallyforge
