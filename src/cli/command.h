#pragma once

// A subcommand of tallyforge-cli as the program runs it. Each subcommand has an Add...Command function that
// puts it on the program's parser and returns this.

#include <functional>

namespace CLI {
class App;
}  // namespace CLI

namespace tallyforge {

struct Command {
    CLI::App* app = nullptr;  // the subcommand on the program's parser; it tells whether it was chosen
    // The work, run only once the whole command line has been read without a usage error; the exit status.
    std::function<int()> run;
};

}  // namespace tallyforge
