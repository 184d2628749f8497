#include "analysis/choice_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/dense_matrix.h"

namespace tallyforge {

namespace {

constexpr double kGradientTolerance = 1e-8;
constexpr int kMaxIterations = 100;
constexpr int kMaxHalvings = 60;
// A standard error this large means the likelihood is flat along some direction: the estimates are running
// off to infinity together, however slowly the gradient shows it.
constexpr double kLargestCredibleStandardError = 1e3;

// Per group, which alternatives are still in play once separated columns have been set aside.
using Alive = std::vector<std::vector<char>>;

double Total(const ChoiceGroup& group) {
    double total = 0;
    for (const double n : group.chosen) {
        total += n;
    }
    return total;
}

// Sums per column over one group's alternatives in play, with a scratch array that is cleared as it is read.
class ColumnSums {
public:
    explicit ColumnSums(std::int64_t columns) : sum(static_cast<std::size_t>(columns) + 1, 0.0), seen(sum.size(), 0) {}

    void Add(std::int64_t column, double value) {
        const auto c = static_cast<std::size_t>(column);
        if (seen[c] == 0) {
            seen[c] = 1;
            touched.push_back(column);
        }
        sum[c] += value;
    }
    const std::vector<std::int64_t>& Columns() const { return touched; }
    double Of(std::int64_t column) const { return sum[static_cast<std::size_t>(column)]; }
    void Clear() {
        for (const std::int64_t c : touched) {
            sum[static_cast<std::size_t>(c)] = 0;
            seen[static_cast<std::size_t>(c)] = 0;
        }
        touched.clear();
    }

private:
    std::vector<double> sum;
    std::vector<char> seen;
    std::vector<std::int64_t> touched;
};

// Which columns are compared with another in some task, before and after the separated columns are set aside.
struct Compared {
    std::vector<char> atFirst;
    std::vector<char> atLast;
};

// Finds the columns that the answers separate from all others, one round at a time, since setting one aside
// can leave another separated, and removes their alternatives from play.
Compared SetAsideSeparated(const std::vector<ChoiceGroup>& groups, std::int64_t columns, Alive& alive,
                           ChoiceModelFit& fit) {
    const auto n = static_cast<std::size_t>(columns) + 1;
    ColumnSums chosenOn(columns);
    // Per column, the tasks with a choice that show it, each counted once: in the first round, when every
    // alternative is in play.
    std::vector<std::int64_t> groupsShowing(n, 0);
    bool firstRound = true;
    std::vector<char> intact(groups.size(), 1);  // every alternative of the group still in play
    Compared result;
    while (true) {
        std::vector<char> compared(n, 0);
        std::vector<char> canFall(n, 1);  // its estimate can run to minus infinity without losing likelihood
        std::vector<char> canRise(n, 1);
        std::vector<char> inBest(n, 0);
        std::vector<char> inWorst(n, 0);
        std::vector<std::int64_t> intactGroups(n, 0);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const ChoiceGroup& group = groups[g];
            for (std::size_t j = 0; j < group.column.size(); ++j) {
                if (alive[g][j] != 0) {
                    chosenOn.Add(group.column[j], group.chosen[j]);
                }
            }
            const double total = Total(group);
            if (firstRound && total > 0) {
                for (const std::int64_t c : chosenOn.Columns()) {
                    ++groupsShowing[static_cast<std::size_t>(c)];
                }
            }
            if (chosenOn.Columns().size() > 1 && total > 0) {
                for (const std::int64_t c : chosenOn.Columns()) {
                    // Sums of the same weights in another order may differ in the last bit.
                    const double on = chosenOn.Of(c);
                    const bool never = on == 0;
                    const bool always = std::abs(on - total) <= 1e-12 * total;
                    const auto i = static_cast<std::size_t>(c);
                    compared[i] = 1;
                    canFall[i] = static_cast<char>(canFall[i] != 0 && (group.sign > 0 ? never : always));
                    canRise[i] = static_cast<char>(canRise[i] != 0 && (group.sign > 0 ? always : never));
                    (group.sign > 0 ? inBest : inWorst)[i] = 1;
                    intactGroups[i] += intact[g];
                }
            }
            chosenOn.Clear();
        }
        if (firstRound) {
            result.atFirst = compared;
            firstRound = false;
        }
        std::vector<Separation> found;
        for (std::size_t i = 0; i < n; ++i) {
            if (compared[i] != 0 && fit.fit[i] == ColumnFit::Estimated && (canFall[i] != 0 || canRise[i] != 0)) {
                fit.fit[i] = canFall[i] != 0 ? ColumnFit::BelowAll : ColumnFit::AboveAll;
                found.push_back({static_cast<std::int64_t>(i), inBest[i] != 0, inWorst[i] != 0,
                                 intactGroups[i] == groupsShowing[i]});
            }
        }
        if (found.empty()) {
            result.atLast = std::move(compared);
            return result;
        }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const ChoiceGroup& group = groups[g];
            for (const Separation& separation : found) {
                const std::int64_t c = separation.column;
                const bool present = [&] {
                    for (std::size_t j = 0; j < group.column.size(); ++j) {
                        if (alive[g][j] != 0 && group.column[j] == c) {
                            return true;
                        }
                    }
                    return false;
                }();
                if (!present) {
                    continue;
                }
                const bool utilityRises =
                    (fit.fit[static_cast<std::size_t>(c)] == ColumnFit::AboveAll) == (group.sign > 0);
                for (std::size_t j = 0; j < group.column.size(); ++j) {
                    // A rising alternative takes all the probability from the others; a falling one loses its own.
                    if (utilityRises ? group.column[j] != c : group.column[j] == c) {
                        alive[g][j] = 0;
                        intact[g] = 0;
                    }
                }
            }
        }
        fit.separated.push_back(std::move(found));
    }
}

