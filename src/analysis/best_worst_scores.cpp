#include "analysis/best_worst_scores.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

// The columns of the fit: 0 (the reference coding) and the columns of the items shown, in increasing order, so
// that the fit's size follows the items shown and not the largest item number. Every alternative of a task with
// a choice is one of them: an item shown, in its own column or coded like the reference, or any other number,
// coded like the reference.
class FitColumns {
public:
    // The items shown in increasing order.
    FitColumns(const std::vector<std::int32_t>& shown, std::int32_t items) : column{0}, itemCount(items) {
        for (const std::int32_t item : shown) {
            if (item < itemCount) {
                column.push_back(item);
            }
        }
    }
    std::int64_t Count() const { return static_cast<std::int64_t>(column.size()); }
    // The fit's column of a task file column; -1 when no task shows it.
    std::int64_t Of(std::int64_t taskFileColumn) const {
        if (taskFileColumn >= 0 && taskFileColumn < Count() &&
            column[static_cast<std::size_t>(taskFileColumn)] == taskFileColumn) {
            return taskFileColumn;  // every item below it shown
        }
        const auto at = std::lower_bound(column.begin(), column.end(), taskFileColumn);
        return at != column.end() && *at == taskFileColumn ? at - column.begin() : -1;
    }
    std::int64_t OfItem(std::int32_t item) const { return Of(item == itemCount ? 0 : std::int64_t{item}); }
    std::int32_t ItemOf(std::int64_t fitColumn) const {
        const std::int64_t c = column[static_cast<std::size_t>(fitColumn)];
        return c == 0 ? itemCount : static_cast<std::int32_t>(c);
    }

private:
    std::vector<std::int64_t> column;
    std::int32_t itemCount;
};

std::u16string Reason(const Separation& separation, bool below, const std::u16string& setAsideBefore) {
    const std::u16string_view phrase =
        below
            ? (separation.inBest ? (separation.inWorst ? messages::kItemNeverBestAlwaysWorst : messages::kItemNeverBest)
                                 : messages::kItemAlwaysWorst)
            : (separation.inBest
                   ? (separation.inWorst ? messages::kItemAlwaysBestNeverWorst : messages::kItemAlwaysBest)
                   : messages::kItemNeverWorst);
    // A column of a later round is separated only in what the earlier rounds left, never in all its tasks.
    const std::u16string_view scope = separation.everyTask      ? u""
                                      : !setAsideBefore.empty() ? messages::kInTasksLeft
                                                                : messages::kInTasksBesideAnother;
    return FormatText(phrase, {std::u16string(scope)});
}

void DescribeItemsWithoutEstimate(const ChoiceModelFit& fit, const FitColumns& columns,
                                  const std::vector<ItemScore>& items, std::vector<std::u16string>& notes) {
    std::vector<std::int32_t> setAside;
    for (std::vector<Separation> round : fit.separated) {
        // In item order: the reference coding, column 0, is the last item.
        std::sort(round.begin(), round.end(), [&](const Separation& a, const Separation& b) {
            return columns.ItemOf(a.column) < columns.ItemOf(b.column);
        });
        const std::u16string before =
            setAside.empty() ? u"" : FormatText(messages::kOnceSetAside, {ItemList(setAside)});
        for (const Separation& separation : round) {
            const bool below = fit.fit[static_cast<std::size_t>(separation.column)] == ColumnFit::BelowAll;
            notes.push_back(FormatText(
                messages::kItemNoFiniteEstimate,
                {std::int64_t{columns.ItemOf(separation.column)}, before, Reason(separation, below, before)}));
        }
        for (const Separation& separation : round) {
            setAside.push_back(columns.ItemOf(separation.column));
        }
        std::sort(setAside.begin(), setAside.end());
    }
    for (const ItemScore& item : items) {
        if (item.fit == ColumnFit::NotCompared) {
            notes.push_back(FormatText(item.shown == 0 ? messages::kItemNeverShown : messages::kItemNeverCompared,
                                       {std::int64_t{item.item}}));
        } else if (item.fit == ColumnFit::LeftAlone) {
            notes.push_back(FormatText(messages::kItemLeftAlone, {std::int64_t{item.item}, ItemList(setAside)}));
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
        case FitProblem::NothingToEstimate:
            return std::u16string(messages::kModelNothingToEstimate);
    }
    return {};
}

// The items 1..N that some answered set shows, in order, each once. Numbers up to a bound that follows the
// size of the design are marked in a flag each; the few above it, a stray large number, are sorted.
std::vector<std::int32_t> ShownItems(const Design& design, const Tally& tally, std::int32_t itemCount) {
    std::int64_t cells = 0;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        if (tally.Answered(v)) {
            const DesignVersion& version = design.VersionAt(v);
            cells += std::int64_t{version.GetNumSets()} * std::max(version.GetItemsPerSet(), 0);
        }
    }
    const std::int64_t flagged = std::min<std::int64_t>(itemCount, 8 * cells + 64);
    std::vector<char> flag(static_cast<std::size_t>(flagged) + 1, 0);
    std::vector<std::int32_t> above;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        if (!tally.Answered(v)) {
            continue;
        }
        const DesignVersion& version = design.VersionAt(v);
        for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
            if (tally.SetCounts(v, i)[0] == 0) {
                continue;
            }
            const DesignSet& set = version.GetSet(i);
            for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
                const std::int32_t item = set.ItemAt(j);
                if (item >= 1 && item <= flagged) {
                    flag[static_cast<std::size_t>(item)] = 1;
                } else if (item > flagged && item <= itemCount) {
                    above.push_back(item);
                }
            }
        }
    }
    std::vector<std::int32_t> shown;
    for (std::int64_t item = 1; item <= flagged; ++item) {
        if (flag[static_cast<std::size_t>(item)] != 0) {
            shown.push_back(static_cast<std::int32_t>(item));
        }
    }
    std::sort(above.begin(), above.end());
    std::unique_copy(above.begin(), above.end(), std::back_inserter(shown));
    return shown;
}

