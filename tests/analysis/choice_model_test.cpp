// The fit's handling of answers that leave some estimate without a finite value. The expected outcomes are
// worked by hand from the tasks in each case; no number of the fit itself is restated.

#include "analysis/choice_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tallyforge {
namespace {

// A best task (sign 1) or worst task (sign -1) over columns, chosen `times` times at position `chosen`.
ChoiceGroup Task(int sign, std::vector<std::int64_t> columns, std::size_t chosen, double times = 1) {
    ChoiceGroup group;
    group.sign = sign;
    group.column = std::move(columns);
    group.chosen.assign(group.column.size(), 0);
    group.chosen[chosen] = times;
    return group;
}

TEST(ChoiceModel, SeparatedColumnsAreSetAsideRoundByRound) {
    // Column 1 always wins its best tasks and is never worst: plus infinity. Once it is set aside, column 2
    // wins every task left against column 3 and the reference: plus infinity in the second round. Columns
    // 3 and 0 trade wins and keep finite estimates.
    const std::vector<ChoiceGroup> groups = {
        Task(1, {1, 2, 3}, 0, 3), Task(-1, {1, 2, 0}, 2, 2), Task(1, {2, 3, 0}, 0, 2), Task(-1, {2, 3, 0}, 1),
        Task(-1, {2, 3, 0}, 2),   Task(1, {3, 0}, 0),        Task(1, {3, 0}, 1),
    };
    const ChoiceModelFit fit = FitChoiceModel(groups, 3);
    ASSERT_EQ(fit.separated.size(), 2u);
    ASSERT_EQ(fit.separated[0].size(), 1u);
    ASSERT_EQ(fit.separated[1].size(), 1u);
    // Column 1 in its own tasks, all of them intact; column 2 in what is left: the best task of {2, 3, 0} and
    // the worst tasks once column 1 has left {1, 2, 0}, which is no longer all of that task.
    const Separation& first = fit.separated[0][0];
    const Separation& second = fit.separated[1][0];
    EXPECT_EQ(first.column, 1);
    EXPECT_TRUE(first.inBest && first.inWorst && first.everyTask);
    EXPECT_EQ(second.column, 2);
    EXPECT_TRUE(second.inBest && second.inWorst);
    EXPECT_FALSE(second.everyTask);
    EXPECT_EQ(fit.fit[1], ColumnFit::AboveAll);
    EXPECT_EQ(fit.fit[2], ColumnFit::AboveAll);
    EXPECT_EQ(fit.fit[3], ColumnFit::Estimated);
    EXPECT_EQ(fit.fit[0], ColumnFit::Reference);
    EXPECT_TRUE(fit.converged);
    // Column 3 against the reference: one win each in the pair tasks, and in the worst tasks, once the two
    // winners are gone, one pick each: the estimate is 0.
    EXPECT_NEAR(fit.estimate[3], 0.0, 1e-9);
}

TEST(ChoiceModel, WhatIsLeftOnceColumnsAreSetAsideDecidesTheReasons) {
    // Column 1 wins its best task and is never worst: set aside rising, which leaves its best task to itself.
    // Column 4 is always worst beside column 2: set aside falling in its worst task, which rises to it and
    // leaves that task to it. Column 2 was shown beside both, never chosen, and is left alone. Columns 3 and
    // 0 trade one win each: 3 has estimate 0.
    const std::vector<ChoiceGroup> groups = {Task(1, {1, 2}, 0), Task(-1, {4, 2}, 0), Task(1, {3, 0}, 0),
                                             Task(1, {3, 0}, 1)};
    const ChoiceModelFit fit = FitChoiceModel(groups, 4);
    ASSERT_EQ(fit.separated.size(), 1u);
    ASSERT_EQ(fit.separated[0].size(), 2u);
    const Separation& one = fit.separated[0][0];
    const Separation& four = fit.separated[0][1];
    EXPECT_EQ(one.column, 1);
    EXPECT_TRUE(one.inBest && !one.inWorst && one.everyTask);
    EXPECT_EQ(four.column, 4);
    EXPECT_TRUE(!four.inBest && four.inWorst && four.everyTask);
    EXPECT_EQ(fit.fit[1], ColumnFit::AboveAll);
    EXPECT_EQ(fit.fit[4], ColumnFit::BelowAll);
    EXPECT_EQ(fit.fit[2], ColumnFit::LeftAlone);
    EXPECT_EQ(fit.fit[0], ColumnFit::Reference);
    EXPECT_TRUE(fit.converged);
    EXPECT_NEAR(fit.estimate[3], 0.0, 1e-9);
}

TEST(ChoiceModel, ColumnsOnlyEverAloneGiveNothingToEstimate) {
    // Sets of one alternative, the reference coding's among them: no task compares two columns.
    const std::vector<ChoiceGroup> groups = {Task(1, {1}, 0), Task(1, {0}, 0, 2), Task(-1, {2}, 0)};
    const ChoiceModelFit fit = FitChoiceModel(groups, 2);
    for (const ColumnFit columnFit : fit.fit) {
        EXPECT_EQ(columnFit, ColumnFit::NotCompared);
    }
    EXPECT_EQ(fit.reference, -1);
    EXPECT_FALSE(fit.converged);
    EXPECT_EQ(fit.problem, FitProblem::NothingToEstimate);
    EXPECT_EQ(fit.tasks, 4);
}

TEST(ChoiceModel, TheHighestEstimatedColumnTakesOverAsReference) {
    // The reference coding (column 0) is never picked best and always worst: it runs to minus infinity, and
    // the estimates are taken relative to column 2.
    const std::vector<ChoiceGroup> groups = {
        Task(1, {1, 2, 0}, 0), Task(1, {1, 2, 0}, 1), Task(-1, {1, 2, 0}, 2, 2), Task(1, {1, 2}, 0), Task(1, {1, 2}, 1),
    };
    const ChoiceModelFit fit = FitChoiceModel(groups, 2);
    EXPECT_EQ(fit.fit[0], ColumnFit::BelowAll);
    EXPECT_EQ(fit.reference, 2);
    EXPECT_EQ(fit.fit[2], ColumnFit::Reference);
    EXPECT_TRUE(fit.converged);
    EXPECT_NEAR(fit.estimate[1], 0.0, 1e-9);  // two best wins each against the other
}

TEST(ChoiceModel, ColumnsNeverComparedHaveNoEstimate) {
    // Column 2 only ever appears alone (twice in one task); column 3 never at all.
    const std::vector<ChoiceGroup> groups = {Task(1, {1, 0}, 0), Task(1, {1, 0}, 1), Task(1, {2, 2}, 1)};
    const ChoiceModelFit fit = FitChoiceModel(groups, 3);
    EXPECT_EQ(fit.fit[2], ColumnFit::NotCompared);
    EXPECT_EQ(fit.fit[3], ColumnFit::NotCompared);
    EXPECT_TRUE(fit.converged);
    // By hand: the pair tasks give 2 log(1/2), the task of column 2 alone log(1/2).
    EXPECT_NEAR(fit.logLikelihood, 3 * std::log(0.5), 1e-12);
}

TEST(ChoiceModel, SeparationOfAGroupIsNeverReportedAsAnEstimate) {
    // Columns 1 and 2 win every pair against column 3 or the reference, while 1 and 2 trade wins with each
    // other and 3 with the reference: no single column is separated, yet the likelihood keeps rising as
    // columns 1 and 2 run off together.
    const std::vector<ChoiceGroup> groups = {
        Task(1, {1, 3}, 0), Task(1, {2, 0}, 0), Task(1, {1, 2}, 0),
        Task(1, {1, 2}, 1), Task(1, {3, 0}, 0), Task(1, {3, 0}, 1),
    };
    const ChoiceModelFit fit = FitChoiceModel(groups, 3);
    EXPECT_TRUE(fit.separated.empty());
    EXPECT_FALSE(fit.converged);
    EXPECT_EQ(fit.problem, FitProblem::NoSettle);
}

}  // namespace
}  // namespace tallyforge
