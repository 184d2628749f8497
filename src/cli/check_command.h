#pragma once

// `check`: reads a study as a conversion would and writes nothing; lists every problem of the respondent
// file with its line, what a conversion would accept but is almost always a mistake, and hints about the
// reading options.

#include "cli/cli.h"
#include "cli/command.h"

namespace tallyforge {

// The report goes to `out`; a design or respondent file that cannot be read at all is told on `err`, as a
// conversion tells it. Exit status 0 without errors, 1 with any.
Command AddCheckCommand(CLI::App& program, const CliStreams& streams);

}  // namespace tallyforge
