#include "respondents/respondent.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "base/errors.h"

namespace tallyforge {
namespace {

std::vector<std::int32_t> AnswersOf(const RespondentRecord& record) {
    std::vector<std::int32_t> answers;
    for (std::int32_t k = 0; k < record.GetAnswerCount(); ++k) {
        answers.push_back(record.GetAnswer(k));
    }
    return answers;
}

std::vector<std::int32_t> AnswersOf(const RespondentView& respondent) {
    return {respondent.answers.begin(), respondent.answers.end()};
}

RespondentRecord MakeRecord(std::int32_t number, std::int32_t version, const std::vector<std::int32_t>& answers) {
    RespondentRecord record;
    record.SetRespondentNumber(number);
    record.SetVersionNumber(version);
    record.SetAnswerCount(static_cast<std::int32_t>(answers.size()));
    for (std::size_t k = 0; k < answers.size(); ++k) {
        record.SetAnswer(static_cast<std::int32_t>(k), answers[k]);
    }
    return record;
}

TEST(RespondentRecord, NewRecordIsEmpty) {
    const RespondentRecord record;
    EXPECT_EQ(record.GetRespondentNumber(), 0);
    EXPECT_EQ(record.GetVersionNumber(), 0);
    EXPECT_EQ(record.GetAnswerCount(), 0);
    EXPECT_THROW(record.GetAnswer(0), InvalidArgumentError);
}

TEST(RespondentRecord, AnswerCountGrowsWithZerosAndShrinksFromTheEnd) {
    RespondentRecord record = MakeRecord(1, 1, {5, 6});
    record.SetAnswerCount(3);
    EXPECT_EQ(AnswersOf(record), (std::vector<std::int32_t>{5, 6, 0}));
    record.SetAnswerCount(1);
    EXPECT_EQ(AnswersOf(record), (std::vector<std::int32_t>{5}));
    // A dropped answer does not come back.
    record.SetAnswerCount(2);
    EXPECT_EQ(AnswersOf(record), (std::vector<std::int32_t>{5, 0}));
}

TEST(RespondentRecord, BadCountsAndPositionsAreRefusedAndChangeNothing) {
    RespondentRecord record = MakeRecord(1, 1, {5, 6});
    EXPECT_THROW(record.SetAnswerCount(-1), InvalidArgumentError);
    EXPECT_THROW(record.GetAnswer(-1), InvalidArgumentError);
    EXPECT_THROW(record.GetAnswer(2), InvalidArgumentError);
    EXPECT_THROW(record.SetAnswer(-1, 9), InvalidArgumentError);
    EXPECT_THROW(record.SetAnswer(2, 9), InvalidArgumentError);
    EXPECT_THROW(record.SetAnswerCount(INT32_MAX), OutOfMemoryError);
    EXPECT_EQ(AnswersOf(record), (std::vector<std::int32_t>{5, 6}));
}

TEST(RespondentRecord, CopiesAndSelfAssignment) {
    RespondentRecord record = MakeRecord(3, 2, {1, 2});
    RespondentRecord copy(record);
    copy.SetAnswer(0, 9);
    RespondentRecord assigned;
    assigned = record;
    assigned.SetAnswerCount(0);
    const RespondentRecord& same = record;
    record = same;
    EXPECT_EQ(record.GetRespondentNumber(), 3);
    EXPECT_EQ(record.GetVersionNumber(), 2);
    EXPECT_EQ(AnswersOf(record), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(AnswersOf(copy), (std::vector<std::int32_t>{9, 2}));
}

TEST(RespondentList, EmptyListHasNoRecords) {
    const RespondentList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THROW(list.At(0), InvalidArgumentError);
}

TEST(RespondentList, RecordsOfDifferentLengthsComeBackInOrder) {
    // The list keeps every answer in one array; a record without answers sits between two that have some.
    const std::vector<RespondentRecord> records = {MakeRecord(10, 1, {1, 2, 3}), MakeRecord(11, 2, {}),
                                                   MakeRecord(10, 3, {4, 5}), MakeRecord(-7, 0, {6})};
    RespondentList list;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(list.Add(records[i]), static_cast<std::int32_t>(i));
    }
    ASSERT_EQ(list.GetCount(), 4);
    for (std::int32_t p = 0; p < list.GetCount(); ++p) {
        SCOPED_TRACE(p);
        const RespondentRecord& expected = records[static_cast<std::size_t>(p)];
        const RespondentView got = list.At(p);
        EXPECT_EQ(got.respondentNumber, expected.GetRespondentNumber());
        EXPECT_EQ(got.versionNumber, expected.GetVersionNumber());
        EXPECT_EQ(AnswersOf(got), AnswersOf(expected));
    }
    EXPECT_THROW(list.At(-1), InvalidArgumentError);
    EXPECT_THROW(list.At(4), InvalidArgumentError);
}

TEST(RespondentList, ListKeepsItsOwnCopies) {
    RespondentRecord record = MakeRecord(1, 1, {2, 3});
    RespondentList list;
    list.Add(record);
    record.SetAnswer(0, 9);
    RespondentList copy(list);
    copy.Add(record);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(AnswersOf(list.At(0)), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(AnswersOf(copy.At(1)), (std::vector<std::int32_t>{9, 3}));
    EXPECT_EQ(copy.GetCount(), 2);
}

TEST(RespondentList, RemoveAllStartsAfresh) {
    RespondentList list;
    list.Add(MakeRecord(1, 1, {1, 2, 3}));
    list.Add(MakeRecord(2, 1, {4}));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THROW(list.At(0), InvalidArgumentError);
    EXPECT_EQ(list.Add(MakeRecord(3, 2, {7, 8})), 0);
    EXPECT_EQ(AnswersOf(list.At(0)), (std::vector<std::int32_t>{7, 8}));
}

}  // namespace
}  // namespace tallyforge
