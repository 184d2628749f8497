#pragma once

// `export`: the tasks of the task file in long form, one CSV row per alternative, for R's and Python's
// choice-model packages.

#include "cli/cli.h"
#include "cli/command.h"

namespace tallyforge {

// The one-line summary goes to the output stream; the messages and the number of tasks left out to the
// error stream.
Command AddExportCommand(CLI::App& program, const CliStreams& streams);

}  // namespace tallyforge
