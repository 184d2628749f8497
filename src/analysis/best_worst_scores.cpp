/*
 * Turns a study's best and worst answers into item scores: weighted counts, a choice model fit,
 * scales with 95% intervals, and notes on what has no estimate. One walk over the answers fills a
 * tally per version and set, from which the rows, the counts and the fit's choice groups are
 * built; the robust covariance walks the answers again. Items are numbered 1..N, but the fit uses
 * compact columns in which column 0 stands for item N, so results pass through FitColumns on their
 * way back. Segments repeat the whole computation with the other respondents at weight 0.
 */
#include "analysis/best_worst_scores.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "analysis/dense_matrix.h"
#include "analysis/labelled_scores.h"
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
// how many chose each position, each respondent counting its weight. Everything the counts and the fit need,
// without keeping a single task.
class Tally {
public:
    // Versions start at -1, without slots, so a version nobody answered costs one number. The
    // design is held by reference and must outlive the tally.
    Tally(const Design& studyDesign, int perSet)
        : design(studyDesign),
          tasksPerSet(perSet),
          start(static_cast<std::size_t>(studyDesign.GetVersionCount()), -1) {}

    // The slots of a set: the respondents who answered it, then per task one count per position.
    double* SetCounts(std::int32_t versionIndex, std::int32_t setIndex) {
        auto& first = start[static_cast<std::size_t>(versionIndex)];
        const DesignVersion& version = design.VersionAt(versionIndex);
        if (first < 0) {
            first = static_cast<std::int64_t>(counts.size());
            // The storage is asked for before the resize, counting what the tally already holds
            // along with the new block.
            RequireStorage(
                static_cast<std::uint64_t>(version.GetNumSets()) * static_cast<std::uint64_t>(SetSlots(version)),
                sizeof(double), counts.size() * sizeof(double));
            // Growing may move the whole array, so a pointer from an earlier call must not be kept
            // across a call that can reach a new version.
            counts.resize(counts.size() + static_cast<std::size_t>(version.GetNumSets()) * SetSlots(version), 0);
        }
        // With two tasks per set and 4 items a set takes 1 + 2 * 4 = 9 slots, so the set at index
        // 3 begins 27 slots after the version's first.
        return counts.data() + first + std::int64_t{setIndex} * static_cast<std::int64_t>(SetSlots(version));
    }
    // Does not allocate. The version must pass Answered first, since a start of -1 would point
    // before its slots.
    const double* SetCounts(std::int32_t versionIndex, std::int32_t setIndex) const {
        return counts.data() + start[static_cast<std::size_t>(versionIndex)] +
               std::int64_t{setIndex} * static_cast<std::int64_t>(SetSlots(design.VersionAt(versionIndex)));
    }
    // True once a respondent with a weight has reached a task of the version, even if nothing was
    // chosen there; slot 0 of each set tells whether the set got a choice.
    bool Answered(std::int32_t versionIndex) const { return start[static_cast<std::size_t>(versionIndex)] >= 0; }

private:
    // Slot 0 counts the respondents, the next A slots the best choices by position, and with two
    // tasks the A after those the worst choices. A negative item count is taken as 0, because the
    // cast would make it enormous.
    std::size_t SetSlots(const DesignVersion& version) const {
        return 1 +
               static_cast<std::size_t>(tasksPerSet) * static_cast<std::size_t>(std::max(version.GetItemsPerSet(), 0));
    }

    const Design& design;
    int tasksPerSet;
    std::vector<std::int64_t> start;  // per version, its first slot, or -1
    std::vector<double> counts;
};

// The weight of the respondent at a position: 1 each without weights, 0 for one left out.
double WeightOf(const std::vector<double>& weights, std::int32_t position) {
    return weights.empty() ? 1.0 : weights[static_cast<std::size_t>(position)];
}

