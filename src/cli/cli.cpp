#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/command.h"
#include "cli/convert_command.h"
#include "cli/design_command.h"
#include "cli/export_command.h"
#include "cli/hb_command.h"
#include "cli/scores_command.h"
#include "files/output_file.h"

namespace tallyforge {

namespace {

constexpr char kProgram[] = "tallyforge-cli";

// A usage error: the problem, then the usage of the command it was found in (the program's help is that of
// the chosen subcommand).
std::string UsageError(const CLI::App* program, const CLI::Error& error) {
    return std::string(kProgram) + ": " + error.what() + "\n\n" + program->help();
}

// CLI11 takes "--design=" as "--design" with its value still to come, and would take the next argument; it
// is an empty value.
std::vector<std::string> EmptyValuesSpelledOut(const std::vector<std::string>& args) {
    std::vector<std::string> spelled;
    for (const std::string& arg : args) {
        if (arg.size() > 3 && arg.compare(0, 2, "--") == 0 && arg.back() == '=' && arg.find('=') == arg.size() - 1) {
            spelled.push_back(arg.substr(0, arg.size() - 1));
            spelled.emplace_back();
        } else {
            spelled.push_back(arg);
        }
    }
    return spelled;
}

// An option given more than once: the run would depend on which one counts.
void RefuseRepeatedOptions(CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() > 1) {
            throw CLI::ArgumentMismatch(option->get_name() + " is given more than once");
        }
    }
    for (CLI::App* inner : app.get_subcommands(std::function<bool(CLI::App*)>())) {
        RefuseRepeatedOptions(*inner);
    }
}

}  // namespace

void SetUpProcess() {
    RemovePartialOutputsOnInterrupt();  // Ctrl+C leaves the earlier output and nothing else
    TakeFileSizeLimitAsWriteError();
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    const CliStreams streams{out, err, errIsTerminal};
    CLI::App program("Codes every respondent's best-worst answers as discrete-choice tasks in a .vek task file.",
                     kProgram);
    program.set_help_flag("-h,--help", "show this text");
    program.set_version_flag("--version", std::string(kProgram) + " " + TALLYFORGE_VERSION,
                             "show the program's name and version");
    program.footer("Exit status: 0 written, 1 conversion failed (the reason is on standard error), 2 usage error.");
    program.failure_message(UsageError);
    program.require_subcommand(0, 1);
    // A repeated option is refused once the command line has been read (RefuseRepeatedOptions), with a
    // message of our own rather than CLI11's.
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // Without a subcommand the program converts: convert's options are the program's own as well.
    CLI::App* withoutSubcommand = program.add_option_group("Without a subcommand", "converts, as convert does");
    const std::vector<Command> commands = {
        AddConvertCommand(program, *withoutSubcommand, streams),
        AddCheckCommand(program, streams),
        AddScoresCommand(program, streams),
        AddHbCommand(program, streams),
        AddExportCommand(program, streams),
        AddDesignCommand(program, streams),
    };
    for (const Command& command : commands) {
        // With a subcommand, the options of the form without one are neither required nor allowed.
        withoutSubcommand->excludes(command.app);
    }

    try {
        const std::vector<std::string> spelled = EmptyValuesSpelledOut(args);
        program.parse(std::vector<std::string>(spelled.rbegin(), spelled.rend()));  // CLI11 takes them last first
        RefuseRepeatedOptions(program);
    } catch (const CLI::Error& error) {
        // Help and version end the run with 0; CLI11's other codes are all usage errors here.
        return program.exit(error, out, err) == 0 ? kExitWritten : kExitUsage;
    }
    for (const Command& command : commands) {
        if (command.app->parsed()) {
            return command.run();
        }
    }
    return commands.front().run();  // convert, the default
}

}  // namespace tallyforge
