/*
 * Defines the check subcommand and runs it. AddCheckCommand ties the options to a shared
 * CheckOptions, which parsing fills in later; the returned command then has Check build a request,
 * call CheckStudy and write the report.
 */
#include "cli/check_command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "base/encoding.h"
#include "check/check_output.h"
#include "check/study_check.h"
#include "cli/command_line_interaction.h"
#include "cli/study_options.h"

namespace tallyforge {

namespace {

struct CheckOptions {
    StudyOptions study;
    AnalysisOptions analysis;
    std::string format = "text";
};

int Check(const CheckOptions& options, const CliStreams& streams) {
    CommandLineInteraction ui(streams, options.study.items);
    const ConversionRequest request = ToRequest(options.study);
    const std::optional<CheckReport> report =
        CheckStudy(ui, request, {FromUtf8(options.analysis.segments), FromUtf8(options.analysis.weights)});
    // Comes before both ways out, so that no progress display is left in front of the report or
    // the end of the program.
    ui.ClearProgress();
    if (!report) {
        return kExitFailed;
    }
    streams.out << (options.format == "json" ? CheckReportJson(*report, request) : CheckReportText(*report, request))
                << std::flush;
    // Uses the totals, which also count errors beyond the cap; warnings and hints alone leave the
    // status at success.
    return report->errorTotals.empty() ? kExitWritten : kExitFailed;
}

}  // namespace

Command AddCheckCommand(CLI::App& program, const CliStreams& streams) {
    // Shared because parsing and the command both use the options after this function has
    // returned; the lambda's copy keeps them alive. The streams are held by reference and must
    // outlive the command.
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check =
        program.add_subcommand("check",
                               "Reads a study as a conversion would and writes nothing: every line that would stop a\n"
                               "conversion, what a conversion accepts but is almost always a mistake, and hints about\n"
                               "the reading options; and the design's balance. Without --respondents, the design\n"
                               "alone. Exit status 0 without errors, 1 with any.");
    AddInputOptions(*check, options->study, false);
    AddReadingOptions(*check, options->study);
    AddLabelsOption(*check, options->study);
    AddSegmentsAndWeightsOptions(*check, options->analysis);
    check->add_option("--format", options->format, "text (default) or json")
        ->check(CLI::IsMember({"text", "json"}).description(""))
        ->type_name("F");
    check->footer(
        "Exit status: 0 no errors, 1 errors found or the files could not be read (the reason is on standard\n"
        "error), 2 usage error.");
    return {check, [options, &streams] { return Check(*options, streams); }};
}

}  // namespace tallyforge