// Walks the tasks of the respondents with a weight into the tally and the study's figures.
Tally TallyTasks(const Study& study, const TaskCoding& coding, const std::vector<double>& weights,
                 StudyFigures& figures) {
    Tally tally(study.design, coding.GetTasksPerSet());
    const int lastOfSet = coding.GetTasksPerSet() - 1;
    // These two carry over from the best task of a set to its worst task, so the walk has to visit
    // the best task first.
    double* slots = nullptr;
    bool answered = false;
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) {
        const double weight = WeightOf(weights, respondent.index);
        // Leaving here, before anything is counted, keeps a respondent of weight 0 out of the
        // figures as well as the tally. The segments depend on this.
        if (weight == 0) {
            return;
        }
        ++figures.respondents;
        coding.ForEachTask(respondent, [&](const CodedTask& task) {
            if (task.kind == TaskKind::Best) {
                // The pointer is fetched anew for each set, which keeps it valid when a new
                // version makes the tally grow.
                slots = tally.SetCounts(task.respondent->versionIndex, task.set);
                answered = false;
            }
            ++figures.tasks;
            if (const std::int32_t chosen = task.Chosen(); chosen != 0) {
                const int k = task.kind == TaskKind::Best ? 0 : 1;
                // The choice counts from 1. With 4 alternatives, position 3 chosen as worst lands
                // in slot 1 + 4 + 3 - 1 = 7, which matches the layout in SetSlots.
                slots[1 + std::int64_t{k} * task.Alternatives() + chosen - 1] += weight;
                answered = true;
                // No row counts an item outside 1..N.
                if (const std::int32_t item = task.items->ItemAt(chosen - 1); item < 1 || item > figures.items) {
                    // The choice stays in the slots and so still reaches the fit, where such a
                    // number is coded like the reference; this count feeds AnswersLeftOutNote.
                    ++(k == 0 ? figures.bestLeftOut : figures.worstLeftOut);
                }
            } else {
                ++figures.tasksWithoutChoice;
                ++(task.answer == 0 ? figures.answersMissing : figures.answersPickingNothing);
            }
            // The respondent is added once per set, after the set's last task, if either task had
            // a choice. Adding it at each choice would count a set with both answers twice.
            if ((task.kind == TaskKind::Best ? 0 : 1) == lastOfSet) {
                slots[0] += answered ? weight : 0;
            }
        });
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
        // Item N is left out because column 0 stands for it. Items 2, 5 and 7 shown with N = 7
        // give the columns 0, 2, 5, so item 5 is fit column 2 and item 7 is column 0. The order
        // must be increasing for the binary search in Of.
        for (const std::int32_t item : shown) {
            if (item < itemCount) {
                column.push_back(item);
            }
        }
    }
    std::int64_t Count() const { return static_cast<std::int64_t>(column.size()); }
    // The fit's column of a task file column; -1 when no task shows it.
    std::int64_t Of(std::int64_t taskFileColumn) const {
        // Without a gap below it, a column sits at its own index and needs no search. With the
        // columns 0, 1, 2, 5, column 2 is found here, column 5 is searched for and found at 3, and
        // column 3 gives -1.
        if (taskFileColumn >= 0 && taskFileColumn < Count() &&
            column[static_cast<std::size_t>(taskFileColumn)] == taskFileColumn) {
            return taskFileColumn;  // every item below it shown
        }
        const auto at = std::lower_bound(column.begin(), column.end(), taskFileColumn);
        return at != column.end() && *at == taskFileColumn ? at - column.begin() : -1;
    }
    std::int64_t OfItem(std::int32_t item) const { return Of(item == itemCount ? 0 : std::int64_t{item}); }
    // The reverse of OfItem. Column 0 gives item N even when no set showed that item.
    std::int32_t ItemOf(std::int64_t fitColumn) const {
        const std::int64_t c = column[static_cast<std::size_t>(fitColumn)];
        return c == 0 ? itemCount : static_cast<std::int32_t>(c);
    }

private:
    std::vector<std::int64_t> column;
    std::int32_t itemCount;
};

// The phrase depends on the side the item lies on and on which kind of task separates it: below
// and in both kinds reads as never best and always worst. Of setAsideBefore, only whether it is
// empty matters here.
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

// Works through the separated items round by round, because what separates an item in a later
// round holds just for the tasks that the earlier rounds left. The items the fit did not compare
// or left alone follow in row order.
void DescribeItemsWithoutEstimate(const ChoiceModelFit& fit, const FitColumns& columns,
                                  const std::vector<ItemScore>& items, std::vector<std::u16string>& notes) {
    std::vector<std::int32_t> setAside;
    // The round is copied so that it can be sorted; the fit itself is read-only here.
    for (std::vector<Separation> round : fit.separated) {
        // In item order: the reference coding, column 0, is the last item.
        std::sort(round.begin(), round.end(), [&](const Separation& a, const Separation& b) {
            return columns.ItemOf(a.column) < columns.ItemOf(b.column);
        });
        // Taken before this round's items are added, so each note names the items of earlier
        // rounds and not its neighbours in the same round.
        const std::u16string before =
            setAside.empty() ? u"" : FormatText(messages::kOnceSetAside, {ItemList(setAside)});
        for (const Separation& separation : round) {
            const bool below = fit.fit[static_cast<std::size_t>(separation.column)] == ColumnFit::BelowAll;
            notes.push_back(FormatText(
                messages::kItemNoFiniteEstimate,
                {std::int64_t{columns.ItemOf(separation.column)}, before, Reason(separation, below, before)}));
        }
        // A loop of its own after the notes, and the list is then sorted again, since the rounds
        // follow one another in no item order.
        for (const Separation& separation : round) {
            setAside.push_back(columns.ItemOf(separation.column));
        }
        std::sort(setAside.begin(), setAside.end());
    }
    for (const ItemScore& item : items) {
        // An item is NotCompared when it has no column in the fit or when the fit reports it so;
        // the shown count tells the two notes apart.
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
    // Counts the item places in the answered versions, which limits how many different items can
    // be shown there.
    std::int64_t cells = 0;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        if (tally.Answered(v)) {
            const DesignVersion& version = design.VersionAt(v);
            cells += std::int64_t{version.GetNumSets()} * std::max(version.GetItemsPerSet(), 0);
        }
    }
    // One version of 10 sets with 4 items has 40 cells, so at most 384 flags are made even if one
    // item is numbered 2000000. The flags are indexed by item number, which is why the vector has
    // one more entry than that.
    const std::int64_t flagged = std::min<std::int64_t>(itemCount, 8 * cells + 64);
    std::vector<char> flag(static_cast<std::size_t>(flagged) + 1, 0);
    std::vector<std::int32_t> above;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        if (!tally.Answered(v)) {
            continue;
        }
        const DesignVersion& version = design.VersionAt(v);
        for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
            // A set in which nobody made a choice shows nothing, so its items get no fit column on
            // its account.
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
    // The numbers in above are all larger than the flagged ones, so appending them sorted and
    // without repeats keeps the whole list increasing, as FitColumns and ItemRows need.
    std::sort(above.begin(), above.end());
    std::unique_copy(above.begin(), above.end(), std::back_inserter(shown));
    return shown;
}

