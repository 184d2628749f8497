#pragma once

// The conditional (multinomial) logit of best-worst tasks, coded as the task file codes them: an alternative
// is its item's column with the sign of its task (1 in a best task, -1 in a worst task), or no column at all
// for the reference item. Tasks that share their alternatives and kind are kept as one group with a count per
// alternative, so the fit costs the design's size, not the number of respondents.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tallyforge {

// The tasks of one set and kind, over every respondent who saw it.
struct ChoiceGroup {
    int sign = 1;                      // 1 for best tasks, -1 for worst tasks
    std::vector<std::int64_t> column;  // per alternative, 1..columns; 0 for the reference coding
    std::vector<double> chosen;        // per alternative, the tasks in which it was chosen, or their weights
};

// Why a column has no estimate.
enum class ColumnFit {
    Estimated,
    Reference,    // held at 0
    BelowAll,     // never chosen best, always chosen worst where it could be: its estimate runs to minus infinity
    AboveAll,     // always chosen best, never chosen worst: to plus infinity
    NotCompared,  // never in a task with another column: nothing determines it
    LeftAlone,    // in tasks with another column, but none is left once the separated columns are set aside
};

enum class FitProblem {
    None,
    TooManyColumns,  // more parameters than a dense Newton step allows
    Singular,        // the information matrix is singular: the data do not fix every estimate
    NoSettle,        // the estimates ran off without any single column being separated
    IterationLimit,
    NothingToEstimate,  // no column is left with an estimate, not even one to hold at 0
};

// A column set aside in some round, and what the tasks of that round show of it: whether it was in best tasks
// and in worst tasks there, and whether those were all of its tasks, each with every alternative still in play.
struct Separation {
    std::int64_t column = 0;
    bool inBest = false;
    bool inWorst = false;
    bool everyTask = false;
};

struct ChoiceModelFit {
    // Per column 0..columns: how it came out, and for Estimated and Reference its estimate and (Estimated)
    // its standard error. Column 0 is the reference coding; when it has no estimate, the highest estimated
    // column becomes the reference; -1 when no column has an estimate.
    std::vector<ColumnFit> fit;
    std::vector<double> estimate;
    std::vector<double> standardError;
    std::int64_t reference = 0;
    // The separated columns, round by round: those of a later round are separated only once the earlier
    // ones are set aside.
    std::vector<std::vector<Separation>> separated;

    // Once converged: the columns with a free estimate, in increasing order, and the covariance of their
    // estimates (the inverse of the information), row by row.
    std::vector<std::int64_t> parameterColumns;
    std::vector<double> covariance;
    // Once converged, per group and alternative: its probability at the estimates, 0 for one set aside.
    std::vector<std::vector<double>> probability;

    double logLikelihood = 0;      // the supremum, when columns are separated
    double nullLogLikelihood = 0;  // every estimate 0
    double tasks = 0;              // the tasks with a choice, or their weights
    int iterations = 0;
    bool converged = false;
    FitProblem problem = FitProblem::None;
};

// The most parameters fitted; a larger study gets its counts but no fit.
inline constexpr std::int64_t kMaxFittedColumns = 2000;

// Maximum likelihood by Newton's method with the exact Hessian, to a gradient below 1e-8. Separated columns
// are found first and set aside, so that the estimates of the others are those of the limit.
ChoiceModelFit FitChoiceModel(const std::vector<ChoiceGroup>& groups, std::int64_t columns);

}  // namespace tallyforge
