/*
 * Stores respondents in a list through views and reads them back by index. The tests fix that
 * indexes start at 0 and follow the order of adding, that an index outside the list throws, and
 * that neither the source record nor a copied list shares its answers with the list.
 */
#include "respondents/respondent.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/errors.h"

namespace tallyforge {
namespace {

// Copies the answers into a vector, which EXPECT_EQ can compare and print.
std::vector<std::int32_t> AnswersOf(const RespondentView& respondent) {
    return {respondent.answers.begin(), respondent.answers.end()};
}

// A respondent with answers of its own, as the scanner holds the line it has just read.
struct Respondent {
    std::int32_t number = 0;
    std::int32_t version = 0;
    std::vector<std::int32_t> answers;

    RespondentView View() const { return {number, version, answers}; }
};

TEST(RespondentList, EmptyListHasNoRecords) {
    const RespondentList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THROW(list.At(0), InvalidArgumentError);
}

TEST(RespondentList, RecordsOfDifferentLengthsComeBackInOrder) {
    // The list keeps every answer in one array; a record without answers sits between two that have some.
    const std::vector<Respondent> records = {{10, 1, {1, 2, 3}}, {11, 2, {}}, {10, 3, {4, 5}}, {-7, 0, {6}}};
    RespondentList list;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Add returns the index of the new record, the same one At takes.
        EXPECT_EQ(list.Add(records[i].View()), static_cast<std::int32_t>(i));
    }
    ASSERT_EQ(list.GetCount(), 4);
    for (std::int32_t p = 0; p < list.GetCount(); ++p) {
        SCOPED_TRACE(p);
        const Respondent& expected = records[static_cast<std::size_t>(p)];
        const RespondentView got = list.At(p);
        EXPECT_EQ(got.respondentNumber, expected.number);
        EXPECT_EQ(got.versionNumber, expected.version);
        EXPECT_EQ(AnswersOf(got), expected.answers);
    }
    // With four records the valid indexes are 0 to 3, so -1 and 4 are the nearest wrong ones.
    EXPECT_THROW(list.At(-1), InvalidArgumentError);
    EXPECT_THROW(list.At(4), InvalidArgumentError);
}

TEST(RespondentList, ListKeepsItsOwnCopies) {
    Respondent record{1, 1, {2, 3}};
    RespondentList list;
    list.Add(record.View());
    // Changed after the first Add: the list must still hold 2, 3, while the copy takes in 9, 3
    // with the next Add and leaves the original at one record.
    record.answers[0] = 9;
    RespondentList copy(list);
    copy.Add(record.View());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(AnswersOf(list.At(0)), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(AnswersOf(copy.At(1)), (std::vector<std::int32_t>{9, 3}));
    EXPECT_EQ(copy.GetCount(), 2);
}

}  // namespace
}  // namespace tallyforge