// The rows of items 1..N: every item shown, and every other but those in runs longer than kLongestRowlessRun,
// which are named in the notes.
std::vector<ItemScore> ItemRows(const std::vector<std::int32_t>& shown, std::int32_t itemCount,
                                std::vector<std::u16string>& notes) {
    // Hands over the gap before each shown item and then the one after the last. Items 2 and 5
    // shown of 6 give 1 to 1, 3 to 4 and 6 to 6. A gap may be empty, with its end one below its
    // start, and is still handed over, since the second pass adds one shown item per call.
    const auto runs = [&](const auto& onRun) {
        std::int64_t next = 1;
        for (const std::int32_t item : shown) {
            onRun(next, std::int64_t{item} - 1);
            next = std::int64_t{item} + 1;
        }
        onRun(next, std::int64_t{itemCount});
    };
    std::uint64_t rows = shown.size();
    // The first pass counts the rows, so that the storage is checked and reserved before any row
    // exists. Its test on kLongestRowlessRun must stay in step with the one in the second pass.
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
        // Adds the shown item that ends this run; the final run has none after it. This keeps the
        // rows in item order, which RowOf searches by.
        if (s < shown.size()) {
            add(shown[s++]);
        }
    });
    return items;
}

// The row of an item, or none.
ItemScore* RowOf(std::vector<ItemScore>& items, std::int32_t item) {
    // As long as no run below it was left without rows, item k sits at index k - 1. Past such a
    // run the number in that place differs or the index is too large, and the search takes over.
    // An item below 1 or above N has no row and gives null.
    if (item >= 1 && static_cast<std::size_t>(item) <= items.size() &&
        items[static_cast<std::size_t>(item - 1)].item == item) {
        return &items[static_cast<std::size_t>(item - 1)];  // no run without rows below it
    }
    const auto at = std::lower_bound(items.begin(), items.end(), item,
                                     [](const ItemScore& row, std::int32_t number) { return row.item < number; });
    return at != items.end() && at->item == item ? &*at : nullptr;
}

// Per version answered, per set and task of the set: the index of its choice group, or -1 for none.
using GroupIndex = std::vector<std::vector<std::int32_t>>;

