#pragma once

// The options that name a study and say how to read it, shared by the subcommands that read one.

#include <cstdint>
#include <optional>
#include <string>

#include "convert/conversion_request.h"

namespace CLI {
class App;
class Option;
class Validator;
}  // namespace CLI

namespace tallyforge {

// The options as typed; ToRequest gives them their meaning.
struct StudyOptions {
    std::string design;
    std::string respondents;
    std::string output;
    std::string delimiter = "comma";
    bool bestOnly = false;
    bool itemNumbers = false;
    std::optional<std::int32_t> items;
    std::string labels;  // empty for none

    // --output names the standard output.
    bool OutputIsStandardOutput() const;
};

// A path option's value names a file: an empty one names none.
const CLI::Validator& NonEmptyPath();

// Adds --design and --respondents; the design is required, the respondents unless the command can do
// without them.
void AddInputOptions(CLI::App& command, StudyOptions& options, bool respondentsRequired = true);
// Adds --output: the file to write, or, where standardOutput allows it, "-" for the standard output.
// Returns the option, for the caller to mark it required.
CLI::Option* AddOutputOption(CLI::App& command, StudyOptions& options, const std::string& description,
                             bool standardOutput);

// The --output that means the standard output.
inline constexpr char kStandardOutputName[] = "-";
// Adds --delimiter, --best-only, --item-numbers and --items.
void AddReadingOptions(CLI::App& command, StudyOptions& options);

// Adds --labels, for a command that reports on items.
void AddLabelsOption(CLI::App& command, StudyOptions& options);

ConversionRequest ToRequest(const StudyOptions& options);

// The options of an analysis that say which respondents count how: segments, weights, robust errors.
struct AnalysisOptions {
    std::string segments;
    std::string weights;
    bool robust = false;
};

// Adds --segments and --weights.
void AddSegmentsAndWeightsOptions(CLI::App& command, AnalysisOptions& options);
// Adds --segments, --weights and --robust.
void AddAnalysisOptions(CLI::App& command, AnalysisOptions& options);

}  // namespace tallyforge
