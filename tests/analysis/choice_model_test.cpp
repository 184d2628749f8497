// The fit's handling of answers that leave some estimate without a finite value. The expected outcomes are
// worked by hand from the tasks in each case; no number of the fit itself is restated.

#include "analysis/choice_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tallyforge {
namespace {

// A best task (sign 1) or worst task (sign -1) over columns, chosen `times` times at position `chosen`.
ChoiceGroup Task(int sign, std::vector<std::int64_t> columns, std::size_t chosen, std::int64_t times = 1) {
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
    EXPECT_EQ(fit.separated[0], std::vector<std::int64_t>{1});
    EXPECT_EQ(fit.separated[1], std::vector<std::int64_t>{2});
    EXPECT_EQ(fit.fit[1], ColumnFit::AboveAll);
    EXPECT_EQ(fit.fit[2], ColumnFit::AboveAll);
    EXPECT_EQ(fit.fit[3], ColumnFit::Estimated);
    EXPECT_EQ(fit.fit[0], ColumnFit::Reference);
    EXPECT_TRUE(fit.converged);
    // Column 3 against the reference: one win each in the pair tasks, and in the worst tasks, once the two
    // winners are gone, one pick each: the estimate is 0.
    EXPECT_NEAR(fit.estimate[3], 0.0, 1e-9);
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