// Each item's counts and the fit's choice groups (in task file columns) with their alternatives times tasks,
// from the tally.
void CountAndGroup(const Design& design, const Tally& tally, int tasksPerSet, std::vector<ItemScore>& items,
                   std::vector<ChoiceGroup>& groups, GroupIndex& groupOf, double& alternativesTimesTasks) {
    // Per row, the last set that counted it as shown, so that an item twice in a set counts one set.
    std::vector<std::int64_t> shownIn(items.size(), -1);
    // Numbers the sets across all versions, starting from 1 at the first use, so no set can match
    // the initial -1 or a set of another version.
    std::int64_t setNumber = 0;
    groupOf.assign(static_cast<std::size_t>(design.GetVersionCount()), {});
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        if (!tally.Answered(v)) {
            continue;
        }
        const DesignVersion& version = design.VersionAt(v);
        const std::int32_t alternatives = version.GetItemsPerSet();
        const std::int64_t columns = ItemColumns(version);
        std::vector<std::int32_t>& groupOfSet = groupOf[static_cast<std::size_t>(v)];
        // Entries stay -1 for tasks without a choice. The index is set * tasksPerSet + task, so
        // with two tasks the worst task of the set at index 3 is entry 7; RobustCovariance looks
        // groups up the same way.
        groupOfSet.assign(static_cast<std::size_t>(version.GetNumSets()) * static_cast<std::size_t>(tasksPerSet), -1);
        for (std::int32_t i = 0; i < version.GetNumSets(); ++i) {
            const DesignSet& set = version.GetSet(i);
            const double* slots = tally.SetCounts(v, i);
            ++setNumber;
            for (std::int32_t j = 0; j < alternatives; ++j) {
                const std::int32_t item = set.ItemAt(j);
                if (ItemScore* score = RowOf(items, item)) {
                    // An item that stands twice in a set collects the choices of both places,
                    // while the check below adds the set to its shown count once.
                    score->best += slots[1 + j];
                    // With one task per set there are no worst slots, and reading them would run
                    // into the next set.
                    score->worst += tasksPerSet == 2 ? slots[1 + alternatives + j] : 0;
                    std::int64_t& last = shownIn[static_cast<std::size_t>(score - items.data())];
                    if (last != setNumber) {
                        last = setNumber;
                        score->shown += slots[0];
                    }
                }
            }
            for (int task = 0; task < tasksPerSet; ++task) {
                ChoiceGroup group;
                // Worst choices are modelled as best choices with the sign of the utilities turned
                // round.
                group.sign = task == 0 ? 1 : -1;
                double total = 0;
                for (std::int32_t j = 0; j < alternatives; ++j) {
                    group.column.push_back(ItemColumn(set.ItemAt(j), columns));
                    group.chosen.push_back(slots[1 + std::int64_t{task} * alternatives + j]);
                    total += group.chosen.back();
                }
                // A task without any choice tells the fit nothing and gets no group. The index is
                // stored before the push, when the size is still the new group's position.
                if (total > 0) {
                    alternativesTimesTasks += total * alternatives;
                    groupOfSet[static_cast<std::size_t>(i) * static_cast<std::size_t>(tasksPerSet) +
                               static_cast<std::size_t>(task)] = static_cast<std::int32_t>(groups.size());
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
            // To be run once on the groups: a converted column put through Of again would be
            // looked up as a task file column. The lookup finds each one, because a group comes
            // from a set with a choice and ShownItems covers those.
            column = columns.Of(column);
        }
    }
}

// The covariance clustered by respondent: the information's inverse C around the spread of the respondents'
// score sums, C (sum over respondents of u u') C, where u sums the weighted scores of a respondent's tasks at
// the estimates. Tasks of one set share their probabilities, so the walk needs no model of its own.
std::vector<double> RobustCovariance(const Study& study, const TaskCoding& coding, const std::vector<double>& weights,
                                     const std::vector<ChoiceGroup>& groups, const GroupIndex& groupOf,
                                     const ChoiceModelFit& fit, const std::vector<std::int64_t>& parameterOf) {
    // There is one row and one column per free estimate; the matrices are stored row by row, with
    // entry (i, k) at i * p + k.
    const std::size_t p = fit.parameterColumns.size();
    std::vector<double> meat(p * p, 0.0);
    std::vector<double> u(p, 0.0);
    std::vector<char> seen(p, 0);
    std::vector<std::size_t> touched;
    const auto add = [&](std::int64_t column, double value) {
        const std::int64_t k = parameterOf[static_cast<std::size_t>(column)];
        // The reference and the columns without a free estimate have no score of their own.
        if (k < 0) {
            return;
        }
        const auto i = static_cast<std::size_t>(k);
        // A flag is used instead of testing u[i] for 0, because scores can cancel to 0 midway; the
        // index would then be listed twice and its products added twice.
        if (seen[i] == 0) {
            seen[i] = 1;
            touched.push_back(i);
        }
        u[i] += value;
    };
    const int perSet = coding.GetTasksPerSet();
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) {
        const double weight = WeightOf(weights, respondent.index);
        if (weight == 0) {
            return;
        }
        const std::vector<std::int32_t>& groupOfSet = groupOf[static_cast<std::size_t>(respondent.versionIndex)];
        coding.ForEachTask(respondent, [&](const CodedTask& task) {
            const std::int32_t chosen = task.Chosen();
            if (chosen == 0) {
                return;
            }
            // With a positive weight the group exists: the same choice raised the total of this
            // task in CountAndGroup, so the index is not -1.
            const std::int32_t g = groupOfSet[static_cast<std::size_t>(task.set) * static_cast<std::size_t>(perSet) +
                                              (task.kind == TaskKind::Best ? 0U : 1U)];
            const ChoiceGroup& group = groups[static_cast<std::size_t>(g)];
            const std::vector<double>& probability = fit.probability[static_cast<std::size_t>(g)];
            const double signed_ = weight * group.sign;
            // The score is the choice made minus the choice expected. At equal probabilities among
            // 4 alternatives and weight 1, a best choice adds 1 - 0.25 = 0.75 to the chosen item
            // and -0.25 to each of the others.
            add(group.column[static_cast<std::size_t>(chosen - 1)], signed_);
            for (std::size_t j = 0; j < group.column.size(); ++j) {
                add(group.column[j], -signed_ * probability[j]);
            }
        });
        // The products are taken after all the respondent's tasks are summed, which is what lets
        // answers of one person depend on each other. Just the touched entries are visited, as the
        // others are 0.
        for (const std::size_t a : touched) {
            for (const std::size_t b : touched) {
                meat[a * p + b] += u[a] * u[b];
            }
        }
        // Clears what this respondent touched, so the next one starts from zeros without a pass
        // over all p entries.
        for (const std::size_t a : touched) {
            u[a] = 0;
            seen[a] = 0;
        }
        touched.clear();
    });
    // C M C, C symmetric.
    std::vector<double> cm(p * p, 0.0);
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t k = 0; k < p; ++k) {
            const double c = fit.covariance[i * p + k];
            for (std::size_t j = 0; j < p; ++j) {
                cm[i * p + j] += c * meat[k * p + j];
            }
        }
    }
    std::vector<double> robust(p * p, 0.0);
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t k = 0; k < p; ++k) {
            const double c = cm[i * p + k];
            for (std::size_t j = 0; j < p; ++j) {
                robust[i * p + j] += c * fit.covariance[k * p + j];
            }
        }
    }
    // Rounding in the two products can leave mirrored entries slightly apart.
    Symmetrize(robust, p);
    return robust;
}

