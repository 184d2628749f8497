#include "convert/respondent_check.h"

#include "base/messages.h"
#include "design/design.h"
#include "text/text_ops.h"

namespace tallyforge {

RespondentFit FitRespondent(const Design& design, const VersionLookup& versions, const RespondentView& respondent,
                            AnswerType answerType) {
    RespondentFit fit;
    fit.versionIndex = versions.Find(respondent.versionNumber);
    if (fit.versionIndex < 0) {
        fit.fault = RespondentFault::UnknownVersion;
        return fit;
    }
    const DesignVersion& version = design.VersionAt(fit.versionIndex);
    fit.expectedAnswers = std::int64_t{version.GetNumSets()} * TasksPerSet(answerType);
    if (fit.expectedAnswers != static_cast<std::int64_t>(respondent.answers.size())) {
        fit.fault = RespondentFault::WrongAnswerCount;
    } else if (version.GetNumItems() < 1 && version.GetNumSets() > 0 && version.GetItemsPerSet() > 0) {
        fit.fault = RespondentFault::VersionWithoutItems;  // no alternative line can be laid out
    }
    return fit;
}

std::u16string FaultMessage(const RespondentFit& fit, const RespondentView& respondent) {
    if (fit.fault == RespondentFault::WrongAnswerCount) {
        return FormatText(messages::kWrongAnswerCount, {respondent.respondentNumber, fit.expectedAnswers,
                                                        static_cast<std::int64_t>(respondent.answers.size())});
    }
    return std::u16string(messages::kInvalidArgument);
}

}  // namespace tallyforge
