/*
 * Estimates utilities for each respondent by sampling and reports them in one of four formats. One
 * job reads and checks the study, keeps its item labels and samples; with --draws the sampler also
 * hands draws to a callback that streams them as CSV rows into a second file. Another callback
 * shows the progress and the time left. The report is built only after the job has succeeded and
 * the progress line is gone, so a failed job gives status 1 and no report.
 */
#include "cli/hb_command.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/hb_html.h"
#include "analysis/hb_report.h"
#include "analysis/hierarchical_bayes.h"
#include "analysis/report_format.h"
#include "analysis/result_file.h"
#include "base/encoding.h"
#include "base/failure.h"
#include "cli/command_line_interaction.h"
#include "cli/report_output.h"
#include "cli/study_options.h"
#include "convert/conversion_job.h"
#include "text/csv_line.h"

namespace tallyforge {

namespace {

struct HbOptions {
    StudyOptions study;
    std::string format = "text";
    std::string draws;
    std::string title;
    std::int64_t burnIn = 10000;
    std::int64_t iterations = 10000;
    std::uint64_t seed = 1;
    int threads = 0;  // all cores
    double priorDf = 3;
    double priorVariance = 1;
};

// "1h 02m", "3m 05s", "12s".
std::string Duration(double seconds) {
    // Rounding comes first, so 59.6 seconds become 60 and print as 1m 00s, not 60s; a negative
    // time counts as 0. From an hour on the seconds are dropped: 3725 gives 1h 02m.
    const auto s = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0)));
    const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    if (s >= 3600) {
        return std::to_string(s / 3600) + "h " + two(s / 60 % 60) + "m";
    }
    if (s >= 60) {
        return std::to_string(s / 60) + "m " + two(s % 60) + "s";
    }
    return std::to_string(s) + "s";
}

// The caller sets only the item count of shape, as no result exists yet when the header is needed;
// the column names come from that count and the labels.
std::string DrawsHeader(const HbResult& shape, const std::vector<std::string>& labels) {
    std::string header = "respondent,draw";
    for (const std::string& name : HbItemNames(shape, labels)) {
        header += ',' + CsvField(ValidUtf8(name));
    }
    return header + '\n';
}

int Hb(const HbOptions& options, const CliStreams& streams) {
    CommandLineInteraction ui(streams, options.study.items);
    const ConversionRequest request = ToRequest(options.study);
    // at throws for an unknown name, but the parser has already limited --format to the keys of
    // the same map.
    const ReportFormat format = ReportFormatNames().at(options.format);
    HbSettings settings;
    settings.burnIn = options.burnIn;
    settings.iterations = options.iterations;
    settings.seed = options.seed;
    // 0 means that --threads was not given, since the parser accepts only 1 to 1024.
    settings.threads = options.threads > 0 ? options.threads : HbDefaultThreads();
    settings.priorDf = options.priorDf;
    settings.priorVariance = options.priorVariance;
    std::vector<std::string> labels;  // per item from 1, with --labels
    const auto started = std::chrono::steady_clock::now();
    settings.progress = [&](const HbProgress& progress) {
        // The time left assumes that the remaining iterations go at the average pace so far: 5000
        // of 20000 in 30 seconds gives 30 * 15000 / 5000 = 90, shown as 1m 30s. The clock starts
        // before the study is read, so reading counts in the pace. The maximum with 1 avoids a
        // division by zero.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double left = elapsed * static_cast<double>(progress.total - progress.iteration) /
                            static_cast<double>(std::max<std::int64_t>(progress.iteration, 1));
        ui.ShowProgressLine("Sampling: iteration " + std::to_string(progress.iteration) + " of " +
                            std::to_string(progress.total) + ", acceptance " + Fixed(progress.acceptance, 2) +
                            ", RLH " + Fixed(progress.rlh, 3) + ", " + Duration(left) + " left");
    };
    const std::optional<HbResult> result = RunJob(ui, [&] {
        const Study study = ReadAndCheckStudy(ui, request);
        // Filled inside the job but declared outside it, because the report needs the labels after
        // the job's study is gone.
        labels = StudyItemLabels(study);
        if (options.draws.empty()) {
            return SampleHierarchicalBayes(study, request.answerType, request.answerCoding, settings);
        }
        ConversionRequest drawsRequest = request;
        drawsRequest.outputPath = FromUtf8(options.draws);
        const std::unique_ptr<OutputTextFile> file = CreateResultFile(ui, drawsRequest);
        // The draws callback refers to locals of this job, so it is set on a copy; settings
        // outlives the job and is passed to the reports later.
        HbSettings withDraws = settings;
        std::string lines;
        bool headed = false;
        withDraws.draws = [&](std::int64_t draw, std::span<const double> utilities) {
            // utilities holds one row of items per respondent, one after another: 3600 values for
            // 300 respondents mean 12 items, and item 5 of respondent 2, both counted from 0, is
            // at 2 * 12 + 5 = 29.
            const std::size_t items = utilities.size() / std::max<std::size_t>(study.versionOf.size(), 1);
            // The header waits for the first draw, because the number of items is taken from its
            // size.
            if (!headed) {
                HbResult shape;
                shape.items = static_cast<std::int32_t>(items);
                lines = DrawsHeader(shape, labels);
                headed = true;
            }
            for (std::size_t i = 0; i < study.versionOf.size(); ++i) {
                lines += std::to_string(study.respondents.At(static_cast<std::int32_t>(i)).respondentNumber) + ',' +
                         std::to_string(draw);
                for (std::size_t k = 0; k < items; ++k) {
                    lines += ',' + Shortest(utilities[i * items + k]);
                }
                lines += '\n';
                // Rows collect in memory and are written once they pass 1 MiB, so a long run's
                // draws do not pile up.
                if (lines.size() > (1U << 20)) {
                    file->WriteBytes(lines);
                    lines.clear();
                }
            }
        };
        std::optional<HbResult> sampled;
        WriteAndCloseResultFile(ui, *file, [&] {
            sampled = SampleHierarchicalBayes(study, request.answerType, request.answerCoding, withDraws);
            // The rows still in the buffer after the last draw; they must be written here, inside
            // the callback, before the file is closed.
            file->WriteBytes(lines);
        });
        return std::move(*sampled);
    });
    ui.ClearProgress();
    if (!result) {
        return kExitFailed;
    }
    // For CSV the notes go to the error stream, so that the output keeps to the table.
    if (format == ReportFormat::Csv) {
        for (const std::u16string& note : HbNotes(*result)) {
            streams.err << ToUtf8(note) << '\n';
        }
    }
    std::string report;
    switch (format) {
        case ReportFormat::Text:
            report = HbText(*result, settings, labels);
            break;
        case ReportFormat::Csv:
            report = HbCsv(*result, labels);
            break;
        case ReportFormat::Json:
            report = HbJson(*result, settings, labels);
            break;
        case ReportFormat::Html:
            report = HbHtml(*result, settings, labels, {options.title, request.designPath, request.respondentPath});
            break;
    }
    return WriteReport(ui, options.study, request, streams, report);
}

}  // namespace

