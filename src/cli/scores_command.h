#pragma once

// `scores`: best-worst counts and a conditional-logit fit of a study, as text, CSV, JSON or an HTML page.

#include "cli/cli.h"
#include "cli/command.h"

namespace tallyforge {

// The report goes to the output stream or to the file of --output; the messages, and the check's warnings
// about answers that pick no alternative, to the error stream.
Command AddScoresCommand(CLI::App& program, const CliStreams& streams);

}  // namespace tallyforge
