#pragma once

// `design`: makes a balanced best-worst design (a BIBD where a known construction gives one) and writes it as
// a version-2 or version-1 design file, with its balance report on standard error.

#include "cli/cli.h"
#include "cli/command.h"

namespace tallyforge {

Command AddDesignCommand(CLI::App& program, const CliStreams& streams);

}  // namespace tallyforge
