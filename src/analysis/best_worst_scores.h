#pragma once

// Best-worst counts per item and a conditional-logit fit of a study, both taken from exactly the tasks that
// the task file holds: the same chosen positions, the same columns, the same reference item.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/choice_model.h"
#include "convert/conversion_request.h"
#include "respondents/respondent_values.h"

namespace tallyforge {

struct Study;
class UserInteraction;

// A 95% interval.
struct Interval {
    double low = 0;
    double high = 0;
};

struct ItemScore {
    std::int32_t item = 0;
    std::string label;  // UTF-8; empty when the item has none
    // Counts of answers, or with weights the sums of the answering respondents' weights.
    double shown = 0;  // in sets with at least one answer that picks an alternative
    double best = 0;
    double worst = 0;
    std::optional<double> standardized;                   // (best - worst) / shown; none for an item never shown
    std::optional<double> sqrtBestOverWorst;              // sqrt(best / worst); none when worst is 0
    std::optional<double> sqrtBestOverWorstStandardized;  // divided by the largest of them

    ColumnFit fit = ColumnFit::NotCompared;
    // None when the item has no finite estimate or the model has none at all.
    std::optional<double> estimate;
    std::optional<double> standardError;  // none for the reference as well
    std::optional<double> zeroCentred;    // estimate minus the mean estimate of the items that have one
    std::optional<double> probabilityScale;
    std::optional<Interval> ci95;                  // estimate +- 1.96 standard errors; none for the reference
    std::optional<Interval> probabilityScaleCi95;  // by the delta method, from the full covariance
};

enum class StandardErrors {
    Model,   // from the information matrix
    Robust,  // cluster-robust by respondent (sandwich)
};

struct ScoresModel {
    double logLikelihood = 0;
    double nullLogLikelihood = 0;
    std::optional<double> rho2;  // none when the null log-likelihood is 0
    std::int64_t tasks = 0;      // tasks with a chosen alternative
    int iterations = 0;
    bool converged = false;
    FitProblem problem = FitProblem::None;
    std::optional<std::int32_t> reference;  // the item held at 0
    // K of the probability scale: the alternatives per task, averaged over the tasks of the fit.
    double alternativesPerTask = 0;
    bool weighted = false;  // the weighted log-likelihood
    StandardErrors standardErrors = StandardErrors::Model;
    // The covariance of the estimates over the items with one, the reference left out, in item order: row by
    // row, covarianceItems.size() squared values.
    std::vector<std::int32_t> covarianceItems;
    std::vector<double> covariance;
};

struct StudyFigures {
    std::int32_t respondents = 0;
    std::int32_t items = 0;  // the largest number of items of any version
    AnswerType answerType = AnswerType::BestAndWorst;
    std::int64_t tasks = 0;                  // in the task file
    std::int64_t tasksWithoutChoice = 0;     // whose choice line names no alternative
    std::int64_t answersMissing = 0;         // answers of 0
    std::int64_t answersPickingNothing = 0;  // any other answer that picks no alternative
    // Answers that pick an alternative whose item number lies outside 1..items: no row counts them.
    std::int64_t bestLeftOut = 0;
    std::int64_t worstLeftOut = 0;
};

// The longest run of item numbers, none of them shown, that still gets rows.
inline constexpr std::int64_t kLongestRowlessRun = 1000;

// The counts and fit of one segment's respondents alone.
struct SegmentScores {
    std::string segment;  // UTF-8, as the segment file names it
    std::int32_t respondents = 0;
    std::vector<ItemScore> items;
    ScoresModel model;
    std::vector<std::u16string> notes;
};

// The likelihood-ratio test that every segment shares one set of utilities.
struct SegmentTest {
    double chiSquare = 0;  // 2 (sum of the segments' log-likelihoods - the pooled one)
    std::int64_t df = 0;   // (segments - 1) free parameters
    double pValue = 1;
};

struct BestWorstScores {
    StudyFigures study;
    // Items 1..N in order, but for runs of more than kLongestRowlessRun numbers that no answered set shows,
    // which have no row (a note names them), so that a stray large item number costs nothing.
    std::vector<ItemScore> items;
    ScoresModel model;
    std::vector<std::u16string> notes;    // in words: items without an estimate, a model that failed
    std::vector<SegmentScores> segments;  // in the order of the segment file, when segments are asked for
    std::optional<SegmentTest> segmentTest;
};

// "Left out of the counts: …" when some answers pick an item outside 1..N; empty otherwise.
std::u16string AnswersLeftOutNote(const StudyFigures& figures);

struct ScoresSettings {
    // Per respondent in file order, its weight: counts become sums of weights, and the fit maximises the
    // weighted log-likelihood with standard errors clustered by respondent. Empty: every respondent 1.
    std::vector<double> weights;
    // Standard errors clustered by respondent without weights: a respondent's tasks are not independent.
    bool robust = false;
    // Each segment's counts and fit beside the whole study's, and the test that they share one set of utilities.
    const RespondentSegments* segments = nullptr;
    // Asked between the passes over the respondents and between the fits; once it answers true the work stops by
    // throwing ConversionAborted.
    std::function<bool()> cancelRequested;
};

// Counts and fit of a study read and checked as a conversion does.
BestWorstScores ComputeScores(const Study& study, AnswerType answerType, AnswerCoding answerCoding,
                              const ScoresSettings& settings = {});

// The upper tail of the chi-square distribution with df degrees of freedom at x.
double ChiSquareUpperTail(double x, double df);

// CSV, one row per respondent in file order: respondent,version, then best minus worst per item, i1 ... iN.
std::string PerRespondentCounts(const Study& study, AnswerType answerType, AnswerCoding answerCoding);

// A whole job: reads the study as a conversion does and computes its scores; nothing when the user has been
// told, exactly as a conversion tells, why the study cannot be read.
std::optional<BestWorstScores> ScoreStudy(UserInteraction& ui, const ConversionRequest& request);

}  // namespace tallyforge
