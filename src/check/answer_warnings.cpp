#include "check/answer_warnings.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/messages.h"
#include "convert/task_writer.h"
#include "design/design.h"
#include "text/text_ops.h"

namespace tallyforge {

void CheckAnswers(const RespondentView& respondent, std::int32_t line, const DesignVersion& version,
                  const ConversionRequest& request, CheckCollector& collector, std::vector<CheckWarning>& warnings,
                  CodingEvidence& evidence) {
    const int perSet = TasksPerSet(request.answerType);
    const bool itemNumbers = request.answerCoding == AnswerCoding::ItemNumbers;
    for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
        const DesignSet& set = version.GetSet(s);
        std::array<std::int32_t, 2> picked{};
        for (int k = 0; k < perSet; ++k) {
            const std::int32_t answer = respondent.answers[static_cast<std::size_t>(s * perSet + k)];
            if (answer == 0) {
                continue;
            }
            const bool isPosition = answer >= 1 && answer <= set.GetSize();
            const bool isShownItem = ChoicePosition(set, answer, AnswerCoding::ItemNumbers) > 0;
            ++evidence.answersGiven;
            evidence.notPositions += isPosition ? 0 : 1;
            evidence.notShownItems += isShownItem ? 0 : 1;
            evidence.shownItemNotPosition += isShownItem && !isPosition ? 1 : 0;
            evidence.positionNotShownItem += isPosition && !isShownItem ? 1 : 0;
            const std::u16string_view which = perSet == 1 ? messages::kCheckTheAnswer
                                              : k == 0    ? messages::kCheckTheBestAnswer
                                                          : messages::kCheckTheWorstAnswer;
            const auto warning = [&](CheckWarningKind kind, std::u16string message) {
                return CheckWarning{
                    kind, line, respondent.respondentNumber, respondent.versionNumber, s + 1, std::move(message)};
            };
            if (itemNumbers && !isShownItem) {
                collector.Warning(warnings, CheckWarningKind::AnswerNotInSet, [&] {
                    return warning(
                        CheckWarningKind::AnswerNotInSet,
                        FormatText(messages::kCheckAnswerNotInSet, {which, answer, s + 1, respondent.versionNumber}));
                });
            } else if (!itemNumbers && !isPosition) {
                collector.Warning(warnings, CheckWarningKind::PositionOutOfRange, [&] {
                    return warning(
                        CheckWarningKind::PositionOutOfRange,
                        FormatText(messages::kCheckPositionOutOfRange, {which, answer, s + 1, set.GetSize()}));
                });
            } else {
                picked[static_cast<std::size_t>(k)] = ChoicePosition(set, answer, request.answerCoding);
            }
        }
        if (perSet == 2 && picked[0] != 0 && picked[0] == picked[1]) {
            const std::int32_t item = set.ItemAt(picked[0] - 1);
            collector.Warning(warnings, CheckWarningKind::BestEqualsWorst, [&] {
                return CheckWarning{CheckWarningKind::BestEqualsWorst,
                                    line,
                                    respondent.respondentNumber,
                                    respondent.versionNumber,
                                    s + 1,
                                    FormatText(messages::kCheckBestEqualsWorst, {picked[0], item, s + 1})};
            });
        }
    }
}

}  // namespace tallyforge