ScoresModel ModelOf(const ChoiceModelFit& fit, const FitColumns& columns, const StudyFigures& figures,
                    double alternativesTimesTasks) {
    ScoresModel model;
    model.logLikelihood = fit.logLikelihood;
    model.nullLogLikelihood = fit.nullLogLikelihood;
    // Without these tests there could be a division by zero or a figure from a fit that had not
    // settled. Log-likelihoods of -80 and -100 for the model and the null model give 1 - 0.8 =
    // 0.2.
    if (fit.nullLogLikelihood != 0 && fit.converged) {
        model.rho2 = 1 - fit.logLikelihood / fit.nullLogLikelihood;
    }
    // Counts answers with a choice, whatever their weights.
    model.tasks = figures.tasks - figures.tasksWithoutChoice;
    model.iterations = fit.iterations;
    model.converged = fit.converged;
    model.problem = fit.problem;
    // The mean set size over the choices: as many tasks of 4 alternatives as of 5 give 4.5.
    // ScoreItems uses it for the probability scale.
    model.alternativesPerTask = fit.tasks > 0 ? alternativesTimesTasks / fit.tasks : 0;
    if (fit.reference >= 0) {
        model.reference = columns.ItemOf(fit.reference);
    }
    return model;
}

// The 97.5% point of the standard normal distribution.
constexpr double kNormal975 = 1.959963984540054;

