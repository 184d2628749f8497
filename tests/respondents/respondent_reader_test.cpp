/*
 * Runs the respondent file reader on small files written to a temporary folder and compares either
 * the records it returns or the one message it gives. Accepted files are flattened to rows of
 * numbers, so a whole file is checked with a single comparison. Rejected files go through a shared
 * check that supplies the message recorder and expects exactly the text in the table. The
 * remaining tests cover a very long line, paths that cannot be read, the release of the file
 * afterwards and two larger data files.
 */
#include "respondents/respondent_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "support/reader_checks.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace tallyforge::testing;
using namespace std::string_literals;

// The delimiter characters of the three choices.
constexpr char16_t kComma[] = u",";
// With this choice a comma is ordinary text, so the field "1,5" is read as 1 while a field
// starting with a comma is nonnumeric.
constexpr char16_t kSemicolon[] = u";";
// Either character delimits by itself and a run of them counts once: "1  \t 2" holds two fields,
// with no empty one between.
constexpr char16_t kWhitespace[] = u" \t";

// A record as {respondent number, version number, answers...}.
using Row = std::vector<std::int32_t>;

// Flattens the list so that EXPECT_EQ can compare and print it whole. The numbers are copied into
// the rows, so the result stays valid when the list passed in is a temporary, as it is in the
// table test below.
std::vector<Row> RowsOf(const RespondentList& list) {
    std::vector<Row> rows;
    for (std::int32_t p = 0; p < list.GetCount(); ++p) {
        const RespondentView respondent = list.At(p);
        Row row = {respondent.respondentNumber, respondent.versionNumber};
        row.insert(row.end(), respondent.answers.begin(), respondent.answers.end());
        rows.push_back(row);
    }
    return rows;
}

