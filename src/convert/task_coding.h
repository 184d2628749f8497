#pragma once

// How a study is coded as discrete-choice tasks, and the one walk over a study's coded tasks. Each set of a
// respondent becomes a best task and, with best and worst answers, a worst task; each alternative of a task
// is an item, marked with the task's sign (1 best, -1 worst) in the item's column, the last item being the
// reference. The task file, the counts, the long export, the check's answer warnings and every model walk a
// study through here, so that they cannot code it differently.

#include <cstdint>
#include <span>

#include "convert/conversion_request.h"
#include "convert/study.h"
#include "design/design.h"
#include "respondents/respondent.h"

namespace tallyforge {

enum class TaskKind : std::uint8_t { Best, Worst };

// The position (from 1) of the alternative that an answer picks in a set, as the choice line gives it: a
// position answer as it is, unchecked; an item-number answer as the last position that shows the item, 0
// when none does (a missing answer among them).
std::int32_t ChoicePosition(const DesignSet& set, std::int32_t answer, AnswerCoding coding);

// The number of values in a version's alternative lines: one less than its number of items, as the last item
// is the reference. Negative for a version of no items, which has no layout.
inline std::int64_t ItemColumns(const DesignVersion& version) {
    return std::int64_t{version.GetNumItems()} - 1;
}

// The column (1 to columns) in which an alternative line marks the item; 0 for the last item, the reference,
// and for any number outside the version's items, which are coded like it.
inline std::int64_t ItemColumn(std::int32_t item, std::int64_t columns) {
    return item >= 1 && item <= columns ? item : 0;
}

// The largest number of items of any version; 0 for a design without versions.
std::int32_t LargestItemCount(const Design& design);

// One respondent of a study, with the version it answered.
struct CodedRespondent {
    std::int32_t index = 0;  // the respondent's position in the respondent file, from 0
    std::int32_t number = 0;
    std::int32_t versionIndex = 0;  // the version's position in the design
    const DesignVersion* version = nullptr;
    std::span<const std::int32_t> answers;  // as many as the version's sets call for
};

// One task as the task file codes it.
struct CodedTask {
    const CodedRespondent* respondent = nullptr;
    std::int32_t set = 0;   // from 0, within the version
    std::int32_t task = 0;  // from 0, within the respondent, in the task file's order
    TaskKind kind = TaskKind::Best;
    const DesignSet* items = nullptr;  // the items shown, by position
    std::int32_t answer = 0;           // as the respondent file gives it
    std::int32_t choiceLine = 0;       // the position the choice line writes: ChoicePosition, unchecked

    std::int32_t Alternatives() const { return items->GetSize(); }
    // The position (from 1) of the alternative chosen, or 0 when the answer picks none of the task's.
    std::int32_t Chosen() const { return choiceLine >= 1 && choiceLine <= items->GetSize() ? choiceLine : 0; }
    int Sign() const { return kind == TaskKind::Best ? 1 : -1; }
};

// The coding options of one conversion over its design.
class TaskCoding {
public:
    TaskCoding(const Design& studyDesign, AnswerType answerType, AnswerCoding coding)
        : design(studyDesign), tasksPerSet(TasksPerSet(answerType)), answerCoding(coding) {}

    const Design& GetDesign() const noexcept { return design; }
    int GetTasksPerSet() const noexcept { return tasksPerSet; }
    AnswerCoding GetAnswerCoding() const noexcept { return answerCoding; }

    // A respondent whose answers have been checked against the version at versionIndex.
    CodedRespondent Respondent(std::int32_t index, const RespondentView& view, std::int32_t versionIndex) const {
        return {index, view.respondentNumber, versionIndex, &design.VersionAt(versionIndex), view.answers};
    }

    // Calls visit(const CodedTask&) for each of the respondent's tasks, in the task file's order.
    template <class Visit>
    void ForEachTask(const CodedRespondent& respondent, Visit&& visit) const {
        const DesignVersion& version = *respondent.version;
        CodedTask task;
        task.respondent = &respondent;
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            task.set = s;
            task.items = &version.GetSet(s);
            for (int k = 0; k < tasksPerSet; ++k, ++task.task) {
                task.kind = k == 0 ? TaskKind::Best : TaskKind::Worst;
                task.answer = respondent.answers[static_cast<std::size_t>(task.task)];
                task.choiceLine = ChoicePosition(*task.items, task.answer, answerCoding);
                visit(static_cast<const CodedTask&>(task));
            }
        }
    }

private:
    const Design& design;
    int tasksPerSet;
    AnswerCoding answerCoding;
};

// Calls visit(const CodedRespondent&) for each respondent of a study read and checked as a conversion does, in
// file order.
template <class Visit>
void ForEachRespondent(const Study& study, const TaskCoding& coding, Visit&& visit) {
    for (std::int32_t r = 0; r < study.respondents.GetCount(); ++r) {
        const CodedRespondent respondent =
            coding.Respondent(r, study.respondents.At(r), study.versionOf[static_cast<std::size_t>(r)]);
        visit(respondent);
    }
}

// Calls visit(const CodedTask&) for every task of such a study, respondent by respondent in file order.
template <class Visit>
void ForEachTask(const Study& study, const TaskCoding& coding, Visit&& visit) {
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) { coding.ForEachTask(respondent, visit); });
}

}  // namespace tallyforge