// The rows of items 1..N: every item shown, and every other but those in runs longer than kLongestRowlessRun,
// which are named in the notes.
std::vector<ItemScore> ItemRows(const std::vector<std::int32_t>& shown, std::int32_t itemCount,
                                std::vector<std::u16string>& notes) {
    const auto runs = [&](const auto& onRun) {
        std::int64_t next = 1;
        for (const std::int32_t item : shown) {
            onRun(next, std::int64_t{item} - 1);
            next = std::int64_t{item} + 1;
        }
        onRun(next, std::int64_t{itemCount});
    };
    std::uint64_t rows = shown.size();
    runs([&](std::int64_t from, std::int64_t to) {
        rows += to - from + 1 <= kLongestRowlessRun
                    ? static_cast<std::uint64_t>(std::max<std::int64_t>(to - from + 1, 0))
                    : 0;
    });
    RequireStorage(rows, kBytesPerItem);
    std::vector<ItemScore> items;
    items.reserve(static_cast<std::size_t>(rows));
    const auto add = [&](std::int64_t item) { items.emplace_back().item = static_cast<std::int32_t>(item); };
    std::size_t s = 0;
    runs([&](std::int64_t from, std::int64_t to) {
        if (to - from + 1 > kLongestRowlessRun) {
            notes.push_back(FormatText(messages::kItemsNeverShownNoRows, {from, to}));
        } else {
            for (std::int64_t item = from; item <= to; ++item) {
                add(item);
            }
        }
        if (s < shown.size()) {
            add(shown[s++]);
        }
    });
    return items;
}

// The row of an item, or none.
ItemScore* RowOf(std::vector<ItemScore>& items, std::int32_t item) {
    if (item >= 1 && static_cast<std::size_t>(item) <= items.size() &&
        items[static_cast<std::size_t>(item - 1)].item == item) {
        return &items[static_cast<std::size_t>(item - 1)];  // no run without rows below it
    }
    const auto at = std::lower_bound(items.begin(), items.end(), item,
                                     [](const ItemScore& row, std::int32_t number) { return row.item < number; });
    return at != items.end() && at->item == item ? &*at : nullptr;
}

