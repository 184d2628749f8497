#pragma once

// What the commands that read a study for a result (scores, export) add when a conversion's message has
// refused it: the check's hints about the reading options, which say how to read the files.

#include "cli/cli.h"
#include "convert/conversion_request.h"

namespace tallyforge {

class UserInteraction;

// The check's hint lines, on standard error, after the message that refused the study.
void TellRefusedStudyHints(UserInteraction& ui, const ConversionRequest& request, const CliStreams& streams);

}  // namespace tallyforge
