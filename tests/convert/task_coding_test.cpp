// The walk over a study's coded tasks, held against tasks written out by hand from the files below.

#include "convert/task_coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "convert/conversion_job.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::RecordingUi;
using testing::TempDir;

// Version 1 shows items 1 2 3, then 2 4 2 (item 2 twice); version 2 shows items 4 1.
constexpr const char* kDesign = "1 2 3 4 0\n1 2 3\n2 4 2\n2 1 2 4 0\n4 1\n";

// A flat copy of what the walk passes to its callback, so that whole lists can be compared at
// once. The expected tables fill it by position, so a change in the order of the members changes
// their meaning.
struct Task {
    std::int32_t index, number, versionIndex, set, task;
    TaskKind kind;
    std::int32_t answer, choiceLine, chosen, sign;
    std::vector<std::int32_t> items;

    bool operator==(const Task&) const = default;
};

// GoogleTest finds this by argument lookup when a comparison fails, so it has to stay in the
// namespace of Task.
void PrintTo(const Task& t, std::ostream* out) {
    *out << "{respondent " << t.index << " (" << t.number << "), version " << t.versionIndex << ", set " << t.set
         << ", task " << t.task << (t.kind == TaskKind::Best ? " best" : " worst") << ", answer " << t.answer
         << ", choice line " << t.choiceLine << ", chosen " << t.chosen << ", sign " << t.sign << "}";
}

// Takes the answers through files and the same reading and checking as a conversion, then collects
// the tasks in the order the walk delivers them.
std::vector<Task> Walk(const std::string& answers, AnswerType type, AnswerCoding coding) {
    TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", kDesign);
    request.respondentPath = dir.Write("answers.txt", answers);
    // A new request starts with the comma, while the answers in these tests are separated by
    // spaces.
    request.delimiter = Delimiter::Whitespace;
    request.answerType = type;
    request.answerCoding = coding;
    RecordingUi ui;
    // RunJob turns a failure into a shown message and an empty result, so a bad study fails the
    // expectation below and gives an empty list.
    const std::optional<Study> study = RunJob(ui, [&] { return ReadAndCheckStudy(ui, request); });
    EXPECT_TRUE(study.has_value()) << (ui.messages.empty() ? "" : "a message was shown");
    std::vector<Task> tasks;
    if (study) {
        ForEachTask(*study, TaskCoding(study->design, type, coding), [&](const CodedTask& t) {
            // The items are copied out one by one because the coded task only points at them, and
            // the study ends with this function.
            std::vector<std::int32_t> items;
            for (std::int32_t j = 0; j < t.Alternatives(); ++j) {
                items.push_back(t.items->ItemAt(j));
            }
            tasks.push_back({t.respondent->index, t.respondent->number, t.respondent->versionIndex, t.set, t.task,
                             t.kind, t.answer, t.choiceLine, t.Chosen(), t.Sign(), items});
        });
    }
    return tasks;
}

constexpr TaskKind B = TaskKind::Best;
constexpr TaskKind W = TaskKind::Worst;

TEST(TaskCoding, ItemNumbersPickTheLastPositionThatShowsTheItem) {
    // Respondent 9 leaves a worst answer out; respondent 5 names item 9, which set 1 does not show.
    const std::vector<Task> expected = {
        {0, 7, 0, 0, 0, B, 2, 2, 2, 1, {1, 2, 3}}, {0, 7, 0, 0, 1, W, 3, 3, 3, -1, {1, 2, 3}},
        {0, 7, 0, 1, 2, B, 2, 3, 3, 1, {2, 4, 2}}, {0, 7, 0, 1, 3, W, 4, 2, 2, -1, {2, 4, 2}},
        {1, 9, 1, 0, 0, B, 1, 2, 2, 1, {4, 1}},    {1, 9, 1, 0, 1, W, 0, 0, 0, -1, {4, 1}},
        {2, 5, 0, 0, 0, B, 9, 0, 0, 1, {1, 2, 3}}, {2, 5, 0, 0, 1, W, 1, 1, 1, -1, {1, 2, 3}},
        {2, 5, 0, 1, 2, B, 4, 2, 2, 1, {2, 4, 2}}, {2, 5, 0, 1, 3, W, 4, 2, 2, -1, {2, 4, 2}},
    };
    EXPECT_EQ(Walk("7 1 2 3 2 4\n9 2 1 0\n5 1 9 1 4 4\n", AnswerType::BestAndWorst, AnswerCoding::ItemNumbers),
              expected);
}

// Version 2 has one set of two items. Position 4 is kept as 4 on the choice line but chooses 0,
// since there is no fourth alternative; position 1 is within the set and gives 1 for both.
TEST(TaskCoding, PositionsGoToTheChoiceLineAsTheyAreButChooseOnlyWithinTheSet) {
    const std::vector<Task> expected = {
        {0, 3, 1, 0, 0, B, 4, 4, 0, 1, {4, 1}},
        {0, 3, 1, 0, 1, W, 1, 1, 1, -1, {4, 1}},
    };
    EXPECT_EQ(Walk("3 2 4 1\n", AnswerType::BestAndWorst, AnswerCoding::Positions), expected);
}

// With one task per set, the task number equals the set index, and two answers are enough for the
// two sets of version 1.
TEST(TaskCoding, BestAnswersOnlyGiveOneTaskPerSet) {
    const std::vector<Task> expected = {
        {0, 8, 0, 0, 0, B, 3, 3, 3, 1, {1, 2, 3}},
        {0, 8, 0, 1, 1, B, 1, 1, 1, 1, {2, 4, 2}},
    };
    EXPECT_EQ(Walk("8 1 3 1\n", AnswerType::BestOnly, AnswerCoding::Positions), expected);
}

TEST(TaskCoding, ItemColumnsLeaveTheLastItemAndNumbersOutsideTheItemsAtTheReference) {
    DesignVersion version;
    // Four items make three columns. Items 1 to 3 get the column of their own number, while item 4
    // gets 0, meaning no column.
    version.SetNumItems(4);
    EXPECT_EQ(ItemColumns(version), 3);
    // Numbers past the last item, zero and negative ones also give 0, so they are coded just like
    // the reference item.
    for (const auto& [item, column] :
         std::vector<std::pair<std::int32_t, std::int64_t>>{{1, 1}, {3, 3}, {4, 0}, {5, 0}, {0, 0}, {-2, 0}}) {
        EXPECT_EQ(ItemColumn(item, ItemColumns(version)), column) << "item " << item;
    }
}

}  // namespace
}  // namespace tallyforge
