#include "analysis/best_worst_scores.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/failure.h"
#include "base/messages.h"
#include "convert/conversion_job.h"
#include "convert/task_coding.h"
#include "design/design.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// What one item costs: its row of the table, its columns in the fit and its scratch space.
constexpr std::uint64_t kBytesPerItem = 256;

// Per version that respondents answered, per set: how many answered the set at all, then per task of the set
// how many chose each position. Everything the counts and the fit need, without keeping a single task.
class Tally {
public:
    Tally(const Design& studyDesign, int perSet)
        : design(studyDesign),
          tasksPerSet(perSet),
          start(static_cast<std::size_t>(studyDesign.GetVersionCount()), -1) {}

    // The slots of a set: the respondents who answered it, then per task one count per position.
    std::int32_t* SetCounts(std::int32_t versionIndex, std::int32_t setIndex) {
        auto& first = start[static_cast<std::size_t>(versionIndex)];
        const DesignVersion& version = design.VersionAt(versionIndex);
        if (first < 0) {
            first = static_cast<std::int64_t>(counts.size());
            RequireStorage(
                static_cast<std::uint64_t>(version.GetNumSets()) * static_cast<std::uint64_t>(SetSlots(version)),
                sizeof(std::int32_t), counts.size() * sizeof(std::int32_t));
            counts.resize(counts.size() + static_cast<std::size_t>(version.GetNumSets()) * SetSlots(version), 0);
        }
        return counts.data() + first + std::int64_t{setIndex} * static_cast<std::int64_t>(SetSlots(version));
    }
    const std::int32_t* SetCounts(std::int32_t versionIndex, std::int32_t setIndex) const {
        return counts.data() + start[static_cast<std::size_t>(versionIndex)] +
               std::int64_t{setIndex} * static_cast<std::int64_t>(SetSlots(design.VersionAt(versionIndex)));
    }
    bool Answered(std::int32_t versionIndex) const { return start[static_cast<std::size_t>(versionIndex)] >= 0; }

private:
    std::size_t SetSlots(const DesignVersion& version) const {
        return 1 +
               static_cast<std::size_t>(tasksPerSet) * static_cast<std::size_t>(std::max(version.GetItemsPerSet(), 0));
    }

    const Design& design;
    int tasksPerSet;
    std::vector<std::int64_t> start;  // per version, its first slot, or -1
    std::vector<std::int32_t> counts;
};

// Walks the study's tasks into the tally and the study's figures.
Tally TallyTasks(const Study& study, const TaskCoding& coding, StudyFigures& figures) {
    Tally tally(study.design, coding.GetTasksPerSet());
    const int lastOfSet = coding.GetTasksPerSet() - 1;
    std::int32_t* slots = nullptr;
    bool answered = false;
    ForEachTask(study, coding, [&](const CodedTask& task) {
        if (task.kind == TaskKind::Best) {
            slots = tally.SetCounts(task.respondent->versionIndex, task.set);
            answered = false;
        }
        ++figures.tasks;
        if (const std::int32_t chosen = task.Chosen(); chosen != 0) {
            const int k = task.kind == TaskKind::Best ? 0 : 1;
            ++slots[1 + std::int64_t{k} * task.Alternatives() + chosen - 1];
            answered = true;
        } else {
            ++figures.tasksWithoutChoice;
            ++(task.answer == 0 ? figures.answersMissing : figures.answersPickingNothing);
        }
        if ((task.kind == TaskKind::Best ? 0 : 1) == lastOfSet) {
            slots[0] += answered ? 1 : 0;
        }
    });
    return tally;
}

// "item 3" or "items 3, 4 and 7".
std::u16string ItemList(const std::vector<std::int32_t>& items) {
    std::u16string text = items.size() == 1 ? u"item " : u"items ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) {
            text += i + 1 == items.size() ? u" and " : u", ";
        }
        text += FormatText(u"%d", {std::int64_t{items[i]}});
    }
    return text;
}

