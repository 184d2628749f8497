#include "cli/convert_command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "base/encoding.h"
#include "cli/cli.h"
#include "cli/command_line_interaction.h"
#include "cli/study_options.h"
#include "convert/conversion_job.h"

namespace tallyforge {

namespace {

// The study's options, and the task file.
struct ConvertOptions {
    StudyOptions study;
    std::string output;
};

void AddOptions(CLI::App& command, ConvertOptions& options) {
    AddStudyOptions(command, options.study);
    command.add_option("--output", options.output, "the task file to write")->required()->type_name("PATH");
}

int Convert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
    CommandLineInteraction ui(err, options.study.items);
    ConversionRequest request = ToRequest(options.study);
    request.outputPath = FromUtf8(options.output);
    const std::optional<ConversionSummary> summary = BuildTaskFile(ui, request);
    if (!summary) {
        return kExitFailed;
    }
    out << "Wrote " << summary->respondentsWritten
        << (summary->respondentsWritten == 1 ? " respondent" : " respondents") << " to " << options.output << '\n';
    return kExitWritten;
}

}  // namespace

Command AddConvertCommand(CLI::App& program, CLI::App& withoutSubcommand, std::ostream& out, std::ostream& err) {
    // Both forms fill the same options; the parser lets only one of them have any.
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* convert = program.add_subcommand(
        "convert", "Codes every respondent's best-worst answers as discrete-choice tasks in a .vek task file.");
    AddOptions(*convert, *options);
    AddOptions(withoutSubcommand, *options);
    return {convert, [options, &out, &err] { return Convert(*options, out, err); }};
}

}  // namespace tallyforge