// Each item's counts, the answers that no row counts, and the fit's choice groups (in task file columns) with
// their alternatives times tasks, from the tally.
void CountAndGroup(const Design& design, const Tally& tally, int tasksPerSet, std::vector<ItemScore>& items,
                   StudyFigures& figures, std::vector<ChoiceGroup>& groups, double& alternativesTimesTasks) {
    // Per row, the last set that counted it as shown, so that an item twice in a set counts one set.
    std::vector<std::int64_t> shownIn(items.size(), -1);
    std::int64_t setNumber = 0;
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
            ++setNumber;
            for (std::int32_t j = 0; j < alternatives; ++j) {
                const std::int32_t item = set.ItemAt(j);
                const std::int32_t best = slots[1 + j];
                const std::int32_t worst = tasksPerSet == 2 ? slots[1 + alternatives + j] : 0;
                if (ItemScore* score = RowOf(items, item)) {
                    score->best += best;
                    score->worst += worst;
                    std::int64_t& last = shownIn[static_cast<std::size_t>(score - items.data())];
                    if (last != setNumber) {
                        last = setNumber;
                        score->shown += slots[0];
                    }
                } else {
                    figures.bestLeftOut += best;
                    figures.worstLeftOut += worst;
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

// The groups in the fit's columns.
void ToFitColumns(std::vector<ChoiceGroup>& groups, const FitColumns& columns) {
    for (ChoiceGroup& group : groups) {
        for (std::int64_t& column : group.column) {
            column = columns.Of(column);
        }
    }
}

ScoresModel ModelOf(const ChoiceModelFit& fit, const FitColumns& columns, double alternativesTimesTasks) {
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
        model.reference = columns.ItemOf(fit.reference);
    }
    return model;
}

// Each item's standardized count, its estimate and the scales made from the estimates.
void ScoreItems(const ChoiceModelFit& fit, const FitColumns& columns, double alternativesPerTask,
                std::vector<ItemScore>& items) {
    double sum = 0;
    int finite = 0;
    for (ItemScore& score : items) {
        if (score.shown > 0) {
            score.standardized = static_cast<double>(score.best - score.worst) / static_cast<double>(score.shown);
        }
        const std::int64_t column = columns.OfItem(score.item);
        if (column < 0) {
            score.fit = ColumnFit::NotCompared;
            continue;
        }
        const auto c = static_cast<std::size_t>(column);
        score.fit = fit.fit[c];
        if (fit.converged && (score.fit == ColumnFit::Estimated || score.fit == ColumnFit::Reference)) {
            score.estimate = fit.estimate[c];
            if (score.fit == ColumnFit::Estimated) {
                score.standardError = fit.standardError[c];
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

// "2 best answers and 1 worst answer".
std::u16string AnswerCounts(std::int64_t best, std::int64_t worst) {
    std::u16string text;
    const auto add = [&](std::int64_t n, std::u16string_view one, std::u16string_view many) {
        if (n != 0) {
            text += (text.empty() ? u"" : u" and ") + FormatText(n == 1 ? one : many, {n});
        }
    };
    add(best, messages::kOneBestAnswer, messages::kBestAnswers);
    add(worst, messages::kOneWorstAnswer, messages::kWorstAnswers);
    return text;
}

}  // namespace

std::u16string AnswersLeftOutNote(const StudyFigures& figures) {
    if (figures.bestLeftOut == 0 && figures.worstLeftOut == 0) {
        return {};
    }
    return FormatText(messages::kAnswersLeftOut, {AnswerCounts(figures.bestLeftOut, figures.worstLeftOut),
                                                  std::int64_t{std::max(figures.items, 0)}});
}

BestWorstScores ComputeScores(const Study& study, AnswerType answerType, AnswerCoding answerCoding) {
    const TaskCoding coding(study.design, answerType, answerCoding);
    BestWorstScores scores;
    StudyFigures& figures = scores.study;
    figures.respondents = study.respondents.GetCount();
    figures.answerType = answerType;
    figures.items = LargestItemCount(study.design);
    const Tally tally = TallyTasks(study, coding, figures);

    const std::int32_t items = std::max(figures.items, 0);
    std::vector<std::u16string> rowless;
    const std::vector<std::int32_t> shown = ShownItems(study.design, tally, items);
    scores.items = ItemRows(shown, items, rowless);
    std::vector<ChoiceGroup> groups;
    double alternativesTimesTasks = 0;
    CountAndGroup(study.design, tally, coding.GetTasksPerSet(), scores.items, figures, groups, alternativesTimesTasks);
    const FitColumns columns(shown, items);
    ToFitColumns(groups, columns);

    const ChoiceModelFit fit = FitChoiceModel(groups, columns.Count() - 1);
    scores.model = ModelOf(fit, columns, alternativesTimesTasks);
    ScoreItems(fit, columns, scores.model.alternativesPerTask, scores.items);
    if (std::u16string leftOut = AnswersLeftOutNote(figures); !leftOut.empty()) {
        scores.notes.push_back(std::move(leftOut));
    }
    scores.notes.insert(scores.notes.end(), rowless.begin(), rowless.end());
    DescribeItemsWithoutEstimate(fit, columns, scores.items, scores.notes);
    if (fit.problem != FitProblem::None && !(fit.problem == FitProblem::NothingToEstimate && fit.tasks == 0)) {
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
