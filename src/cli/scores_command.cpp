#include "cli/scores_command.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "analysis/best_worst_scores.h"
#include "analysis/result_file.h"
#include "analysis/scores_report.h"
#include "base/encoding.h"
#include "cli/cli.h"
#include "cli/command_line_interaction.h"
#include "cli/study_options.h"

namespace tallyforge {

namespace {

enum class ScoresFormat { Text, Csv, Json, Html };

const std::map<std::string, ScoresFormat>& FormatNames() {
    static const std::map<std::string, ScoresFormat> names = {
        {"text", ScoresFormat::Text},
        {"csv", ScoresFormat::Csv},
        {"json", ScoresFormat::Json},
        {"html", ScoresFormat::Html},
    };
    return names;
}

struct ScoresOptions {
    StudyOptions study;
    std::string format = "text";
    std::string output;
};

std::string Formatted(const BestWorstScores& scores, ScoresFormat format, const ReportContext& context) {
    switch (format) {
        case ScoresFormat::Text:
            break;
        case ScoresFormat::Csv:
            return ScoresCsv(scores);
        case ScoresFormat::Json:
            return ScoresJson(scores);
        case ScoresFormat::Html:
            return ScoresHtml(scores, context);
    }
    return ScoresText(scores);
}

int Scores(const ScoresOptions& options, std::ostream& out, std::ostream& err) {
    CommandLineInteraction ui(err, options.study.items);
    ConversionRequest request = ToRequest(options.study);
    request.outputPath = FromUtf8(options.output);
    const std::optional<BestWorstScores> scores = ScoreStudy(ui, request);
    if (!scores) {
        return kExitFailed;
    }
    ReportContext context;
    context.designName = request.designPath;
    context.respondentName = request.respondentPath;
    context.answerCoding = request.answerCoding;
    const std::string report = Formatted(*scores, FormatNames().at(options.format), context);
    if (options.output.empty()) {
        out << report;
        return kExitWritten;
    }
    return WriteResultFile(ui, request, report) ? kExitWritten : kExitFailed;
}

}  // namespace

Command AddScoresCommand(CLI::App& program, std::ostream& out, std::ostream& err) {
    auto options = std::make_shared<ScoresOptions>();
    CLI::App* command = program.add_subcommand(
        "scores", "Best-worst counts per item and a conditional-logit fit, from the tasks of the task file.");
    AddStudyOptions(*command, options->study);
    command
        ->add_option("--format", options->format,
                     "text (default, a table sorted by score), csv, json, or html (one\n"
                     "self-contained page with a chart)")
        ->check(CLI::IsMember(FormatNames()).description(""))
        ->type_name("F");
    command->add_option("--output", options->output, "write the report to this file (default: standard output)")
        ->type_name("PATH");
    return {command, [options, &out, &err] { return Scores(*options, out, err); }};
}

}  // namespace tallyforge