// Each item's standardized counts, its estimate, the scales made from the estimates and their intervals, with
// covariance the estimates' covariance over fit.parameterColumns (the model's or the robust one).
void ScoreItems(const ChoiceModelFit& fit, const FitColumns& columns, const std::vector<std::int64_t>& parameterOf,
                const std::vector<double>& covariance, double alternativesPerTask, std::vector<ItemScore>& items,
                ScoresModel& model) {
    const std::size_t p = fit.parameterColumns.size();
    double sum = 0;
    int finite = 0;
    double largestRatio = 0;
    // Per row, the index of its free estimate in the covariance; it stays -1 for the reference and
    // for items without an estimate.
    std::vector<std::int64_t> parameter(items.size(), -1);
    for (std::size_t r = 0; r < items.size(); ++r) {
        ItemScore& score = items[r];
        // An item never shown keeps no standardized count. With 30 best, 10 worst and 80 shown the
        // value is 0.25.
        if (score.shown > 0) {
            score.standardized = (score.best - score.worst) / score.shown;
        }
        // The ratio has no value when the item was never chosen as worst. With 36 best and 4 worst
        // it is 3.
        if (score.worst > 0) {
            score.sqrtBestOverWorst = std::sqrt(score.best / score.worst);
            largestRatio = std::max(largestRatio, *score.sqrtBestOverWorst);
        }
        const std::int64_t column = columns.OfItem(score.item);
        if (column < 0) {
            score.fit = ColumnFit::NotCompared;
            continue;
        }
        const auto c = static_cast<std::size_t>(column);
        score.fit = fit.fit[c];
        // The reference has an estimate too, so it takes part in the mean and the scales, but it
        // is fixed and so gets no standard error or interval.
        if (fit.converged && (score.fit == ColumnFit::Estimated || score.fit == ColumnFit::Reference)) {
            score.estimate = fit.estimate[c];
            if (score.fit == ColumnFit::Estimated) {
                parameter[r] = parameterOf[c];
                const auto k = static_cast<std::size_t>(parameter[r]);
                score.standardError = std::sqrt(covariance[k * p + k]);
                score.ci95 = Interval{*score.estimate - kNormal975 * *score.standardError,
                                      *score.estimate + kNormal975 * *score.standardError};
                // Added in row order, which has to agree with the order of the covariance's rows
                // and columns.
                model.covarianceItems.push_back(score.item);
            }
            sum += *score.estimate;
            ++finite;
        }
    }
    // Divides by the largest ratio, so the leading item gets 1. It stays 0 when no item with a
    // worst choice was also chosen as best, and then there is nothing to divide by.
    if (largestRatio > 0) {
        for (ItemScore& score : items) {
            if (score.sqrtBestOverWorst) {
                score.sqrtBestOverWorstStandardized = *score.sqrtBestOverWorst / largestRatio;
            }
        }
    }
    if (fit.converged) {
        model.covariance = covariance;  // the parameters are the items with an estimate in item order
    }
    double scaleSum = 0;
    for (ItemScore& score : items) {
        if (score.estimate) {
            // Centring makes the estimates add up to 0, so the scale does not depend on which item
            // was the reference.
            score.zeroCentred = *score.estimate - sum / finite;
            const double e = std::exp(*score.zeroCentred);
            // The chance of being chosen from a set of average size whose other items all sit at
            // 0. With 4 alternatives, a centred estimate of 0 gives 1 / (1 + 3) = 0.25 and one of
            // ln 3 gives 3 / 6 = 0.5.
            score.probabilityScale = e / (e + alternativesPerTask - 1);
            scaleSum += *score.probabilityScale;
        }
    }
    // Without estimates m and scaleSum are 0, and the steps below divide by both.
    if (finite == 0) {
        return;
    }
    // The delta method: with s_j the unscaled score of item j, a_j = s_j (1 - s_j), S and A their sums and m
    // the items with an estimate, the gradient of P_i = 100 s_i / S in the estimates is
    // alpha e_i + beta 1 + gamma a with alpha = 100 a_i / S, beta = 100 (s_i A / S - a_i) / (S m) and
    // gamma = -100 s_i / S^2, restricted to the free estimates; its variance follows from C 1 and C a.
    const double m = finite;
    double sumA = 0;
    std::vector<double> a(p, 0.0);
    for (std::size_t r = 0; r < items.size(); ++r) {
        if (const ItemScore& score = items[r]; score.probabilityScale) {
            const double s = *score.probabilityScale;
            // The sum takes in the reference, since its score also moves with the mean, while the
            // vector a has entries for the free estimates alone.
            sumA += s * (1 - s);
            if (parameter[r] >= 0) {
                a[static_cast<std::size_t>(parameter[r])] = s * (1 - s);
            }
        }
    }
    // These products are the same for all items. Computing them once leaves a few multiplications
    // per item instead of a full matrix product each.
    std::vector<double> cOne(p, 0.0);
    std::vector<double> cA(p, 0.0);
    double oneCOne = 0;
    double oneCA = 0;
    double aCA = 0;
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t j = 0; j < p; ++j) {
            cOne[i] += covariance[i * p + j];
            cA[i] += covariance[i * p + j] * a[j];
        }
        oneCOne += cOne[i];
        oneCA += cA[i];
        aCA += a[i] * cA[i];
    }
    for (std::size_t r = 0; r < items.size(); ++r) {
        ItemScore& score = items[r];
        if (!score.probabilityScale) {
            continue;
        }
        const double s = *score.probabilityScale;
        const double ai = s * (1 - s);
        const double alpha = 100 * ai / scaleSum;
        const double beta = 100 * (s * sumA / scaleSum - ai) / (scaleSum * m);
        const double gamma = -100 * s / (scaleSum * scaleSum);
        double variance = beta * beta * oneCOne + gamma * gamma * aCA + 2 * beta * gamma * oneCA;
        // The alpha part concerns the item's own estimate. The reference's estimate is fixed, so
        // its interval comes from the beta and gamma parts, through the mean and the sum.
        if (parameter[r] >= 0) {
            const auto i = static_cast<std::size_t>(parameter[r]);
            variance += alpha * alpha * covariance[i * p + i] + 2 * alpha * beta * cOne[i] + 2 * alpha * gamma * cA[i];
        }
        const double scaled = s * 100 / scaleSum;
        // Rounding can push a variance near 0 slightly below it, and its square root would then
        // not be a number.
        const double half = kNormal975 * std::sqrt(std::max(variance, 0.0));
        score.probabilityScaleCi95 = Interval{scaled - half, scaled + half};
    }
    // This has to come last, because the loops above read the scores before scaling. Afterwards
    // they add up to 100: 0.5, 0.25 and 0.25 become 50, 25 and 25.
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
        // A count of 0 is left out along with its "and", so the text is empty if both are 0;
        // AnswersLeftOutNote returns before that case.
        if (n != 0) {
            text += (text.empty() ? u"" : u" and ") + FormatText(n == 1 ? one : many, {n});
        }
    };
    add(best, messages::kOneBestAnswer, messages::kBestAnswers);
    add(worst, messages::kOneWorstAnswer, messages::kWorstAnswers);
    return text;
}

}  // namespace

// Gives an empty text when no answer chose an item outside 1..N; ScoresOf then adds no note.
std::u16string AnswersLeftOutNote(const StudyFigures& figures) {
    if (figures.bestLeftOut == 0 && figures.worstLeftOut == 0) {
        return {};
    }
    return FormatText(messages::kAnswersLeftOut, {AnswerCounts(figures.bestLeftOut, figures.worstLeftOut),
                                                  std::int64_t{std::max(figures.items, 0)}});
}