// Covers what the reader lets pass without a message. Blank lines, white space, delimiters, NUL
// and 0x1A may end a file as long as no data comes after them; the same characters before more
// data are faults in the table further down.
TEST(RespondentReader, AcceptedFilesGiveTheirRecords) {
    struct Case {
        const char* name;
        const char16_t* delimiters;
        // The bytes of the file. A literal is split where a digit follows an escape such as \xA0,
        // because a hex escape takes in every hex digit after it.
        std::string file;
        // The first two numbers of a row are the respondent and the version: "1,2,3,4" is
        // respondent 1, version 2, answers 3 and 4.
        std::vector<Row> expected;
    };
    // A blank token ends a record that already has three fields, and what follows it on that line
    // is ignored, even a letter. A value is read up to its first nondigit, so 3.9 gives 3. Large
    // values wrap: 4294967297 is 2^32 + 1 and gives 1, 2147483648 is 2^31 and gives INT32_MIN. The
    // s suffix keeps the NULs inside a literal, where a conversion from a plain char pointer would
    // stop at the first.
    const Case cases[] = {
        {"answers after the two numbers", kComma, "1,2,3,4\n", {{1, 2, 3, 4}}},
        {"runs of delimiters, leading and trailing", kComma, ",,1,,2,,3,,\n", {{1, 2, 3}}},
        {"blanks around fields and line", kComma, " 5 , 1 , 3 \n", {{5, 1, 3}}},
        {"no-break spaces around the line",
         kComma,
         "\xA0"
         "5,1,3\xA0\n",
         {{5, 1, 3}}},
        {"blank token ends the line", kComma, "1,2,3, ,5\n", {{1, 2, 3}}},
        {"nothing after a blank token is tested", kComma, "1,2,3, ,x\n", {{1, 2, 3}}},
        {"leading digits give the value", kComma, "12abc,3.9,7\n", {{12, 3, 7}}},
        {"numbers wrap at 32 bits", kComma, "4294967297,2147483648,7\n", {{1, INT32_MIN, 7}}},
        {"semicolons", kSemicolon, "1;2;3\n4;;5;6;\n", {{1, 2, 3}, {4, 5, 6}}},
        {"commas are plain characters for semicolons", kSemicolon, "1,5;2;3\n", {{1, 2, 3}}},
        {"runs of spaces and tabs", kWhitespace, "\t1  \t 2\t\t3 4 \n", {{1, 2, 3, 4}}},
        {"commas inside white-space fields", kWhitespace, "1, 2, 3\n", {{1, 2, 3}}},
        {"CR LF line ends", kComma, "1,2,3\r\n4,5,6\r\n", {{1, 2, 3}, {4, 5, 6}}},
        {"last line without line end", kComma, "1,2,3\n4,5,6", {{1, 2, 3}, {4, 5, 6}}},
        {"different answer counts", kComma, "1,1,1\n2,1,1,2,3\n", {{1, 1, 1}, {2, 1, 1, 2, 3}}},
        {"repeated respondent", kComma, "7,1,1\n7,1,2\n", {{7, 1, 1}, {7, 1, 2}}},
        {"trailing blank lines", kComma, "1,2,3\n\n\n\n", {{1, 2, 3}}},
        {"trailing lines of white space and delimiters", kComma, "1,2,3\n , ,\n\t\r\n,,,", {{1, 2, 3}}},
        {"trailing white-space lines with white-space delimiters", kWhitespace, "1 2 3\n \t \n\xA0\n", {{1, 2, 3}}},
        {"nothing but white space after 0x1A", kComma, "1,2,3\n\x1A\n \r\n\x1A", {{1, 2, 3}}},
        {"NUL padding at the end", kComma, "1,2,3\n\0\0\0\0"s, {{1, 2, 3}}},
        {"a NUL ends the last respondent line", kComma, "1,2,3\0 \n\n"s, {{1, 2, 3}}},
        {"lines of NUL and white space at the end", kComma, "1,2,3\n\0\n \0\n\x1A"s, {{1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordingUi ui;
        // Declared outside the macro so that the rows can be compared after it. If the read
        // throws, they stay empty and the comparison fails as well.
        std::vector<Row> rows;
        EXPECT_NO_THROW(rows = RowsOf(ReadRespondentFile(ui, dir.Write("answers.csv", c.file), c.delimiters)));
        EXPECT_EQ(rows, c.expected);
        EXPECT_TRUE(ui.messages.empty());
    }
}

// Guards against a fixed line buffer. Each pass adds a comma and one digit, so the line is 3 +
// 20,000 characters long, and it has no line end.
TEST(RespondentReader, LongLineIsReadWhole) {
    std::string line = "1,2";
    for (int k = 1; k <= 10'000; ++k) {
        line += ',';
        line += std::to_string(k % 7);
    }
    TempDir dir;
    RecordingUi ui;
    const RespondentList list = ReadRespondentFile(ui, dir.Write("answers.csv", line), kComma);
    ASSERT_EQ(list.GetCount(), 1);
    const RespondentView respondent = list.At(0);
    ASSERT_EQ(respondent.answers.size(), 10'000u);
    // The last answer was added with k = 10,000, and 10,000 % 7 is 4. A line cut or split anywhere
    // would change the count or this value.
    EXPECT_EQ(respondent.answers[9'999], 10'000 % 7);
}

TEST(RespondentReader, EachFaultGivesOneMessageAndNoRecords) {
    struct Case {
        const char* name;
        const char16_t* delimiters;
        // Files with NULs need the s suffix or an explicit length, which must be counted again
        // when the literal changes: "1,2,3\n", a NUL and "102,2,3\n" make 6 + 1 + 8 = 15. The
        // split after \0 matters too, since "\0102" would be read as the octal escape \010 and a
        // 2.
        std::string file;
        std::u16string message;
    };
    // Begins with a space because each case puts "Line N" before it. The later data may be on the
    // same line: "107,1, ,3,2,1" has two fields before the blank token and data after it, so it
    // gets this message and not the one about a line cut short.
    const std::u16string moreData =
        u" of the respondent file has fewer than three fields, but more respondent data "
        u"follows it.";
    // Used where data follows the NUL, on its own line or below. A NUL with nothing but NULs,
    // white space or 0x1A after it is accepted, as the first table shows.
    const std::u16string nul =
        u" of the respondent file holds a NUL character (0x00), but more respondent data follows it.";
    const std::u16string cutShort =
        u" of the respondent file, the last that holds data, has fewer than three fields: the respondent on it looks "
        u"cut short.";
    // Data after the mark is reported instead of being dropped silently. The line named is the one
    // with the mark, even if the data starts further down.
    const std::u16string endMark =
        u" of the respondent file holds an end-of-file character (0x1A), but more respondent data follows it.";
    const std::u16string noRespondent =
        u"The respondent file holds no respondent.  Each respondent line needs a respondent number, a version "
        u"number and the answers.";
    // Must win over the NUL message, since ASCII characters in UTF-16 carry a zero byte each. The
    // cases cover both byte orders, with and without a byte-order mark. A lone NUL before "1,2,3"
    // is not taken for UTF-16.
    const std::u16string utf16 =
        u"The respondent file is stored as UTF-16 text.  Save it as ANSI or UTF-8 text and try again.";
    const Case cases[] = {
        {"negative number", kComma, "1,2,-1\n", u"A nonnumeric field (-1) was found in the respondent file."},
        {"plus sign", kComma, "1,2,+1\n", u"A nonnumeric field (+1) was found in the respondent file."},
        {"leading point", kComma, "1,2,.5\n", u"A nonnumeric field (.5) was found in the respondent file."},
        {"trimmed token in the message", kComma, "1,2,3\n4,5,6\n 1 , 2 , x y \n",
         u"A nonnumeric field (x y) was found in the respondent file."},
        {"letter first field", kComma, "a,1,2\n", u"A nonnumeric field (a) was found in the respondent file."},
        {"single letter line", kComma, "x\n", u"A nonnumeric field (x) was found in the respondent file."},
        {"first offending token of the file", kComma, "1,2,3,q,r\n",
         u"A nonnumeric field (q) was found in the respondent file."},
        {"comma field with semicolons", kSemicolon, "1;2;,3\n",
         u"A nonnumeric field (,3) was found in the respondent file."},
        {"byte-order mark", kComma,
         "\xEF\xBB\xBF"
         "1,2,3\n",
         u"A nonnumeric field (\u00EF\u00BB\u00BF1) was found in the respondent file."},
        {"blank first line followed by data", kComma, "\n1,2,3\n", u"Line 1" + moreData},
        {"data after a two-field line", kComma, "1,2,3\n4,5,6\n7,2\n8,1,4\n", u"Line 3" + moreData},
        {"blank token as second field", kComma, "1, ,2,3\n4,5,6\n", u"Line 1" + moreData},
        {"blank lines between the data", kComma, "1,2,3\n\n\n4,5,6\n", u"Line 2" + moreData},
        {"one data character far below", kComma, "1,2,3\n\n , \n\t\n  ;  \n", u"Line 2" + moreData},
        {"tokens after the end are not tested for digits", kComma, "1,2,3\n\nx,y\n", u"Line 2" + moreData},
        {"tab-separated lines read with commas", kComma, "1\t2\t3\n4\t5\t6\n", u"Line 1" + moreData},
        {"line of one number with white-space delimiters", kWhitespace, "1 2 3\n9\n1 2 3\n", u"Line 2" + moreData},
        {"a line beginning with NUL before more data", kComma, std::string("1,2,3\n\0x\n4,5,6\n", 15), u"Line 2" + nul},
        {"a NUL line, 0x1A, then data", kComma,
         std::string("1,2,3\n\0\n\x1A"
                     "4,5,6\n",
                     14),
         u"Line 2" + nul},
        {"a NUL inside a line", kComma, "101,1,1\n102,2\0,2,3\n"s, u"Line 2" + nul},
        {"a NUL inside the last line without line end", kComma, "1,2,3\n4,5\0,6"s, u"Line 2" + nul},
        {"a NUL beginning a later line", kComma,
         std::string("1,2,3\n\0"
                     "102,2,3\n",
                     15),
         u"Line 2" + nul},
        {"a NUL beginning a last line of data", kComma, "1,2,3\n\0x\n\n"s, u"Line 2" + nul},
        {"a NUL beginning a last line without line end", kComma, "1,2,3\n\0x"s, u"Line 2" + nul},
        {"a NUL ending a line with data below", kComma, "1,2,3\0\n4,5,6\n"s, u"Line 1" + nul},
        {"a NUL at the start of the data", kComma,
         std::string("\0"
                     "1,2,3\n",
                     7),
         u"Line 1" + nul},
        {"short last line", kComma, "1,2,3\n7,2\n", u"Line 2" + cutShort},
        {"short last line without line end", kComma, "1,2,3\n10", u"Line 2" + cutShort},
        {"short line followed by blank lines", kComma, "1,2,3\n7\n\n  \n", u"Line 2" + cutShort},
        {"last line cut at a blank field", kComma, "1,2,3\n107,1, \n", u"Line 2" + cutShort},
        {"empty file", kComma, "", noRespondent},
        {"a file of NUL bytes", kComma, "\0\0\0"s, noRespondent},
        {"a blank field that cuts the last line short", kComma, "1,2,3\n107,1, ,3,2,1\n", u"Line 2" + moreData},
        {"data after 0x1A on its own line", kComma, "1,2,3\n\x1A\nx\n4,5,6\n", u"Line 2" + endMark},
        {"data after 0x1A within a line", kComma,
         "1,2,3\x1A"
         "4,5,6\n",
         u"Line 1" + endMark},
        {"data after 0x1A at the start", kComma,
         "\x1A"
         "1,2,3\n",
         u"Line 1" + endMark},
        {"one line of tab-separated fields read with commas", kComma, "1\t2\t3\n", noRespondent},
        {"a blank line alone", kComma, "\n", noRespondent},
        {"one line of two fields", kComma, "101,1\n", noRespondent},
        {"UTF-16 little-endian with byte-order mark", kComma,
         std::string("\xFF\xFE"
                     "1\0,\0"
                     "2\0",
                     8),
         utf16},
        {"UTF-16 big-endian with byte-order mark", kComma,
         std::string("\xFE\xFF\0"
                     "1\0,\0"
                     "2",
                     8),
         utf16},
        {"UTF-16 little-endian text", kComma, std::string("1\0,\0002\0,\0003\0\n\0", 12), utf16},
        {"UTF-16 big-endian text", kComma,
         std::string("\0"
                     "1\0,\0"
                     "2\0,\0"
                     "3",
                     10),
         utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Written before the check starts, so the lambda holds nothing but the read.
        const std::u16string path = dir.Write("answers.csv", c.file);
        ExpectOneMessageAndAbort([&](RecordingUi& ui) { ReadRespondentFile(ui, path, c.delimiters); }, c.message);
    }
}

TEST(RespondentReader, FilesThatCannotBeReadGiveOneMessage) {
    TempDir dir;
    const std::u16string locked = dir.Write("locked.csv", "1,2,3\n");
    const HeldLock lock(locked);
    // Without the lock the file would simply be read, and the case would test nothing. Both locks
    // are locals of the test, so they last until all paths have been tried.
    ASSERT_TRUE(lock.Locked());
    // A long name makes the message longer than a message shows.
    const std::u16string longLocked = dir.Write(std::string(200, 'n') + ".csv", "1,2,3\n");
    const HeldLock longLock(longLocked);
    ASSERT_TRUE(longLock.Locked());
    const std::u16string sharing = u"A sharing violation occurred while accessing " + longLocked + u".";
    // Makes sure there is something to cut. The fixed words, the 204-character file name and the
    // full stop come to 45 + 204 + 1 = 250, so the folder part must add at least 5.
    ASSERT_GT(sharing.size(), 254u);
    std::vector<PathCase> cases = UnreadablePaths(dir, locked, u"The respondent data file does not exist.");
    // A missing folder gets the same text as the one handed over for a missing file.
    cases.push_back({"missing folder", dir.File("missing/answers.csv"), u"The respondent data file does not exist."});
    // Exactly the first 254 characters remain, with no ellipsis.
    cases.push_back({"long message is cut", longLocked, sharing.substr(0, 254)});
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOneMessageAndAbort([&](RecordingUi& ui) { ReadRespondentFile(ui, c.path, kComma); }, c.message);
    }
}

TEST(RespondentReader, FileIsHeldWhileReadAndReleasedAfter) {
    TempDir dir;
    const std::u16string path = dir.Write("answers.csv", "1,2,3\n");
    RecordingUi ui;
    // Counted once the file is written and the recorder exists, so that only the read lies between
    // the two counts.
    const int openBefore = CountOpenDescriptors();
    EXPECT_EQ(ReadRespondentFile(ui, path, kComma).GetCount(), 1);
    EXPECT_EQ(CountOpenDescriptors(), openBefore);
    // A lock can be taken again only if the reader has left none behind.
    EXPECT_TRUE(HeldLock(path).Locked());
}

TEST(RespondentReader, PeerAnswerFilesGiveEveryRespondent) {
    for (const char* name : {"answers_positions.csv", "answers_items.csv"}) {
        SCOPED_TRACE(name);
        RecordingUi ui;
        const RespondentList list =
            ReadRespondentFile(ui, DataFile(std::string("peer/bwstools-vdata/") + name), kComma);
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_EQ(list.GetCount(), 350);
        // The assertions stop the test at the first wrong record, which avoids hundreds of
        // repeated failures.
        for (std::int32_t p = 0; p < list.GetCount(); ++p) {
            ASSERT_EQ(list.At(p).respondentNumber, p + 1);
            ASSERT_EQ(list.At(p).versionNumber, 1);
            ASSERT_EQ(list.At(p).answers.size(), 26u);  // best and worst for 13 sets
        }
    }
}

}  // namespace
}  // namespace tallyforge