struct Evaluation {
    double logLikelihood = 0;
    std::vector<double> gradient;
    std::vector<double> information;  // the negative Hessian, row by row
};

class Likelihood {
public:
    Likelihood(const std::vector<ChoiceGroup>& choiceGroups, const Alive& inPlay,
               const std::vector<std::int64_t>& parameterOf, std::size_t parameters)
        : groups(choiceGroups),
          alive(inPlay),
          parameter(parameterOf),
          count(parameters),
          probabilityOn(static_cast<std::int64_t>(parameterOf.size()) - 1) {}

    // The log-likelihood at beta (per column, 0 where no parameter), with its gradient and information.
    Evaluation At(const std::vector<double>& beta) {
        Evaluation e;
        e.gradient.assign(count, 0.0);
        e.information.assign(count * count, 0.0);
        std::vector<double> utility;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const ChoiceGroup& group = groups[g];
            const double total = Total(group);
            if (total == 0) {
                continue;
            }
            const double logSum = Utilities(g, beta, utility);
            for (std::size_t j = 0; j < group.column.size(); ++j) {
                if (alive[g][j] != 0) {
                    e.logLikelihood += group.chosen[j] * (utility[j] - logSum);
                    const std::int64_t p = parameter[static_cast<std::size_t>(group.column[j])];
                    if (p >= 0) {
                        probabilityOn.Add(p, std::exp(utility[j] - logSum));
                        e.gradient[static_cast<std::size_t>(p)] += group.sign * group.chosen[j];
                    }
                }
            }
            const double weight = total;
            const std::vector<std::int64_t>& touched = probabilityOn.Columns();
            for (const std::int64_t a : touched) {
                const double qa = probabilityOn.Of(a);
                const auto ia = static_cast<std::size_t>(a);
                e.gradient[ia] -= group.sign * weight * qa;
                e.information[ia * count + ia] += weight * qa;
                for (const std::int64_t b : touched) {
                    e.information[ia * count + static_cast<std::size_t>(b)] -= weight * qa * probabilityOn.Of(b);
                }
            }
            probabilityOn.Clear();
        }
        return e;
    }

    // Per group and alternative, its probability at beta; 0 for one out of play.
    std::vector<std::vector<double>> Probabilities(const std::vector<double>& beta) const {
        std::vector<std::vector<double>> probability(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            std::vector<double>& p = probability[g];
            const double logSum = Utilities(g, beta, p);
            for (std::size_t j = 0; j < p.size(); ++j) {
                p[j] = alive[g][j] != 0 ? std::exp(p[j] - logSum) : 0.0;
            }
        }
        return probability;
    }

private:
    // The utility of each alternative of group g in play at beta (0 for the others), and the log of the sum of
    // their exponentials, taken around the largest so that none overflows.
    double Utilities(std::size_t g, const std::vector<double>& beta, std::vector<double>& utility) const {
        const ChoiceGroup& group = groups[g];
        utility.assign(group.column.size(), 0.0);
        double largest = -std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < group.column.size(); ++j) {
            if (alive[g][j] != 0) {
                utility[j] = group.sign * beta[static_cast<std::size_t>(group.column[j])];
                largest = std::max(largest, utility[j]);
            }
        }
        double sum = 0;
        for (std::size_t j = 0; j < group.column.size(); ++j) {
            if (alive[g][j] != 0) {
                sum += std::exp(utility[j] - largest);
            }
        }
        return largest + std::log(sum);
    }

    const std::vector<ChoiceGroup>& groups;
    const Alive& alive;
    const std::vector<std::int64_t>& parameter;
    std::size_t count;
    ColumnSums probabilityOn;  // indexed by parameter
};

std::vector<double> Solve(const std::vector<double>& l, std::size_t n, std::vector<double> x) {
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < i; ++k) {
            x[i] -= l[i * n + k] * x[k];
        }
        x[i] /= l[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k) {
            x[i] -= l[k * n + i] * x[k];
        }
        x[i] /= l[i * n + i];
    }
    return x;
}

double LargestMagnitude(const std::vector<double>& v) {
    double m = 0;
    for (const double x : v) {
        m = std::max(m, std::abs(x));
    }
    return m;
}

}  // namespace

