#pragma once

// Best-worst counts per item and a conditional-logit fit of a study, both taken from exactly the tasks that
// the task file holds: the same chosen positions, the same columns, the same reference item.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/choice_model.h"
#include "convert/conversion_request.h"

namespace tallyforge {

struct Study;
class UserInteraction;

struct ItemScore {
    std::int32_t item = 0;
    std::int64_t shown = 0;  // in sets with at least one answer that picks an alternative
    std::int64_t best = 0;
    std::int64_t worst = 0;
    std::optional<double> standardized;  // (best - worst) / shown; none for an item never shown

    ColumnFit fit = ColumnFit::NotCompared;
    // None when the item has no finite estimate or the model has none at all.
    std::optional<double> estimate;
    std::optional<double> standardError;  // none for the reference as well
    std::optional<double> zeroCentred;    // estimate minus the mean estimate of the items that have one
    std::optional<double> probabilityScale;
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
};

struct StudyFigures {
    std::int32_t respondents = 0;
    std::int32_t items = 0;  // the largest number of items of any version
    AnswerType answerType = AnswerType::BestAndWorst;
    std::int64_t tasks = 0;                  // in the task file
    std::int64_t tasksWithoutChoice = 0;     // whose choice line names no alternative
    std::int64_t answersMissing = 0;         // answers of 0
    std::int64_t answersPickingNothing = 0;  // any other answer that picks no alternative
};

struct BestWorstScores {
    StudyFigures study;
    std::vector<ItemScore> items;  // items 1..N in order
    ScoresModel model;
    std::vector<std::u16string> notes;  // in words: items without an estimate, a model that failed
};

// Counts and fit of a study read and checked as a conversion does.
BestWorstScores ComputeScores(const Study& study, AnswerType answerType, AnswerCoding answerCoding);

// A whole job: reads the study as a conversion does and computes its scores; nothing when the user has been
// told, exactly as a conversion tells, why the study cannot be read.
std::optional<BestWorstScores> ScoreStudy(UserInteraction& ui, const ConversionRequest& request);

}  // namespace tallyforge
