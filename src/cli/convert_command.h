#pragma once

// `convert`: codes every respondent's best-worst answers as discrete-choice tasks in a .vek task file, the
// same conversion as the dialog's Build. It is the program's default command.

#include "cli/cli.h"
#include "cli/command.h"

namespace tallyforge {

// Adds `convert` to the program, and its options to `withoutSubcommand` as well, for the form of the command
// line that names no subcommand. Its work writes the one-line summary to `out` and the messages to `err`.
Command AddConvertCommand(CLI::App& program, CLI::App& withoutSubcommand, const CliStreams& streams);

}  // namespace tallyforge
