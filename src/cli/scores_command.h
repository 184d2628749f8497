#pragma once

// `scores`: best-worst counts and a conditional-logit fit of a study, as text, CSV, JSON or an HTML page.

#include <iosfwd>

#include "cli/command.h"

namespace tallyforge {

// The report goes to `out` or to the file of --output; the messages to `err`.
Command AddScoresCommand(CLI::App& program, std::ostream& out, std::ostream& err);

}  // namespace tallyforge
