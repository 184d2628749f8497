#pragma once

// `export`: the tasks of the task file in long form, one CSV row per alternative, for R's and Python's
// choice-model packages.

#include <iosfwd>

#include "cli/command.h"

namespace tallyforge {

// The one-line summary goes to `out`, the messages and the number of tasks left out to `err`.
Command AddExportCommand(CLI::App& program, std::ostream& out, std::ostream& err);

}  // namespace tallyforge