ChoiceModelFit FitChoiceModel(const std::vector<ChoiceGroup>& groups, std::int64_t columns) {
    const auto n = static_cast<std::size_t>(columns) + 1;
    ChoiceModelFit fit;
    fit.fit.assign(n, ColumnFit::Estimated);
    fit.estimate.assign(n, 0.0);
    fit.standardError.assign(n, 0.0);
    for (const ChoiceGroup& group : groups) {
        const double total = Total(group);
        fit.tasks += total;
        fit.nullLogLikelihood -= total * std::log(static_cast<double>(group.column.size()));
    }

    Alive alive(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        alive[g].assign(groups[g].column.size(), 1);
    }
    const Compared compared = SetAsideSeparated(groups, columns, alive, fit);
    for (std::size_t i = 0; i < n; ++i) {
        if (fit.fit[i] == ColumnFit::Estimated && compared.atLast[i] == 0) {
            fit.fit[i] = compared.atFirst[i] != 0 ? ColumnFit::LeftAlone : ColumnFit::NotCompared;
        }
    }
    // Column 0 when it has an estimate; otherwise the highest column that has one.
    fit.reference = -1;
    for (std::size_t i = n; i-- > 0;) {
        if (fit.fit[i] == ColumnFit::Estimated && (i == 0 || fit.reference < 0)) {
            fit.reference = static_cast<std::int64_t>(i);
        }
    }
    if (fit.reference < 0) {
        // Every column compared with another is set aside, or none is: there is nothing to fit, and a column
        // alone in its tasks (as in sets of one alternative) says nothing about its utility.
        fit.problem = FitProblem::NothingToEstimate;
        return fit;
    }
    std::vector<std::int64_t> parameterOf(n, -1);
    std::vector<std::int64_t> columnOf;
    for (std::size_t i = 0; i < n; ++i) {
        if (fit.fit[i] == ColumnFit::Estimated && static_cast<std::int64_t>(i) != fit.reference) {
            parameterOf[i] = static_cast<std::int64_t>(columnOf.size());
            columnOf.push_back(static_cast<std::int64_t>(i));
        }
    }
    fit.fit[static_cast<std::size_t>(fit.reference)] = ColumnFit::Reference;
    const std::size_t p = columnOf.size();
    if (static_cast<std::int64_t>(p) > kMaxFittedColumns) {
        fit.problem = FitProblem::TooManyColumns;
        return fit;
    }

    Likelihood likelihood(groups, alive, parameterOf, p);
    std::vector<double> beta(n, 0.0);
    Evaluation current = likelihood.At(beta);
    while (true) {
        if (LargestMagnitude(current.gradient) < kGradientTolerance) {
            fit.converged = true;
            break;
        }
        if (fit.iterations == kMaxIterations) {
            fit.problem = FitProblem::IterationLimit;
            break;
        }
        std::vector<double> factor = current.information;
        if (!Cholesky(factor, p)) {
            fit.problem = FitProblem::Singular;
            break;
        }
        std::vector<double> step = Solve(factor, p, current.gradient);
        std::vector<double> trialBeta = beta;
        Evaluation trial;
        for (int halving = 0;; ++halving) {
            for (std::size_t k = 0; k < p; ++k) {
                trialBeta[static_cast<std::size_t>(columnOf[k])] =
                    beta[static_cast<std::size_t>(columnOf[k])] + step[k];
            }
            trial = likelihood.At(trialBeta);
            // A full step from a concave likelihood only fails to rise far from the optimum, or by rounding
            // right at it.
            if (trial.logLikelihood >= current.logLikelihood - 1e-12 * std::abs(current.logLikelihood) ||
                halving == kMaxHalvings) {
                break;
            }
            for (double& s : step) {
                s /= 2;
            }
        }
        beta = std::move(trialBeta);
        current = std::move(trial);
        ++fit.iterations;
    }
    fit.logLikelihood = current.logLikelihood;
    if (!fit.converged) {
        return fit;
    }
    std::vector<double> factor = current.information;
    if (!Cholesky(factor, p)) {
        fit.converged = false;
        fit.problem = FitProblem::Singular;
        return fit;
    }
    fit.covariance.assign(p * p, 0.0);
    for (std::size_t k = 0; k < p; ++k) {
        std::vector<double> unit(p, 0.0);
        unit[k] = 1;
        const std::vector<double> column = Solve(factor, p, std::move(unit));
        std::copy(column.begin(), column.end(), fit.covariance.begin() + static_cast<std::ptrdiff_t>(k * p));
        const auto c = static_cast<std::size_t>(columnOf[k]);
        fit.estimate[c] = beta[c];
        fit.standardError[c] = std::sqrt(column[k]);
        if (!(fit.standardError[c] <= kLargestCredibleStandardError)) {
            fit.converged = false;
            fit.problem = FitProblem::NoSettle;
        }
    }
    Symmetrize(fit.covariance, p);
    if (fit.converged) {
        fit.parameterColumns = columnOf;
        fit.probability = likelihood.Probabilities(beta);
    } else {
        fit.covariance.clear();
    }
    return fit;
}

}  // namespace tallyforge
