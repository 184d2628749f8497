#pragma once

// Whether a conversion can write a respondent: the checks against the design, in the order that writing
// would meet them. The conversion stops at the first respondent that fails; a check reports each.

#include <cstdint>
#include <string>

#include "convert/conversion_request.h"
#include "respondents/respondent.h"

namespace tallyforge {

class Design;
class VersionLookup;

enum class RespondentFault {
    None,
    UnknownVersion,       // no version of the design has the respondent's version number
    WrongAnswerCount,     // more or fewer answers than the version's sets call for
    VersionWithoutItems,  // the version has sets of alternatives but fewer than one item
};

struct RespondentFit {
    RespondentFault fault = RespondentFault::None;
    std::int32_t versionIndex = -1;  // the position of the respondent's version in the design, when it has one
    std::int64_t expectedAnswers = 0;
};

RespondentFit FitRespondent(const Design& design, const VersionLookup& versions, const RespondentView& respondent,
                            AnswerType answerType);

// What a conversion shows for a fault.
std::u16string FaultMessage(const RespondentFit& fit, const RespondentView& respondent);

}  // namespace tallyforge