void DescribeItemsWithoutEstimate(const ChoiceModelFit& fit, const std::vector<ItemScore>& items, AnswerType answerType,
                                  std::int32_t itemOfColumn0, std::vector<std::u16string>& notes) {
    const auto itemOf = [&](std::int64_t column) {
        return column == 0 ? itemOfColumn0 : static_cast<std::int32_t>(column);
    };
    const bool bestOnly = answerType == AnswerType::BestOnly;
    std::vector<std::int32_t> setAside;
    for (const std::vector<std::int64_t>& round : fit.separated) {
        const std::u16string after = setAside.empty() ? u"" : FormatText(messages::kOnceSetAside, {ItemList(setAside)});
        for (const std::int64_t column : round) {
            const bool below = fit.fit[static_cast<std::size_t>(column)] == ColumnFit::BelowAll;
            const std::u16string_view why =
                below ? (bestOnly ? messages::kItemNeverBest : messages::kItemNeverBestAlwaysWorst)
                      : (bestOnly ? messages::kItemAlwaysBest : messages::kItemAlwaysBestNeverWorst);
            notes.push_back(FormatText(why, {std::int64_t{itemOf(column)}, after}));
        }
        for (const std::int64_t column : round) {
            setAside.push_back(itemOf(column));
        }
    }
    for (const ItemScore& item : items) {
        if (item.fit == ColumnFit::NotCompared) {
            notes.push_back(FormatText(item.shown == 0 ? messages::kItemNeverShown : messages::kItemNeverCompared,
                                       {std::int64_t{item.item}}));
        }
    }
}

std::u16string ProblemNote(FitProblem problem) {
    switch (problem) {
        case FitProblem::None:
            break;
        case FitProblem::TooManyColumns:
            return FormatText(messages::kModelTooManyItems, {kMaxFittedColumns});
        case FitProblem::Singular:
            return std::u16string(messages::kModelSingular);
        case FitProblem::NoSettle:
            return std::u16string(messages::kModelNoSettle);
        case FitProblem::IterationLimit:
            return std::u16string(messages::kModelIterationLimit);
    }
    return {};
}

// Each item's counts, and the fit's choice groups with their alternatives times tasks, from the tally.
void CountAndGroup(const Design& design, const Tally& tally, int tasksPerSet, std::vector<ItemScore>& items,
                   std::vector<ChoiceGroup>& groups, double& alternativesTimesTasks) {
    const auto itemCount = static_cast<std::int32_t>(items.size());
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        if (!tally.Answered(v)) {
            continue;
        }
        const DesignVersion& version = design.VersionAt(v);
        const std::int32_t alternatives = version.GetItemsPerSet();
        const std::int64_t columns = ItemColumns(version);
        for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
            const DesignSet& set = version.GetSet(i);
            const std::int32_t* slots = tally.SetCounts(v, i);
            for (std::int32_t j = 0; j < alternatives; ++j) {
                const std::int32_t item = set.ItemAt(j);
                if (item >= 1 && item <= itemCount) {
                    ItemScore& score = items[static_cast<std::size_t>(item - 1)];
                    score.shown += slots[0];
                    score.best += slots[1 + j];
                    score.worst += tasksPerSet == 2 ? slots[1 + alternatives + j] : 0;
                }
            }
            for (int task = 0; task < tasksPerSet; ++task) {
                ChoiceGroup group;
                group.sign = task == 0 ? 1 : -1;
                std::int64_t total = 0;
                for (std::int32_t j = 0; j < alternatives; ++j) {
                    group.column.push_back(ItemColumn(set.ItemAt(j), columns));
                    group.chosen.push_back(slots[1 + std::int64_t{task} * alternatives + j]);
                    total += group.chosen.back();
                }
                if (total > 0) {
                    alternativesTimesTasks += static_cast<double>(total) * alternatives;
                    groups.push_back(std::move(group));
                }
            }
        }
    }
}

