#pragma once

// Individual utilities by hierarchical Bayes: a multinomial logit per respondent over the tasks coded as the
// task file codes them (a best task's alternative has its item's utility, a worst task's the negative, the
// last item is the reference at 0), with the respondents' utilities drawn from one normal population:
//
//   beta_i ~ N(mu, Sigma),  mu | Sigma ~ N(0, Sigma / a),  Sigma ~ inverse Wishart(nu, V)
//
// sampled by Gibbs steps for mu and Sigma and a random-walk Metropolis step for each beta_i. Each respondent
// draws from a random stream of its own, derived from the seed and its position in the file, and the
// population's sums are added in a fixed order, so the result does not depend on the number of threads.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/conversion_request.h"
#include "convert/study.h"

namespace tallyforge {

// Where the sampler is, for a progress display.
struct HbProgress {
    std::int64_t iteration = 0;  // done, burn-in included
    std::int64_t total = 0;
    double acceptance = 0;  // over the last progress interval
    double rlh = 0;         // the mean RLH of the respondents with a choice, at the current draws
};

struct HbSettings {
    std::int64_t burnIn = 10000;
    std::int64_t iterations = 10000;  // kept after the burn-in
    std::uint64_t seed = 1;
    int threads = 1;
    // The fewest respondents a thread takes: fewer threads than asked run a small study, since the threads
    // wait for each other twice per iteration.
    std::int64_t respondentsPerThread = 1000;
    double priorDf = 3;        // nu = free items + priorDf
    double priorVariance = 1;  // V = nu * priorVariance * I
    double priorMeanPrecision = 0.01;
    // Called on the calling thread about every progressEvery iterations.
    std::function<void(const HbProgress&)> progress;
    std::int64_t progressEvery = 100;
    // Called on the calling thread after every drawsEvery-th kept iteration, with the iteration (from 1 among
    // the kept ones) and every respondent's current utilities, zero-centred, items() values each.
    std::function<void(std::int64_t, std::span<const double>)> draws;
    std::int64_t drawsEvery = 10;
    // Asked on the calling thread before each iteration; once it answers true the sampler stops, its threads
    // ended, and throws ConversionAborted.
    std::function<bool()> cancelRequested;
};

struct HbRespondent {
    std::int32_t number = 0;
    std::int32_t version = 0;  // the version's number
    std::int32_t tasks = 0;    // with a choice
    std::optional<double> rlh;
    std::vector<double> utilities;  // posterior means, zero-centred, per item
    std::vector<double> probabilityScale;
};

struct HbResult {
    std::int32_t items = 0;  // N; the last is the reference
    double alternativesPerTask = 0;
    std::vector<HbRespondent> respondents;
    std::int64_t respondentsWithoutChoice = 0;
    // The posterior mean of mu, zero-centred, per item, and of Sigma over the N - 1 free items (the reference
    // coding, row by row).
    std::vector<double> populationMean;
    std::vector<double> populationCovariance;
    double acceptanceRate = 0;  // over the kept iterations
    double meanRlh = 0;         // at the respondents' posterior means
    // Split R-hat of each free item's population mean over the kept iterations (NaN with fewer than 4 kept
    // iterations), and its largest value.
    std::vector<double> rhat;
    std::optional<double> largestRhat;
    bool convergenceDoubtful = false;
    // Per iteration, burn-in included, thinned to at most kHbTracePoints: the mean RLH at the current draws
    // and the population mean (zero-centred, items per point).
    std::vector<std::int64_t> traceIteration;
    std::vector<double> rlhTrace;
    std::vector<double> meanTrace;
};

// Split R-hat above this makes the convergence doubtful.
inline constexpr double kHbRhatLimit = 1.1;
inline constexpr std::int64_t kHbTracePoints = 500;
// The largest number of items the sampler takes: its dense steps cost the square of the items per respondent.
inline constexpr std::int32_t kHbMaxItems = 500;

// The threads that the command line and the desktop programs sample on by default: all cores.
int HbDefaultThreads();

// Samples the study. Throws a DescribedError for a study it cannot model: fewer than two items, or more than
// kHbMaxItems.
HbResult SampleHierarchicalBayes(const Study& study, AnswerType answerType, AnswerCoding answerCoding,
                                 const HbSettings& settings);

}  // namespace tallyforge
