#include "convert/task_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/output_text.h"
#include "design/design.h"
#include "respondents/respondent.h"
#include "support/temp_dir.h"
#include "text/errors.h"

namespace tallyforge {
namespace {

using testing::ReadBytes;
using testing::TempDir;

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

RespondentRecord MakeRecord(std::int32_t number, const std::vector<std::int32_t>& answers) {
    RespondentRecord record;
    record.SetRespondentNumber(number);
    record.SetVersionNumber(1);
    record.SetAnswerCount(static_cast<std::int32_t>(answers.size()));
    for (std::size_t k = 0; k < answers.size(); ++k) {
        record.SetAnswer(static_cast<std::int32_t>(k), answers[k]);
    }
    return record;
}

// Writes one block to a fresh file and returns the file's bytes.
std::string WriteBlock(const DesignVersion& version, const RespondentRecord& record, bool bestAndWorst,
                       bool answersAreAlternatives) {
    TempDir dir;
    const std::u16string path = dir.File("out.vek");
    {
        auto file = CreateOutputText(path);
        EXPECT_NE(file, nullptr);
        WriteRespondentBlock(*file, record, version, bestAndWorst, answersAreAlternatives);
        file->Close();
        EXPECT_FALSE(file->Failed());
    }
    return ReadBytes(path);
}

// The worked example: 4 items; set 1 shows 1 2 3, set 2 shows 2 4 1.
const DesignVersion kExampleVersion = MakeVersion(4, {{1, 2, 3}, {2, 4, 1}});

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
    const std::string block = WriteBlock(kExampleVersion, MakeRecord(101, {2, 3, 4, 1}), true, false);
    EXPECT_EQ(block, kExampleBlock);
    EXPECT_EQ(block.size(), 158u);
    const unsigned char first26[] = {0x31, 0x30, 0x31, 0x20, 0x30, 0x20, 0x33, 0x20, 0x34, 0x20, 0x30, 0x0D, 0x0A,
                                     0x33, 0x20, 0x31, 0x0D, 0x0A, 0x31, 0x20, 0x30, 0x20, 0x30, 0x20, 0x0D, 0x0A};
    ASSERT_GE(block.size(), sizeof first26);
    EXPECT_EQ(block.substr(0, sizeof first26), std::string(reinterpret_cast<const char*>(first26), sizeof first26));
}

TEST(TaskWriter, WorkedExampleWithAlternativesGivesTheSameBlock) {
    EXPECT_EQ(WriteBlock(kExampleVersion, MakeRecord(101, {2, 3, 2, 3}), true, true), kExampleBlock);
}

TEST(TaskWriter, BestOnlyKeepsBestTasksAndCountsThem) {
    const std::string expected =
        "101 0 3 2 0\r\n"
        "3 1\r\n1 0 0 \r\n0 1 0 \r\n0 0 1 \r\n2 99\r\n"
        "3 1\r\n0 1 0 \r\n0 0 0 \r\n1 0 0 \r\n2 99\r\n";
    EXPECT_EQ(WriteBlock(kExampleVersion, MakeRecord(101, {2, 4}), false, false), expected);
    EXPECT_EQ(WriteBlock(kExampleVersion, MakeRecord(101, {2, 2}), false, true), expected);
}

TEST(TaskWriter, SingleItemDesignWritesBareLineEnds) {
    const DesignVersion version = MakeVersion(1, {{1, 1}});
    EXPECT_EQ(WriteBlock(version, MakeRecord(7, {1, 2}), true, true),
              "7 0 0 2 0\r\n2 1\r\n\r\n\r\n1 99\r\n2 1\r\n\r\n\r\n2 99\r\n");
}

TEST(TaskWriter, ItemsOutsideTheCodedRangeGiveLinesOfZeros) {
    // Items 0, -3, N and above N are all coded like the reference item.
    const DesignVersion version = MakeVersion(3, {{0, -3, 3, 9, 2}});
    EXPECT_EQ(WriteBlock(version, MakeRecord(1, {5}), false, true),
              "1 0 2 1 0\r\n5 1\r\n0 0 \r\n0 0 \r\n0 0 \r\n0 0 \r\n0 1 \r\n5 99\r\n");
}

TEST(TaskWriter, ChoicePositionFromAnswers) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> set;
        std::int32_t answer;
        bool answersAreAlternatives;
        std::string choiceLine;
    };
    const Case cases[] = {
        {"repeated item: the last position wins", {5, 6, 5}, 5, false, "3 99\r\n"},
        {"item the set does not show", {1, 2, 3}, 4, false, "0 99\r\n"},
        {"missing item answer", {1, 2, 3}, 0, false, "0 99\r\n"},
        {"alternative beyond the set is kept", {1, 2, 3}, 7, true, "7 99\r\n"},
        {"missing alternative answer", {1, 2, 3}, 0, true, "0 99\r\n"},
        {"negative alternative is kept", {1, 2, 3}, -2, true, "-2 99\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string block =
            WriteBlock(MakeVersion(9, {c.set}), MakeRecord(1, {c.answer}), false, c.answersAreAlternatives);
        ASSERT_GE(block.size(), c.choiceLine.size());
        EXPECT_EQ(block.substr(block.size() - c.choiceLine.size()), c.choiceLine);
    }
}

