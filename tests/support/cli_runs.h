#pragma once

// Studies written as files and runs of the command line's own entry in this process: for tests of what users
// do with whole runs.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "testing/temp_dir.h"

namespace tallyforge::testing {

// A version-1 design of 20 versions of 12 sets of 5 items out of 30, and respondents answering by position.
struct Study {
    std::string design;
    std::string respondents;
};

inline Study WriteStudy(const TempDir& dir, const std::string& name, int respondents) {
    std::string design;
    for (int v = 1; v <= 20; ++v) {
        design += std::to_string(v) + " 12 5 30 0\n";
        for (int s = 0; s < 12; ++s) {
            for (int k = 0; k < 5; ++k) {
                design += std::to_string((v * 7 + s * 5 + k) % 30 + 1) + (k == 4 ? "\n" : " ");
            }
        }
    }
    std::string answers;
    for (int r = 1; r <= respondents; ++r) {
        answers += std::to_string(r) + "," + std::to_string(r % 20 + 1);
        for (int a = 0; a < 24; ++a) {
            answers += ',';
            answers += std::to_string((r + a) % 5 + 1);
        }
        answers += "\n";
    }
    dir.Write(name + "_design.txt", design);
    dir.Write(name + "_answers.csv", answers);
    return {dir.Path() + "/" + name + "_design.txt", dir.Path() + "/" + name + "_answers.csv"};
}

inline std::vector<std::string> Arguments(const Study& study, const std::string& output) {
    return {"--design", study.design, "--respondents", study.respondents, "--output", output};
}

// What one run of the command line in this process gave.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CliRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline int RunHere(const std::vector<std::string>& args) {
    return RunTool(args).status;
}

}  // namespace tallyforge::testing
