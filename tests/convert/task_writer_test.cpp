/*
 * Checks byte for byte the text that TaskFileWriter produces for a respondent from a design and a
 * list of answers. Tests with a hand-made expectation build a version with MakeVersion and pass it
 * to WriteBlock, which writes, closes and reads back a file. The tests of refused input drive the
 * writer directly, because they look at what a throw leaves in the file. The last test instead
 * compares two writers that differ only in their cache.
 */
#include "convert/task_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "design/design.h"
#include "files/output_file.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Every row must be as long as the first, since the items per set come from sets[0] alone. The
// items are not checked against numItems, which lets tests show items outside the range.
DesignVersion MakeVersion(std::int32_t numItems, const std::vector<std::vector<std::int32_t>>& sets) {
    DesignVersion version;
    version.SetNumber(1);
    version.SetNumSets(static_cast<std::int32_t>(sets.size()));
    version.SetItemsPerSet(sets.empty() ? 0 : static_cast<std::int32_t>(sets[0].size()));
    version.SetNumItems(numItems);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        for (std::size_t j = 0; j < sets[i].size(); ++j) {
            version.GetSet(static_cast<std::int32_t>(i)).ItemAt(static_cast<std::int32_t>(j)) = sets[i][j];
        }
    }
    return version;
}

Design DesignOf(const DesignVersion& version) {
    Design design;
    design.AddVersion(version);
    return design;
}

// Writes one respondent's block to a fresh file and returns the file's bytes.
std::string WriteBlock(const DesignVersion& version, std::int32_t respondentNumber,
                       const std::vector<std::int32_t>& answers, AnswerType answerType, AnswerCoding coding) {
    TempDir dir;
    const std::u16string path = dir.File("out.vek");
    {
        auto file = CreateOutputText(path);
        EXPECT_NE(file, nullptr);
        const Design design = DesignOf(version);
        TaskFileWriter writer(*file, design, answerType, coding);
        EXPECT_EQ(writer.Write(respondentNumber, answers, 0), version.GetNumSets() * TasksPerSet(answerType));
        // Closing comes first, so that the failure check covers the close itself and ReadBytes
        // sees a finished file.
        file->Close();
        EXPECT_FALSE(file->Failed());
    }
    return ReadBytes(path);
}

// The worked example: 4 items; set 1 shows 1 2 3, set 2 shows 2 4 1.
const DesignVersion kExampleVersion = MakeVersion(4, {{1, 2, 3}, {2, 4, 1}});

// The header holds the respondent number, the column count (4 items - 1 = 3) and the task count (2
// sets x 2 = 4). Each task gives its number of alternatives, a line for each, then the chosen
// position before 99. Item i has a 1 in column i, or -1 in a worst task; item 4 is the reference
// and has only zeros. Every column is followed by a space, the last one too.
const std::string kExampleBlock =
    "101 0 3 4 0\r\n"
    "3 1\r\n"
    "1 0 0 \r\n"
    "0 1 0 \r\n"
    "0 0 1 \r\n"
    "2 99\r\n"
    "3 1\r\n"
    "-1 0 0 \r\n"
    "0 -1 0 \r\n"
    "0 0 -1 \r\n"
    "3 99\r\n"
    "3 1\r\n"
    "0 1 0 \r\n"
    "0 0 0 \r\n"
    "1 0 0 \r\n"
    "2 99\r\n"
    "3 1\r\n"
    "0 -1 0 \r\n"
    "0 0 0 \r\n"
    "-1 0 0 \r\n"
    "3 99\r\n";

TEST(TaskWriter, WorkedExampleWithItemNumbersIsByteExact) {
    // Answers alternate best and worst, set by set. Items 2 and 3 stand second and third in 1 2 3,
    // items 4 and 1 second and third in 2 4 1, hence the choices 2, 3, 2, 3.
    const std::string block =
        WriteBlock(kExampleVersion, 101, {2, 3, 4, 1}, AnswerType::BestAndWorst, AnswerCoding::ItemNumbers);
    EXPECT_EQ(block, kExampleBlock);
    // 13 bytes of header plus tasks of 35, 38, 35 and 37 bytes; a worst task is longer by one byte
    // per minus sign.
    EXPECT_EQ(block.size(), 158u);
    const unsigned char first26[] = {0x31, 0x30, 0x31, 0x20, 0x30, 0x20, 0x33, 0x20, 0x34, 0x20, 0x30, 0x0D, 0x0A,
                                     0x33, 0x20, 0x31, 0x0D, 0x0A, 0x31, 0x20, 0x30, 0x20, 0x30, 0x20, 0x0D, 0x0A};
    ASSERT_GE(block.size(), sizeof first26);
    EXPECT_EQ(block.substr(0, sizeof first26), std::string(reinterpret_cast<const char*>(first26), sizeof first26));
}

TEST(TaskWriter, WorkedExampleWithAlternativesGivesTheSameBlock) {
    EXPECT_EQ(WriteBlock(kExampleVersion, 101, {2, 3, 2, 3}, AnswerType::BestAndWorst, AnswerCoding::Positions),
              kExampleBlock);
}

