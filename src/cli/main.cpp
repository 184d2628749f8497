#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/output_file.h"

int main(int argc, char** argv) {
    tallyforge::RemovePartialOutputsOnInterrupt();  // Ctrl+C leaves the earlier task file and nothing else
    return tallyforge::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                              ::isatty(STDERR_FILENO) == 1);
}
