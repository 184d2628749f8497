#pragma once

// `hb`: individual utilities by hierarchical Bayes, as text, CSV or JSON, and every tenth kept draw as CSV.

#include "cli/cli.h"
#include "cli/command.h"

namespace tallyforge {

// The report goes to the output stream or to the file of --output; the messages, and a progress line on a
// terminal, to the error stream.
Command AddHbCommand(CLI::App& program, const CliStreams& streams);

}  // namespace tallyforge
