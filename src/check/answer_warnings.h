#pragma once

// The warnings about the answers of one respondent that matches the design: an item-number answer naming an
// item its set does not show, a position answer beyond its set, one alternative picked best and worst.

#include <cstdint>
#include <vector>

#include "check/check_collector.h"
#include "check/coding_hints.h"
#include "convert/conversion_request.h"
#include "respondents/respondent.h"

namespace tallyforge {

class DesignVersion;

// Adds the respondent's warnings to `warnings`, in set order, and counts each answer given in `evidence`.
// The respondent stands on `line` and has as many answers as the version's sets call for.
void CheckAnswers(const RespondentView& respondent, std::int32_t line, const DesignVersion& version,
                  const ConversionRequest& request, CheckCollector& collector, std::vector<CheckWarning>& warnings,
                  CodingEvidence& evidence);

}  // namespace tallyforge
