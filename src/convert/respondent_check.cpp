/*
 * Looks up a respondent's version, then tests the answer count and last the version's items,
 * keeping the first problem found. The match also carries the expected count, which the
 * wrong-count message quotes.
 */
#include "convert/respondent_check.h"

#include "base/messages.h"
#include "design/design.h"
#include "text/text_ops.h"

namespace tallyforge {

RespondentMatch MatchRespondent(const Design& design, const VersionLookup& versions, const RespondentView& respondent,
                                AnswerType answerType) {
    RespondentMatch match;
    match.versionIndex = versions.Find(respondent.versionNumber);
    // Returns before VersionAt could get a negative index; expectedAnswers stays 0.
    if (match.versionIndex < 0) {
        match.problem = RespondentProblemKind::UnknownVersion;
        return match;
    }
    const DesignVersion& version = design.VersionAt(match.versionIndex);
    // Widened to 64 bits before multiplying; 12 sets at two tasks each expect 24 answers.
    match.expectedAnswers = std::int64_t{version.GetNumSets()} * TasksPerSet(answerType);
    if (match.expectedAnswers != static_cast<std::int64_t>(respondent.answers.size())) {
        match.problem = RespondentProblemKind::WrongAnswerCount;
    } else if (version.GetNumItems() < 1 && version.GetNumSets() > 0 && version.GetItemsPerSet() > 0) {
        match.problem = RespondentProblemKind::VersionWithoutItems;  // no alternative line can be laid out
    }
    return match;
}

std::u16string MismatchMessage(const RespondentMatch& match, const RespondentView& respondent) {
    if (match.problem == RespondentProblemKind::WrongAnswerCount) {
        return FormatText(messages::kWrongAnswerCount, {respondent.respondentNumber, match.expectedAnswers,
                                                        static_cast<std::int64_t>(respondent.answers.size())});
    }
    // Every other problem, and a match without one, gets this same general text.
    return std::u16string(messages::kInvalidArgument);
}

}  // namespace tallyforge