// Q(df / 2, x / 2), the regularized upper incomplete gamma function, by its series below a + 1 and its continued
// fraction above.
double ChiSquareUpperTail(double x, double df) {
    const double a = df / 2;
    const double z = x / 2;
    // Written as a negation so that a value that is not a number also returns 1; it keeps the
    // logarithm below away from 0 as well.
    if (!(z > 0)) {
        return 1;
    }
    // Kept as a logarithm until the end, because the power and the gamma function would overflow
    // separately for large degrees of freedom.
    const double logPrefix = a * std::log(z) - z - std::lgamma(a);
    constexpr int kMaxTerms = 100000;
    constexpr double kEpsilon = 1e-16;
    // Here the series terms shrink from the start, as each factor z / (a + n) is below 1. It sums
    // the lower tail, which is then taken from 1. For x = 2 and df = 2 the sum is e - 1, times 1 /
    // e, which leaves about 0.368.
    if (z < a + 1) {
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < kMaxTerms && std::abs(term) > std::abs(sum) * kEpsilon; ++n) {
            term *= z / (a + n);
            sum += term;
        }
        return std::max(0.0, 1 - sum * std::exp(logPrefix));
    }
    constexpr double kTiny = 1e-300;
    // At least 2 in this branch, since z is not below a + 1, so the first division is well
    // defined. For x = 6 and df = 2, h settles at 1/3 and the prefix is 3 / e^3, giving about
    // 0.0498.
    double b = z + 1 - a;
    double c = 1 / kTiny;
    double d = 1 / b;
    double h = d;
    for (int n = 1; n < kMaxTerms; ++n) {
        const double an = -n * (n - a);
        b += 2;
        d = an * d + b;
        // In this method (Lentz's) c and d can come close to 0; replacing them with a tiny number
        // avoids a division by zero.
        d = std::abs(d) < kTiny ? kTiny : d;
        c = b + an / c;
        c = std::abs(c) < kTiny ? kTiny : c;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        // The bound is below the spacing of doubles next to 1, so the loop ends when a step no
        // longer changes h, or at kMaxTerms.
        if (std::abs(delta - 1) < kEpsilon) {
            break;
        }
    }
    return std::exp(logPrefix) * h;
}

namespace {

// The counts and fit of the respondents with a weight; weighted says whether the weights are the user's.
BestWorstScores ScoresOf(const Study& study, const TaskCoding& coding, AnswerType answerType,
                         const std::vector<double>& weights, bool weighted, bool robust,
                         const std::function<bool()>& cancelRequested) {
    BestWorstScores scores;
    StudyFigures& figures = scores.study;
    figures.answerType = answerType;
    // Must be set before the tally, which compares each chosen item with it to count the answers
    // left out.
    figures.items = LargestItemCount(study.design);
    const Tally tally = TallyTasks(study, coding, weights, figures);
    StopIfCancelled(cancelRequested);

    const std::int32_t items = std::max(figures.items, 0);
    std::vector<std::u16string> rowless;
    const std::vector<std::int32_t> shown = ShownItems(study.design, tally, items);
    scores.items = ItemRows(shown, items, rowless);
    std::vector<ChoiceGroup> groups;
    GroupIndex groupOf;
    double alternativesTimesTasks = 0;
    // The rows must exist by now, and the groups come out in task file columns; they are converted
    // below, before the fit sees them.
    CountAndGroup(study.design, tally, coding.GetTasksPerSet(), scores.items, groups, groupOf, alternativesTimesTasks);
    const FitColumns columns(shown, items);
    ToFitColumns(groups, columns);

    // The reference column is not counted among the columns the fit may estimate, hence the minus
    // one.
    const ChoiceModelFit fit = FitChoiceModel(groups, columns.Count() - 1);
    StopIfCancelled(cancelRequested);
    scores.model = ModelOf(fit, columns, figures, alternativesTimesTasks);
    scores.model.weighted = weighted;
    // Per fit column, the index of its free estimate in the covariance, or -1.
    std::vector<std::int64_t> parameterOf(static_cast<std::size_t>(columns.Count()), -1);
    for (std::size_t k = 0; k < fit.parameterColumns.size(); ++k) {
        parameterOf[static_cast<std::size_t>(fit.parameterColumns[k])] = static_cast<std::int64_t>(k);
    }
    std::vector<double> covariance = fit.covariance;
    // The robust covariance needs the probabilities at settled estimates, so without convergence
    // the model's own covariance is passed on and the kind of standard errors is left as it was.
    if (fit.converged && robust) {
        scores.model.standardErrors = StandardErrors::Robust;
        covariance = RobustCovariance(study, coding, weights, groups, groupOf, fit, parameterOf);
        StopIfCancelled(cancelRequested);
    }
    ScoreItems(fit, columns, parameterOf, covariance, scores.model.alternativesPerTask, scores.items, scores.model);
    if (std::u16string leftOut = AnswersLeftOutNote(figures); !leftOut.empty()) {
        scores.notes.push_back(std::move(leftOut));
    }
    scores.notes.insert(scores.notes.end(), rowless.begin(), rowless.end());
    DescribeItemsWithoutEstimate(fit, columns, scores.items, scores.notes);
    // A study without any choices has nothing to estimate, and no problem note is added for that.
    if (fit.problem != FitProblem::None && !(fit.problem == FitProblem::NothingToEstimate && fit.tasks == 0)) {
        scores.notes.push_back(ProblemNote(fit.problem));
    }
    return scores;
}

}  // namespace