TEST(TaskWriter, NegativeRespondentNumberIsWrittenWithItsSign) {
    const std::string block = WriteBlock(MakeVersion(2, {{1}}), MakeRecord(-5, {1}), false, true);
    EXPECT_EQ(block, "-5 0 1 1 0\r\n1 1\r\n1 \r\n1 99\r\n");
}

TEST(TaskWriter, TooFewItemsFailsWhenTheFirstAlternativeLineIsDue) {
    for (const std::int32_t numItems : {0, -4}) {
        SCOPED_TRACE(numItems);
        TempDir dir;
        const std::u16string path = dir.File("out.vek");
        auto file = CreateOutputText(path);
        ASSERT_NE(file, nullptr);
        EXPECT_THROW(WriteRespondentBlock(*file, MakeRecord(3, {1, 2}), MakeVersion(numItems, {{1, 2}}), true, true),
                     InvalidArgumentError);
        file->Close();
        const std::string width = std::to_string(numItems - 1);
        EXPECT_EQ(ReadBytes(path), "3 0 " + width + " 2 0\r\n2 1\r\n");
    }
}

TEST(TaskWriter, TooFewItemsIsFineWhenNoAlternativeLineIsDue) {
    // A version without sets has nothing to lay out.
    EXPECT_EQ(WriteBlock(MakeVersion(0, {}), MakeRecord(3, {}), true, true), "3 0 -1 0 0\r\n");
}

TEST(TaskWriter, WideLinesLongerThanOneZeroRunAreWhole) {
    // 70,000 items: every alternative line is written in several pieces.
    const std::int32_t numItems = 70000;
    const std::string block = WriteBlock(MakeVersion(numItems, {{69999, 1}}), MakeRecord(1, {1}), false, true);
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

// The conversion's writer composes each version's tasks once; whatever it caches or streams, the bytes must
// be those of the plain block writer.
TEST(TaskWriter, ComposedTasksGiveTheSameBytesAsThePlainWriter) {
    const DesignVersion versions[] = {
        kExampleVersion, MakeVersion(6, {{6, 1, 4}, {2, 5, 3}, {3, 6, 1}}), MakeVersion(1, {{1, 1}}),
        MakeVersion(600000, {{599999, 1}, {3, 600000}}),  // too wide to keep composed
    };
    const std::vector<std::vector<std::int32_t>> answers = {
        {2, 3, 4, 1}, {6, 4, 5, 2, 1, 3}, {1, 2}, {1, 2, 3, 600000}};
    for (const bool bestAndWorst : {true, false}) {
        for (const bool alternatives : {true, false}) {
            SCOPED_TRACE(std::to_string(bestAndWorst) + std::to_string(alternatives));
            TempDir dir;
            const std::u16string plainPath = dir.File("plain.vek");
            const std::u16string composedPath = dir.File("composed.vek");
            auto plain = CreateOutputText(plainPath);
            auto composed = CreateOutputText(composedPath);
            ASSERT_TRUE(plain && composed);
            TaskBlockWriter writer(*composed, bestAndWorst, alternatives);
            for (int round = 0; round < 3; ++round) {  // later rounds reuse what the first composed
                for (std::size_t v = 0; v < std::size(versions); ++v) {
                    const auto count = static_cast<std::int32_t>(versions[v].GetNumSets() * (bestAndWorst ? 2 : 1));
                    const auto number = static_cast<std::int32_t>(100 * round + static_cast<int>(v));
                    WriteRespondentBlock(*plain, number, answers[v].data(), count, versions[v], bestAndWorst,
                                         alternatives);
                    writer.Write(number, answers[v].data(), count, versions[v], v);
                }
            }
            plain->Close();
            composed->Close();
            const std::string expected = ReadBytes(plainPath);
            EXPECT_GT(expected.size(), 4u * 600000u);
            EXPECT_TRUE(ReadBytes(composedPath) == expected);
        }
    }
}

}  // namespace
}  // namespace tallyforge
