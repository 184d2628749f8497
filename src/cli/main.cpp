/*
 * Sets up the process first, then hands RunCli the arguments and whether standard error is a
 * terminal.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    tallyforge::SetUpProcess();
    return tallyforge::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                              ::isatty(STDERR_FILENO) == 1);
}