BestWorstScores ComputeScores(const Study& study, AnswerType answerType, AnswerCoding answerCoding,
                              const ScoresSettings& settings) {
    const TaskCoding coding(study.design, answerType, answerCoding);
    const bool weighted = !settings.weights.empty();
    // User weights turn the robust covariance on even if it was not asked for: the model's own
    // would take a weight of 2 for two independent answers.
    const bool robust = settings.robust || weighted;
    BestWorstScores scores =
        ScoresOf(study, coding, answerType, settings.weights, weighted, robust, settings.cancelRequested);
    if (settings.segments == nullptr) {
        ApplyItemLabels(study.labels, scores);
        return scores;
    }
    const RespondentSegments& segments = *settings.segments;
    bool everyFitConverged = scores.model.converged;
    double segmentsLogLikelihood = 0;
    for (std::size_t s = 0; s < segments.names.size(); ++s) {
        // Non-members keep weight 0, which TallyTasks and RobustCovariance skip. The vector is
        // filled even without user weights, so whether the study is weighted has to be passed
        // separately. A respondent whose segment number matches no name counts in the total alone.
        std::vector<double> members(static_cast<std::size_t>(study.respondents.GetCount()), 0.0);
        for (std::size_t r = 0; r < members.size(); ++r) {
            if (segments.of[r] == static_cast<std::int32_t>(s)) {
                members[r] = weighted ? settings.weights[r] : 1.0;
            }
        }
        BestWorstScores part = ScoresOf(study, coding, answerType, members, weighted, robust, settings.cancelRequested);
        everyFitConverged = everyFitConverged && part.model.converged;
        segmentsLogLikelihood += part.model.logLikelihood;
        scores.segments.push_back(SegmentScores{segments.names[s], part.study.respondents, std::move(part.items),
                                                std::move(part.model), std::move(part.notes)});
    }
    // Log-likelihoods can be compared only if all the fits settled, and one segment alone offers
    // no comparison.
    if (everyFitConverged && scores.segments.size() > 1) {
        SegmentTest test;
        // A likelihood ratio test of separate estimates per segment against common ones. A total
        // of -500 against segments of -240 and -250 gives 20. Rounding could make it slightly
        // negative, so it is held at 0.
        test.chiSquare = std::max(0.0, 2 * (segmentsLogLikelihood - scores.model.logLikelihood));
        // Each segment beyond the first adds a full set of free estimates: 3 segments and 7
        // estimates give 14. With 0 degrees there is nothing to test and the p-value is 1.
        test.df = static_cast<std::int64_t>(scores.segments.size() - 1) *
                  static_cast<std::int64_t>(scores.model.covarianceItems.size());
        test.pValue = test.df > 0 ? ChiSquareUpperTail(test.chiSquare, static_cast<double>(test.df)) : 1.0;
        scores.segmentTest = test;
    }
    // Done after the segments have been added, so that their rows are in place when the labels are
    // applied.
    ApplyItemLabels(study.labels, scores);
    return scores;
}

// Writes one line per respondent, with a column for each item up to the largest number. The counts
// are unweighted, best choices minus worst ones, so an item chosen twice as best and once as worst
// shows 1.
std::string PerRespondentCounts(const Study& study, AnswerType answerType, AnswerCoding answerCoding) {
    const TaskCoding coding(study.design, answerType, answerCoding);
    const std::int32_t items = std::max(LargestItemCount(study.design), 0);
    std::string csv = "respondent,version";
    for (std::int32_t i = 1; i <= items; ++i) {
        csv += ",i" + std::to_string(i);
    }
    csv += '\n';
    // Indexed by item number, with entry 0 unused. The one vector serves all respondents and is
    // cleared for each.
    std::vector<std::int64_t> count(static_cast<std::size_t>(items) + 1, 0);
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) {
        std::fill(count.begin(), count.end(), 0);
        coding.ForEachTask(respondent, [&](const CodedTask& task) {
            if (const std::int32_t chosen = task.Chosen(); chosen != 0) {
                const std::int32_t item = task.items->ItemAt(chosen - 1);
                // A chosen number outside 1..N has no column and is passed over.
                if (item >= 1 && item <= items) {
                    count[static_cast<std::size_t>(item)] += task.kind == TaskKind::Best ? 1 : -1;
                }
            }
        });
        csv += std::to_string(respondent.number) + ',' + std::to_string(respondent.version->GetNumber());
        for (std::int32_t i = 1; i <= items; ++i) {
            csv += ',' + std::to_string(count[static_cast<std::size_t>(i)]);
        }
        csv += '\n';
    });
    return csv;
}

// Reading and scoring both run inside RunJob, so a failure in either goes through it. Apart from
// the cancel hook the settings keep their defaults. The hook refers to ui, which outlives this
// call.
std::optional<BestWorstScores> ScoreStudy(UserInteraction& ui, const ConversionRequest& request) {
    return RunJob(ui, [&] {
        const Study study = ReadAndCheckStudy(ui, request);
        ScoresSettings settings;
        settings.cancelRequested = [&ui] { return ui.CancelRequested(); };
        return ComputeScores(study, request.answerType, request.answerCoding, settings);
    });
}

}  // namespace tallyforge
