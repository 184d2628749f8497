#pragma once

// One conversion from the two input files to the task file.

#include <optional>

#include "convert/conversion_request.h"
#include "convert/study.h"

namespace tallyforge {

class UserInteraction;

// Loads the design, reads the respondent file, checks every respondent against the design and only then
// writes the task file, one block per respondent. What was written once the file has been written
// completely and closed; nothing after a failure, when the user has seen exactly one message (none after
// a cancelled confirmation). A failed conversion leaves an existing task file as it was, except for a
// failed write.
std::optional<ConversionSummary> BuildTaskFile(UserInteraction& ui, const ConversionRequest& request);

// Both input files read, and every respondent checked, exactly as a conversion does before it writes: the
// steps of a conversion before the task file is opened, for work that codes the study as the task file
// does without writing it. Throws as a conversion's work does: run it under RunJob.
Study ReadAndCheckStudy(UserInteraction& ui, const ConversionRequest& request);

// The labels of the request's labels file for the design's items (1 to LargestItemCount), none without a
// file. Throws as a reader does: run it under RunJob, after the design has been loaded.
ItemLabels ReadStudyLabels(UserInteraction& ui, const ConversionRequest& request, const Design& design);

}  // namespace tallyforge
