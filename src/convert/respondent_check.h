#pragma once

// Whether a conversion can write a respondent: the respondent matched with the design, in the order that
// writing would meet the checks. The conversion stops at the first respondent that fails; a check reports each.

#include <cstdint>
#include <optional>
#include <string>

#include "convert/conversion_request.h"
#include "respondents/respondent.h"
#include "respondents/respondent_problem.h"

namespace tallyforge {

class Design;
class VersionLookup;

struct RespondentMatch {
    // None when the respondent can be written; else UnknownVersion, WrongAnswerCount or VersionWithoutItems.
    std::optional<RespondentProblemKind> problem;
    std::int32_t versionIndex = -1;  // the position of the respondent's version in the design, when it has one
    std::int64_t expectedAnswers = 0;
};

RespondentMatch MatchRespondent(const Design& design, const VersionLookup& versions, const RespondentView& respondent,
                                AnswerType answerType);

// What a conversion shows for a respondent that does not match.
std::u16string MismatchMessage(const RespondentMatch& match, const RespondentView& respondent);

}  // namespace tallyforge