Command AddHbCommand(CLI::App& program, const CliStreams& streams) {
    auto options = std::make_shared<HbOptions>();
    CLI::App* command = program.add_subcommand(
        "hb",
        "Individual utilities by hierarchical Bayes: a multinomial logit per respondent, from the tasks of\n"
        "the task file, with a normal population over the respondents.");
    AddInputOptions(*command, options->study);
    command
        ->add_option("--format", options->format,
                     "text (default, a summary), csv (one row per respondent), json (everything), or\n"
                     "html (one self-contained page with the spread of each item and the traces)")
        ->check(CLI::IsMember(ReportFormatNames()).description(""))
        ->type_name("F");
    command->add_option("--title", options->title, "the page's heading (default: Individual utilities); html only")
        ->type_name("TEXT");
    AddOutputOption(*command, options->study, "write the report to this file (default, or -: the standard output)",
                    true);
    command
        ->add_option("--draws", options->draws,
                     "also write every 10th kept draw of each respondent to this CSV file:\n"
                     "respondent,draw, then each item's zero-centred utility")
        ->check(NonEmptyPath())
        ->type_name("PATH");
    command->add_option("--burn-in", options->burnIn, "iterations before the draws are kept (default 10000)")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1000000000}))
        ->type_name("N");
    command->add_option("--iterations", options->iterations, "iterations kept after the burn-in (default 10000)")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1000000000}))
        ->type_name("N");
    command->add_option("--seed", options->seed, "the random seed (default 1); the same seed gives the same output")
        ->type_name("N");
    command
        ->add_option("--threads", options->threads,
                     "threads to sample on (default: all cores); the output does not depend on it")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
    command
        ->add_option("--prior-df", options->priorDf,
                     "the inverse Wishart prior's degrees of freedom beyond the free items (default 3)")
        ->check(CLI::Range(0.5, 1e6))
        ->type_name("X");
    command
        ->add_option("--prior-variance", options->priorVariance,
                     "the prior's variance of each item's utility, scaling V = nu * X * I (default 1)")
        ->check(CLI::Range(1e-6, 1e6))
        ->type_name("X");
    AddReadingOptions(*command, options->study);
    AddLabelsOption(*command, options->study);
    command->footer(kResultExitStatuses);
    // Runs once the command's options have been read, since it compares two of them. The thrown
    // error is a CLI::Error, so RunCli ends with the usage status before the work starts.
    command->final_callback([options] {
        const std::string& path = options->draws;
        if (!path.empty() && path == options->study.output) {
            throw CLI::ValidationError("--draws", "names a file that another option names");
        }
    });
    return {command, [options, &streams] { return Hb(*options, streams); }};
}

}  // namespace tallyforge
