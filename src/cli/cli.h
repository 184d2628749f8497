#pragma once

// The command-line converter: the same conversion as the dialog's Build, with messages on standard error.

#include <iosfwd>
#include <string>
#include <vector>

namespace tallyforge {

// Exit statuses of the command line.
inline constexpr int kExitWritten = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// The help's statement of them for the commands that write a result file (scores, export).
inline constexpr char kResultExitStatuses[] =
    "Exit status: 0 written, 1 failed (the reason is on standard error), 2 usage error.";

// Where a command writes: its results to `out`, its messages to `err`. A progress line goes to `err` only
// when it is a terminal, so that scripts and tests see exactly the messages.
struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

// Sets up the program's process before it runs, as its entry does: an interrupt removes the hidden file of
// an output being written, and a write beyond the file size limit is a write error, not the end of the
// process.
void SetUpProcess();

// Runs the program with the arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

}  // namespace tallyforge
