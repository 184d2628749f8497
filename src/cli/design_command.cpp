/*
 * Turns the command line into a design request, generates the design and writes up to three files:
 * the design, an optional listing and the optional item labels beside the design. What can be
 * refused from the arguments alone is refused first, with status 2; a failed read, search or write
 * afterwards gives status 1. Labels are read before the search, so a bad label file costs no
 * search time. The balance report and the summary follow only once the requested files are
 * written.
 */
#include "cli/design_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "analysis/result_file.h"
#include "base/encoding.h"
#include "base/failure.h"
#include "base/messages.h"
#include "check/balance_output.h"
#include "cli/command_line_interaction.h"
#include "cli/study_options.h"
#include "design/design_balance.h"
#include "design/design_generator.h"
#include "design/design_writer.h"
#include "design/item_labels.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

struct DesignOptions {
    // Wider than the design's numbers, so that a value out of range gets the design's own message.
    std::int64_t items = 0;
    std::int64_t perSet = 0;
    std::int64_t sets = 0;
    std::int64_t versions = 1;
    std::uint64_t seed = 1;
    std::string format = "v2";
    std::string output;
    std::string listing;
    std::string labels;
};

// Limits the value to -1 .. INT32_MAX before narrowing, so that it cannot wrap into a plausible
// number: 4294967300 would become 4 by a plain cast but gives 2147483647 here, and -7 gives -1.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -1, INT32_MAX));
}

// The result writer takes a whole conversion request; only the output path is filled in here.
ConversionRequest WritingTo(const std::string& path) {
    ConversionRequest request;
    request.outputPath = FromUtf8(path);
    return request;
}

int MakeDesign(const DesignOptions& options, const CliStreams& streams) {
    const DesignRequest request{Clamped(options.items), Clamped(options.perSet), Clamped(options.sets),
                                Clamped(options.versions), options.seed};
    // The output is a required option, so a listing that was not asked for, which is empty, does
    // not match it.
    if (options.listing == options.output) {
        streams.err << ToUtf8(messages::kDesignListingIsOutput) << '\n';
        return kExitUsage;
    }
    // Stays empty without --labels, and that emptiness later decides whether a labels file is
    // written. With --output design.csv it is design.labels.csv, which the listing must not name
    // either.
    const std::string labelsPath = options.labels.empty() ? std::string() : LabelsPathBeside(options.output);
    if (!labelsPath.empty() && options.listing == labelsPath) {
        streams.err << ToUtf8(FormatText(messages::kDesignListingIsLabels, {FromUtf8(labelsPath)})) << '\n';
        return kExitUsage;
    }
    if (const std::optional<std::u16string> problem = DesignRequestProblem(request)) {
        streams.err << ToUtf8(*problem) << '\n';
        return kExitUsage;
    }
    CommandLineInteraction ui(streams, std::nullopt);
    ItemLabels labels;
    if (!options.labels.empty()) {
        // RunJob gives an empty optional when the job fails, which ends the run before the design
        // search.
        std::optional<ItemLabels> read =
            RunJob(ui, [&] { return ReadItemLabels(ui, FromUtf8(options.labels), request.items); });
        if (!read) {
            return kExitFailed;
        }
        labels = std::move(*read);
    }
    const std::optional<GeneratedDesign> made = RunJob(ui, [&] { return GenerateDesign(request, &ui); });
    if (!made) {
        return kExitFailed;
    }
    const std::string bytes = options.format == "v1" ? DesignV1Text(made->design) : DesignV2Text(made->design);
    // The files are written in a fixed order, design, listing, labels, and the first failure ends
    // the run with the later ones unwritten.
    if (!WriteResultFile(ui, WritingTo(options.output), bytes)) {
        return kExitFailed;
    }
    if (!options.listing.empty() &&
        !WriteResultFile(ui, WritingTo(options.listing), DesignListingText(made->design, labels))) {
        return kExitFailed;
    }
    if (!labelsPath.empty() && !WriteResultFile(ui, WritingTo(labelsPath), ItemLabelsText(labels, request.items))) {
        return kExitFailed;
    }
    // The report below is written straight to the error stream and not through ui, so the progress
    // line has to be cleared by hand first.
    ui.ClearProgress();
    const std::string report =
        DesignReportText(*made, MeasureBalance(made->design), "warning: ", kBalanceVersionsListed);
    streams.err << report << std::flush;
    streams.out << "Wrote " << request.versions << (request.versions == 1 ? " version" : " versions") << " of "
                << request.sets << (request.sets == 1 ? " set" : " sets") << " to " << ControlsEscaped(options.output)
                << '\n';
    return kExitWritten;
}

}  // namespace

Command AddDesignCommand(CLI::App& program, const CliStreams& streams) {
    // Shared with the returned closure, since the parser stores values here only after this
    // function has returned.
    auto options = std::make_shared<DesignOptions>();
    CLI::App* design = program.add_subcommand(
        "design",
        "Makes a balanced best-worst design: every item equally often, every pair of items together and every\n"
        "item in every position as evenly as the size allows, each version's items linked through shared sets;\n"
        "a balanced incomplete block design (BIBD) where a known construction gives one. Writes it as a\n"
        "design file, complete or not at all, and its balance on standard error.");
    design->add_option("--items", options->items, "N, the number of items")->required()->type_name("N");
    design->add_option("--per-set", options->perSet, "K, the items shown in each set")->required()->type_name("K");
    design->add_option("--sets", options->sets, "S, the sets of each version")->required()->type_name("S");
    design->add_option("--versions", options->versions, "V, the versions (default 1)")->type_name("V");
    design->add_option("--seed", options->seed, "the seed of the search: the same seed gives the same file (default 1)")
        ->type_name("N");
    // IsMember would add its list of values to the help; the empty description keeps that out, as
    // the option's own text names both.
    design->add_option("--format", options->format, "v2 (default: a Version,Set header) or v1")
        ->check(CLI::IsMember({"v2", "v1"}).description(""))
        ->type_name("F");
    design->add_option("--output", options->output, "the design file to write")
        ->required()
        ->check(NonEmptyPath())
        ->type_name("PATH");
    design->add_option("--listing", options->listing, "also write, per version and set, the items a respondent sees")
        ->check(NonEmptyPath())
        ->type_name("PATH");
    design
        ->add_option("--labels", options->labels,
                     "UTF-8 file of item labels (as for check and scores): written beside the design as\n"
                     "item,label rows (design.csv gives design.labels.csv), and shown in the listing beside\n"
                     "the item numbers")
        ->check(NonEmptyPath())
        ->type_name("PATH");
    design->footer("Exit status: 0 written, 1 not written (the reason is on standard error), 2 usage error.");
    return {design, [options, &streams] { return MakeDesign(*options, streams); }};
}

}  // namespace tallyforge
