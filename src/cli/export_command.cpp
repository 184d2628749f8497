/*
 * Exports a study's tasks as CSV rows, to a file or to the standard output, and keeps its reports
 * out of the rows. The export calls back with the loaded study, which is when the
 * duplicate-respondent notes go to the error stream. A failed export is followed by hints and
 * status 1; otherwise the tasks left out and a summary are told.
 */
#include "cli/export_command.h"

#include <CLI/CLI.hpp>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "analysis/long_export.h"
#include "check/check_output.h"
#include "check/study_check.h"
#include "cli/cli.h"
#include "cli/command_line_interaction.h"
#include "cli/refused_study.h"
#include "cli/study_options.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// The check's warnings told before the rows: a respondent number on more than one line is two people's
// tasks, which only the case column tells apart.
constexpr std::array<CheckWarningKind, 1> kNotedWarnings = {CheckWarningKind::DuplicateRespondent};

int Export(const StudyOptions& options, const CliStreams& streams) {
    CommandLineInteraction ui(streams, options.items);
    // Decides both where the rows go and, at the end, which stream gets the summary, so that a
    // piped CSV holds no summary line.
    const bool toStandardOutput = options.OutputIsStandardOutput();
    const ConversionRequest request = ToRequest(options);
    const std::optional<ExportSummary> summary = ExportStudy(
        ui, request, toStandardOutput ? ResultTarget::StandardOutput : ResultTarget::OutputPath,
        [&](const Study& study) {
            // The notes go straight to the error stream, so a progress line from loading is
            // cleared first; otherwise they would continue on it.
            ui.ClearProgress();
            streams.err << CheckNotesText(CheckLoadedStudy(study, request), request, kNotedWarnings) << std::flush;
        });
    ui.ClearProgress();
    if (!summary) {
        TellRefusedStudyHints(ui, request, streams);
        return kExitFailed;
    }
    TellTasksLeftOut(ui, *summary);
    // With the rows on the standard output, what was written is said beside the other reports.
    (toStandardOutput ? streams.err : streams.out)
        << "Wrote " << summary->tasks << (summary->tasks == 1 ? " task" : " tasks") << " (" << summary->rows
        << (summary->rows == 1 ? " row" : " rows") << ") to "
        << (toStandardOutput ? std::string("the standard output") : ControlsEscaped(options.output)) << '\n';
    return kExitWritten;
}

}  // namespace

Command AddExportCommand(CLI::App& program, const CliStreams& streams) {
    auto options = std::make_shared<StudyOptions>();
    CLI::App* command = program.add_subcommand(
        "export", "Writes the tasks of the task file in long form, one CSV row per alternative, for R and Python.");
    AddInputOptions(*command, *options);
    AddOutputOption(*command, *options,
                    "the CSV file to write, - for the standard output: case,respondent,\n"
                    "version,set,task,kind,position,item,sign,chosen,i1,...",
                    true)
        ->required();
    AddReadingOptions(*command, *options);
    AddLabelsOption(*command, *options);
    command->footer(kResultExitStatuses);
    // streams is captured by reference and has to outlive the returned command; the options are
    // kept alive by the closure.
    return {command, [options, &streams] { return Export(*options, streams); }};
}

}  // namespace tallyforge
