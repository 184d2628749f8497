/*
 * Goes through one respondent's coded tasks and tests each nonzero answer both as a position and
 * as an item number, whatever coding is chosen. The counts of both readings go to the evidence,
 * while only the chosen coding decides on a warning. An answer that passes becomes the picked
 * alternative, which is carried from a set's best task to its worst task to find one alternative
 * picked twice. This needs the best task of a set to come before its worst.
 */
#include "check/answer_warnings.h"

#include <string>
#include <string_view>
#include <utility>

#include "base/messages.h"
#include "design/design.h"
#include "design/item_labels.h"
#include "text/text_ops.h"

namespace tallyforge {

void CheckAnswers(const TaskCoding& coding, const CodedRespondent& respondent, std::int32_t line,
                  const ItemLabels& labels, CheckCollector& collector, std::vector<CheckWarning>& warnings,
                  CodingEvidence& evidence) {
    const bool bestOnly = coding.GetTasksPerSet() == 1;
    const bool itemNumbers = coding.GetAnswerCoding() == AnswerCoding::ItemNumbers;
    const std::int32_t versionNumber = respondent.version->GetNumber();
    // Sets are counted from 0 in the task and from 1 in the warning.
    const auto warning = [&](const CodedTask& task, CheckWarningKind kind, std::u16string message) {
        return CheckWarning{kind, line, respondent.number, versionNumber, task.set + 1, std::move(message)};
    };
    std::int32_t pickedBest = 0;  // the alternative the set's best answer picks, 0 for none
    coding.ForEachTask(respondent, [&](const CodedTask& task) {
        const DesignSet& set = *task.items;
        std::int32_t picked = 0;
        if (task.answer != 0) {
            const bool isPosition = task.answer >= 1 && task.answer <= set.GetSize();
            const bool isShownItem = ChoicePosition(set, task.answer, AnswerCoding::ItemNumbers) > 0;
            // In a set of four showing items 3, 7, 9 and 12, answer 3 fits both readings and
            // raises neither of the last two counts. Answer 7 raises shownItemNotPosition, and
            // answer 2 raises positionNotShownItem.
            ++evidence.answersGiven;
            evidence.notPositions += isPosition ? 0 : 1;
            evidence.notShownItems += isShownItem ? 0 : 1;
            evidence.shownItemNotPosition += isShownItem && !isPosition ? 1 : 0;
            evidence.positionNotShownItem += isPosition && !isShownItem ? 1 : 0;
            const std::u16string_view which = bestOnly                      ? messages::kCheckTheAnswer
                                              : task.kind == TaskKind::Best ? messages::kCheckTheBestAnswer
                                                                            : messages::kCheckTheWorstAnswer;
            if (itemNumbers && !isShownItem) {
                collector.Warning(warnings, CheckWarningKind::AnswerNotInSet, [&] {
                    return warning(
                        task, CheckWarningKind::AnswerNotInSet,
                        FormatText(messages::kCheckAnswerNotInSet,
                                   {which, ItemWithLabel(task.answer, labels), task.set + 1, versionNumber}));
                });
            } else if (!itemNumbers && !isPosition) {
                collector.Warning(warnings, CheckWarningKind::PositionOutOfRange, [&] {
                    return warning(task, CheckWarningKind::PositionOutOfRange,
                                   FormatText(messages::kCheckPositionOutOfRange,
                                              {which, task.answer, task.set + 1, set.GetSize()}));
                });
            } else {
                // Reached only by an answer valid under the chosen coding; a missing or rejected
                // one leaves picked at 0.
                picked = task.choiceLine;
            }
        }
        if (task.kind == TaskKind::Best) {
            // Stored even when 0, so that a set without a usable best answer does not keep the
            // pick of the set before.
            pickedBest = picked;
        } else if (pickedBest != 0 && pickedBest == picked) {
            // Picks count from 1, so pick 3 is named through ItemAt(2).
            collector.Warning(warnings, CheckWarningKind::BestEqualsWorst, [&] {
                return warning(task, CheckWarningKind::BestEqualsWorst,
                               FormatText(messages::kCheckBestEqualsWorst,
                                          {picked, ItemWithLabel(set.ItemAt(picked - 1), labels), task.set + 1}));
            });
        }
    });
}

}  // namespace tallyforge