TEST(TaskWriter, BestOnlyKeepsBestTasksAndCountsThem) {
    const std::string expected =
        "101 0 3 2 0\r\n"
        "3 1\r\n1 0 0 \r\n0 1 0 \r\n0 0 1 \r\n2 99\r\n"
        "3 1\r\n0 1 0 \r\n0 0 0 \r\n1 0 0 \r\n2 99\r\n";
    EXPECT_EQ(WriteBlock(kExampleVersion, 101, {2, 4}, AnswerType::BestOnly, AnswerCoding::ItemNumbers), expected);
    EXPECT_EQ(WriteBlock(kExampleVersion, 101, {2, 2}, AnswerType::BestOnly, AnswerCoding::Positions), expected);
}

TEST(TaskWriter, SingleItemDesignWritesBareLineEnds) {
    // One item leaves 1 - 1 = 0 columns, so an alternative's line is only its CR LF. Showing the
    // item twice gives best and worst different positions to name.
    const DesignVersion version = MakeVersion(1, {{1, 1}});
    EXPECT_EQ(WriteBlock(version, 7, {1, 2}, AnswerType::BestAndWorst, AnswerCoding::Positions),
              "7 0 0 2 0\r\n2 1\r\n\r\n\r\n1 99\r\n2 1\r\n\r\n\r\n2 99\r\n");
}

TEST(TaskWriter, ItemsOutsideTheCodedRangeGiveLinesOfZeros) {
    // Items 0, -3, N and above N are all coded like the reference item.
    const DesignVersion version = MakeVersion(3, {{0, -3, 3, 9, 2}});
    EXPECT_EQ(WriteBlock(version, 1, {5}, AnswerType::BestOnly, AnswerCoding::Positions),
              "1 0 2 1 0\r\n5 1\r\n0 0 \r\n0 0 \r\n0 0 \r\n0 0 \r\n0 1 \r\n5 99\r\n");
}

TEST(TaskWriter, ChoicePositionFromAnswers) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> set;
        std::int32_t answer;
        AnswerCoding coding;
        std::string choiceLine;
    };
    // Item numbers are looked up in the set, and 0 is written when none matches. Positions go out
    // unchanged, even where the set has no such place.
    const Case cases[] = {
        {"repeated item: the last position wins", {5, 6, 5}, 5, AnswerCoding::ItemNumbers, "3 99\r\n"},
        {"item the set does not show", {1, 2, 3}, 4, AnswerCoding::ItemNumbers, "0 99\r\n"},
        {"missing item answer", {1, 2, 3}, 0, AnswerCoding::ItemNumbers, "0 99\r\n"},
        {"alternative beyond the set is kept", {1, 2, 3}, 7, AnswerCoding::Positions, "7 99\r\n"},
        {"missing alternative answer", {1, 2, 3}, 0, AnswerCoding::Positions, "0 99\r\n"},
        {"negative alternative is kept", {1, 2, 3}, -2, AnswerCoding::Positions, "-2 99\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string block = WriteBlock(MakeVersion(9, {c.set}), 1, {c.answer}, AnswerType::BestOnly, c.coding);
        // A block shorter than the choice line would wrap the unsigned subtraction below to a huge
        // offset, and substr would throw.
        ASSERT_GE(block.size(), c.choiceLine.size());
        EXPECT_EQ(block.substr(block.size() - c.choiceLine.size()), c.choiceLine);
    }
}

TEST(TaskWriter, NegativeRespondentNumberIsWrittenWithItsSign) {
    const std::string block = WriteBlock(MakeVersion(2, {{1}}), -5, {1}, AnswerType::BestOnly, AnswerCoding::Positions);
    EXPECT_EQ(block, "-5 0 1 1 0\r\n1 1\r\n1 \r\n1 99\r\n");
}

TEST(TaskWriter, TooFewItemsFailsWhenTheFirstAlternativeLineIsDue) {
    for (const std::int32_t numItems : {0, -4}) {
        SCOPED_TRACE(numItems);
        TempDir dir;
        const std::u16string path = dir.File("out.vek");
        auto file = CreateOutputText(path);
        ASSERT_NE(file, nullptr);
        const Design design = DesignOf(MakeVersion(numItems, {{1, 2}}));
        TaskFileWriter writer(*file, design, AnswerType::BestAndWorst, AnswerCoding::Positions);
        EXPECT_THROW(writer.Write(3, std::vector<std::int32_t>{1, 2}, 0), InvalidArgumentError);
        file->Close();
        // The column count is -1 for 0 items and -5 for -4 items. Finding it in the file shows
        // that the throw comes after the header and the first task's size line.
        const std::string width = std::to_string(numItems - 1);
        EXPECT_EQ(ReadBytes(path), "3 0 " + width + " 2 0\r\n2 1\r\n");
    }
}

