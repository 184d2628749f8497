/*
 * Registers one set of conversion options on two parsers, the subcommand's and the bare program's,
 * and runs the conversion from whichever was filled. The work clears the progress line before it
 * prints the summary, and a conversion without a result becomes exit status 1.
 */
#include "cli/convert_command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "cli/command_line_interaction.h"
#include "cli/study_options.h"
#include "convert/conversion_job.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

void AddOptions(CLI::App& command, StudyOptions& options) {
    AddInputOptions(command, options);
    AddOutputOption(command, options, "the task file to write", false)->required();
    AddReadingOptions(command, options);
}

int Convert(const StudyOptions& options, const CliStreams& streams) {
    CommandLineInteraction ui(streams, options.items);
    const std::optional<ConversionSummary> summary = BuildTaskFile(ui, ToRequest(options));
    ui.ClearProgress();
    if (!summary) {
        return kExitFailed;
    }
    streams.out << "Wrote " << summary->respondentsWritten
                << (summary->respondentsWritten == 1 ? " respondent" : " respondents") << " to "
                << ControlsEscaped(options.output) << '\n';
    return kExitWritten;
}

}  // namespace

Command AddConvertCommand(CLI::App& program, CLI::App& withoutSubcommand, const CliStreams& streams) {
    // Both forms fill the same options; the parser lets only one of them have any.
    auto options = std::make_shared<StudyOptions>();
    CLI::App* convert = program.add_subcommand(
        "convert", "Codes every respondent's best-worst answers as discrete-choice tasks in a .vek task file.");
    AddOptions(*convert, *options);
    AddOptions(withoutSubcommand, *options);
    // The closure shares ownership of the options, because the parser fills them after this
    // function has returned; streams is held by reference and must outlive the returned command.
    return {convert, [options, &streams] { return Convert(*options, streams); }};
}

}  // namespace tallyforge
