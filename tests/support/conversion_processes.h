#pragma once

// Conversions run in child processes through the command line's own entry, with the handlers its main()
// installs: for tests of what users do with whole runs, killed or interrupted. POSIX only (fork).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_runs.h"

namespace tallyforge::testing {

// The command line in a child process, with the handlers its main() installs.
inline pid_t StartConversion(const std::vector<std::string>& args) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        SetUpProcess();
        std::_Exit(RunHere(args));
    }
    return child;
}

inline int WaitFor(pid_t child) {
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return status;
}

}  // namespace tallyforge::testing
