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

// Runs the converter with the arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tallyforge