ScoresModel ModelOf(const ChoiceModelFit& fit, std::int32_t items, double alternativesTimesTasks) {
    ScoresModel model;
    model.logLikelihood = fit.logLikelihood;
    model.nullLogLikelihood = fit.nullLogLikelihood;
    if (fit.nullLogLikelihood != 0 && fit.converged) {
        model.rho2 = 1 - fit.logLikelihood / fit.nullLogLikelihood;
    }
    model.tasks = fit.tasks;
    model.iterations = fit.iterations;
    model.converged = fit.converged;
    model.problem = fit.problem;
    model.alternativesPerTask = fit.tasks > 0 ? alternativesTimesTasks / static_cast<double>(fit.tasks) : 0;
    if (fit.reference >= 0) {
        model.reference = fit.reference == 0 ? items : static_cast<std::int32_t>(fit.reference);
    }
    return model;
}

// Each item's standardized count, its estimate and the scales made from the estimates.
void ScoreItems(const ChoiceModelFit& fit, double alternativesPerTask, std::vector<ItemScore>& items) {
    const auto itemCount = static_cast<std::int32_t>(items.size());
    const auto columnOf = [&](std::int32_t item) { return item == itemCount ? 0 : std::int64_t{item}; };
    double sum = 0;
    int finite = 0;
    for (ItemScore& score : items) {
        if (score.shown > 0) {
            score.standardized = static_cast<double>(score.best - score.worst) / static_cast<double>(score.shown);
        }
        const auto column = static_cast<std::size_t>(columnOf(score.item));
        score.fit = fit.fit[column];
        if (fit.converged && (score.fit == ColumnFit::Estimated || score.fit == ColumnFit::Reference)) {
            score.estimate = fit.estimate[column];
            if (score.fit == ColumnFit::Estimated) {
                score.standardError = fit.standardError[column];
            }
            sum += *score.estimate;
            ++finite;
        }
    }
    double scaleSum = 0;
    for (ItemScore& score : items) {
        if (score.estimate) {
            score.zeroCentred = *score.estimate - sum / finite;
            const double e = std::exp(*score.zeroCentred);
            score.probabilityScale = e / (e + alternativesPerTask - 1);
            scaleSum += *score.probabilityScale;
        }
    }
    for (ItemScore& score : items) {
        if (score.probabilityScale) {
            *score.probabilityScale *= 100 / scaleSum;
        }
    }
}

}  // namespace

BestWorstScores ComputeScores(const Study& study, AnswerType answerType, AnswerCoding answerCoding) {
    const TaskCoding coding(study.design, answerType, answerCoding);
    BestWorstScores scores;
    StudyFigures& figures = scores.study;
    figures.respondents = study.respondents.GetCount();
    figures.answerType = answerType;
    figures.items = LargestItemCount(study.design);
    const Tally tally = TallyTasks(study, coding, figures);

    const std::int32_t items = std::max(figures.items, 0);
    // A design may claim millions of items it never shows; the table and the fit hold a few hundred bytes
    // for each, which the storage budget bounds as it bounds the design.
    RequireStorage(static_cast<std::uint64_t>(items), kBytesPerItem);
    scores.items.resize(static_cast<std::size_t>(items));
    for (std::int32_t n = 0; n < items; ++n) {
        scores.items[static_cast<std::size_t>(n)].item = n + 1;
    }
    std::vector<ChoiceGroup> groups;
    double alternativesTimesTasks = 0;
    CountAndGroup(study.design, tally, coding.GetTasksPerSet(), scores.items, groups, alternativesTimesTasks);

    const ChoiceModelFit fit = FitChoiceModel(groups, std::max(items - 1, 0));
    scores.model = ModelOf(fit, items, alternativesTimesTasks);
    ScoreItems(fit, scores.model.alternativesPerTask, scores.items);
    DescribeItemsWithoutEstimate(fit, scores.items, answerType, items, scores.notes);
    if (fit.problem != FitProblem::None) {
        scores.notes.push_back(ProblemNote(fit.problem));
    }
    return scores;
}

std::optional<BestWorstScores> ScoreStudy(UserInteraction& ui, const ConversionRequest& request) {
    return RunJob(ui, [&] {
        const Study study = ReadAndCheckStudy(ui, request);
        return ComputeScores(study, request.answerType, request.answerCoding);
    });
}

}  // namespace tallyforge
