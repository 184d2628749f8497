/*
 * Declares the subcommand's options and, when it is run, turns them into a conversion request and
 * analysis inputs, has the study checked and scored in one call, and renders the result. Parsing
 * fills a shared ScoresOptions that the returned callable reads later. The run writes its messages
 * first, then the file of --per-respondent, then the report, and stops at the first step that
 * fails.
 */
#include "cli/scores_command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "analysis/result_file.h"
#include "analysis/scores_html.h"
#include "analysis/scores_report.h"
#include "base/encoding.h"
#include "check/check_output.h"
#include "check/checked_scores.h"
#include "cli/cli.h"
#include "cli/command_line_interaction.h"
#include "cli/refused_study.h"
#include "cli/report_output.h"
#include "cli/study_options.h"

namespace tallyforge {

namespace {

struct ScoresOptions {
    StudyOptions study;
    AnalysisOptions analysis;
    std::string format = "text";
    std::string perRespondent;
    std::string title;
};

std::string Formatted(const BestWorstScores& scores, ReportFormat format, const ReportContext& context) {
    switch (format) {
        // Text leaves the switch and is rendered after it, so that the function returns a report
        // on every path.
        case ReportFormat::Text:
            break;
        case ReportFormat::Csv:
            return ScoresCsv(scores);  // a CSV file has no place for a title
        case ReportFormat::Json:
            return ScoresJson(scores, context.title);
        case ReportFormat::Html:
            return ScoresHtml(scores, context);
    }
    return ScoresText(scores, context.title);
}

int Scores(const ScoresOptions& options, const CliStreams& streams) {
    CommandLineInteraction ui(streams, options.study.items);
    ConversionRequest request = ToRequest(options.study);
    const ReportFormat format = ReportFormatNames().at(options.format);
    ScoresInputs inputs;
    inputs.segments = FromUtf8(options.analysis.segments);
    inputs.weights = FromUtf8(options.analysis.weights);
    // Listed as inputs so that no output is written over them; the copy of the request made for
    // --per-respondent below carries the same list.
    request.otherInputs = {inputs.segments, inputs.weights};
    inputs.robust = options.analysis.robust;
    inputs.perRespondent = !options.perRespondent.empty();
    const std::optional<CheckedScores> scored = ScoreCheckedStudy(ui, request, inputs);
    // The progress line goes before anything else is written to the error stream, so that hints
    // and notes start on a clean line.
    ui.ClearProgress();
    if (!scored) {
        TellRefusedStudyHints(ui, request, streams);
        return kExitFailed;
    }
    streams.err << CheckNotesText(scored->findings, request, kScoresNotedWarnings);
    const ReportContext context = CheckedReportContext(scored->findings, request, options.title);
    // The CSV report leaves the notes out, so they go to the error stream; the other formats get
    // them inside the scores.
    if (format == ReportFormat::Csv) {
        for (const std::u16string& note : scored->scores.notes) {
            streams.err << ToUtf8(note) << '\n';
        }
    }
    if (!options.perRespondent.empty()) {
        // A copy, because WriteResultFile takes its destination from the request: only the path
        // changes here, and the original still names the --output file for the report.
        ConversionRequest perRespondent = request;
        perRespondent.outputPath = FromUtf8(options.perRespondent);
        // Written before the report, so a failure here ends the run with no report on the standard
        // output or in the --output file.
        if (!WriteResultFile(ui, perRespondent, scored->perRespondent)) {
            return kExitFailed;
        }
    }
    const std::string report = Formatted(scored->scores, format, context);
    return WriteReport(ui, options.study, request, streams, report);
}

}  // namespace

Command AddScoresCommand(CLI::App& program, const CliStreams& streams) {
    // Shared, because the options are bound by reference to these fields and are filled after this
    // function has returned; both lambdas below hold the pointer and so keep the fields alive.
    auto options = std::make_shared<ScoresOptions>();
    CLI::App* command = program.add_subcommand(
        "scores", "Best-worst counts per item and a conditional-logit fit, from the tasks of the task file.");
    AddInputOptions(*command, options->study);
    // The membership check is what lets Scores look the name up with at(), which throws for a name
    // outside the map. The empty description keeps the list of names from being repeated in the
    // help.
    command
        ->add_option("--format", options->format,
                     "text (default, a table sorted by score), csv, json, or html (one\n"
                     "self-contained page with a chart)")
        ->check(CLI::IsMember(ReportFormatNames()).description(""))
        ->type_name("F");
    command
        ->add_option("--title", options->title,
                     "the report's title: the page's heading (default: Best-worst scores), the\n"
                     "text report's first line, \"title\" in json; csv has no place for it")
        ->type_name("TEXT");
    AddOutputOption(*command, options->study, "write the report to this file (default, or -: the standard output)",
                    true);
    command
        ->add_option("--per-respondent", options->perRespondent,
                     "also write a CSV file with one row per respondent: respondent,version, then best\n"
                     "minus worst for each item (i1 ... iN)")
        ->check(NonEmptyPath())
        ->type_name("PATH");
    AddAnalysisOptions(*command, options->analysis);
    AddReadingOptions(*command, options->study);
    AddLabelsOption(*command, options->study);
    command->footer(kResultExitStatuses);
    // Runs once parsing is complete, so the order of the options on the command line does not
    // matter. The empty test comes first because options that were not given are empty too and
    // would otherwise count as equal.
    command->final_callback([options] {
        const std::string& path = options->perRespondent;
        if (!path.empty() && (path == options->study.output || path == options->analysis.segments ||
                              path == options->analysis.weights || path == options->study.labels)) {
            throw CLI::ValidationError("--per-respondent", "names a file that another option names");
        }
    });
    // The options are held by shared pointer but the streams by reference, so the streams must
    // outlive the returned command.
    return {command, [options, &streams] { return Scores(*options, streams); }};
}

}  // namespace tallyforge