TEST(TaskWriter, TooFewItemsIsFineWhenNoAlternativeLineIsDue) {
    // A version without sets has nothing to lay out.
    EXPECT_EQ(WriteBlock(MakeVersion(0, {}), 3, {}, AnswerType::BestAndWorst, AnswerCoding::Positions),
              "3 0 -1 0 0\r\n");
}

TEST(TaskWriter, WideLinesLongerThanOneZeroRunAreWhole) {
    // 70,000 items: every alternative line is written in several pieces.
    const std::int32_t numItems = 70000;
    const std::string block =
        WriteBlock(MakeVersion(numItems, {{69999, 1}}), 1, {1}, AnswerType::BestOnly, AnswerCoding::Positions);
    // Of the 69999 columns, item 69999 has 69998 zeros before its 1, and item 1 has 69998 zeros
    // after it, so the two lines test a long run on either side of the 1.
    std::string expectedFirst;  // item 69999 in the last column
    for (int i = 0; i < 69998; ++i) {
        expectedFirst += "0 ";
    }
    expectedFirst += "1 \r\n";
    std::string expectedSecond = "1 ";  // item 1 in the first column
    for (int i = 1; i < 69999; ++i) {
        expectedSecond += "0 ";
    }
    expectedSecond += "\r\n";
    EXPECT_EQ(block, "1 0 69999 1 0\r\n2 1\r\n" + expectedFirst + expectedSecond + "1 99\r\n");
}

TEST(TaskWriter, TooFewAnswersAreRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::u16string path = dir.File("out.vek");
    auto file = CreateOutputText(path);
    ASSERT_NE(file, nullptr);
    const Design design = DesignOf(kExampleVersion);
    TaskFileWriter writer(*file, design, AnswerType::BestAndWorst, AnswerCoding::Positions);
    // Two sets with best and worst need four answers, and three are given. The empty file shows
    // that this count is checked before the header goes out, unlike the number of items.
    EXPECT_THROW(writer.Write(101, std::vector<std::int32_t>{2, 3, 2}, 0), InvalidArgumentError);
    file->Close();
    EXPECT_EQ(ReadBytes(path), "");
}

// The writer composes each version's tasks once and copies them, unless they would take more than its cache
// allows; either way the bytes must be the same. A writer without a cache composes every task in the file.
TEST(TaskWriter, ComposedTasksGiveTheSameBytesAsTasksComposedInTheFile) {
    Design design;
    for (const DesignVersion& version : {
             kExampleVersion, MakeVersion(6, {{6, 1, 4}, {2, 5, 3}, {3, 6, 1}}), MakeVersion(1, {{1, 1}}),
             MakeVersion(600000, {{599999, 1}, {3, 600000}}),  // too wide to keep composed
         }) {
        design.AddVersion(version);
    }
    const std::vector<std::vector<std::int32_t>> answers = {
        {2, 3, 4, 1}, {6, 4, 5, 2, 1, 3}, {1, 2}, {1, 2, 3, 600000}};
    for (const AnswerType answerType : {AnswerType::BestAndWorst, AnswerType::BestOnly}) {
        for (const AnswerCoding coding : {AnswerCoding::Positions, AnswerCoding::ItemNumbers}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(answerType)) + std::to_string(static_cast<int>(coding)));
            TempDir dir;
            const std::u16string plainPath = dir.File("plain.vek");
            const std::u16string composedPath = dir.File("composed.vek");
            auto plain = CreateOutputText(plainPath);
            auto composed = CreateOutputText(composedPath);
            ASSERT_TRUE(plain && composed);
            TaskFileWriter plainWriter(*plain, design, answerType, coding, 0);
            TaskFileWriter composingWriter(*composed, design, answerType, coding);
            for (int round = 0; round < 3; ++round) {  // later rounds reuse what the first composed
                for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
                    const auto count =
                        static_cast<std::size_t>(design.VersionAt(v).GetNumSets() * TasksPerSet(answerType));
                    // Best only takes just the first answers, one per set. The same numbers serve
                    // both codings, so some name no item of their set; that does not matter here,
                    // as the two writers are only compared with each other.
                    const std::span<const std::int32_t> given(answers[static_cast<std::size_t>(v)].data(), count);
                    // Numbers run 0 to 3, 100 to 103 and 200 to 203, so a header reused along with
                    // the composed tasks would show as a difference.
                    const std::int32_t number = 100 * round + v;
                    plainWriter.Write(number, given, v);
                    composingWriter.Write(number, given, v);
                }
            }
            plain->Close();
            composed->Close();
            const std::string expected = ReadBytes(plainPath);
            // A line of the widest version has 599999 columns of two bytes, about 1.2 MB, and each
            // of its blocks has at least four such lines. The bound therefore fails if that
            // version's tasks were not written.
            EXPECT_GT(expected.size(), 4u * 600000u);
            EXPECT_TRUE(ReadBytes(composedPath) == expected);
        }
    }
}

}  // namespace
}  // namespace tallyforge
