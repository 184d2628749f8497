/*
 * Declares the options of a study and of its analysis on a subcommand and turns the study's parsed
 * values into a ConversionRequest. The Add functions bind options to fields of the caller's
 * struct, which must therefore stay in place until parsing is over. Bad values are refused by
 * validators during parsing, so ToRequest has no error path of its own. The number of items is not
 * part of the request: a command takes it from StudyOptions.
 */
#include "cli/study_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <map>

#include "base/encoding.h"

namespace tallyforge {

namespace {

const std::map<std::string, Delimiter>& DelimiterNames() {
    // Built on the first call from kAllDelimiters and DelimiterName, so a delimiter added to both
    // is accepted by --delimiter with no change here.
    static const std::map<std::string, Delimiter> names = [] {
        std::map<std::string, Delimiter> byName;
        for (const Delimiter delimiter : kAllDelimiters) {
            byName.emplace(ToUtf8(DelimiterName(delimiter)), delimiter);
        }
        return byName;
    }();
    return names;
}

// Decimal digits only: no sign, no spaces, no octal or hexadecimal prefix.
std::optional<std::int32_t> ParseItems(const std::string& text) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Each test refuses something the others let through: "-0" parses as 0 and is caught by its
    // sign, "2147483648" by the range error, and "12x" because parsing stops before the x. Leading
    // zeros are accepted, so "007" gives 7.
    if (text.empty() || text[0] == '-' || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The task file is renamed into place when complete, which the standard output cannot be.
const CLI::Validator& NotStandardOutput() {
    static const CLI::Validator validator(
        [](const std::string& text) {
            // CLI11 takes an empty string from a validator as acceptance and any other text as the
            // error to show.
            return text == kStandardOutputName ? std::string("the task file must be a file, not the standard output")
                                               : std::string();
        },
        "");
    return validator;
}

}  // namespace

// A path option's value names a file: an empty one names none.
const CLI::Validator& NonEmptyPath() {
    static const CLI::Validator validator(
        [](const std::string& text) { return text.empty() ? std::string("the path is empty") : std::string(); }, "");
    return validator;
}

// Validators run on values that were given, so with respondentsRequired false a missing
// --respondents passes and leaves the path empty, while an explicit empty value is still refused.
void AddInputOptions(CLI::App& command, StudyOptions& options, bool respondentsRequired) {
    command
        .add_option("--design", options.design, "the design file (version 1, or version 2 with a Version,Set header)")
        ->required()
        ->check(NonEmptyPath())
        ->type_name("PATH");
    command.add_option("--respondents", options.respondents, "the respondent answer file, one respondent per line")
        ->required(respondentsRequired)
        ->check(NonEmptyPath())
        ->type_name("PATH");
}

// Where the standard output is allowed, "-" is stored as typed and recognised later by
// OutputIsStandardOutput; otherwise it is refused during parsing. The option is not marked
// required here, so without it the path stays empty.
CLI::Option* AddOutputOption(CLI::App& command, StudyOptions& options, const std::string& description,
                             bool standardOutput) {
    CLI::Option* output = command.add_option("--output", options.output, description)->check(NonEmptyPath());
    if (!standardOutput) {
        output->check(NotStandardOutput());
    }
    return output->type_name("PATH");
}

void AddReadingOptions(CLI::App& command, StudyOptions& options) {
    // The names accepted here are the keys of the map that ToRequest reads with at(), so that
    // lookup finds its entry; the default "comma" is one of them as well.
    command
        .add_option("--delimiter", options.delimiter,
                    "field delimiter of the respondent file: comma (default), semicolon or\n"
                    "whitespace (spaces and tabs)")
        ->check(CLI::IsMember(DelimiterNames()).description(""))
        ->type_name("D");
    command.add_flag("--best-only", options.bestOnly, "every set has a best answer only (default: best and worst)");
    command.add_flag("--item-numbers", options.itemNumbers,
                     "answers are item numbers (default: positions of the alternatives)");
    // Calls the same parser as the setter below, so the two cannot disagree about what a number
    // is. CLI11 validates before it calls the setter, which therefore gets only text that parses.
    // Zero passes.
    const CLI::Validator wholeNumber(
        [](const std::string& text) {
            return ParseItems(text) ? std::string() : text + " is not a whole number from 0 to 2147483647";
        },
        "");
    // A function rather than a bound field, so that the text goes through ParseItems and not
    // through the library's own number conversion. Without the option it is not called and items
    // stays empty, which differs from a given 0. It holds options by reference.
    command
        .add_option_function<std::string>(
            "--items", [&options](const std::string& text) { options.items = ParseItems(text); },
            "version-2 designs: the number of items in the study (default: the\n"
            "largest item number found); ignored for version-1 designs")
        ->check(wholeNumber)
        ->type_name("N");
}

void AddLabelsOption(CLI::App& command, StudyOptions& options) {
    command
        .add_option("--labels", options.labels,
                    "UTF-8 file of item labels: rows of item,label (a label with a comma in\n"
                    "double quotes), or one label per line, line i for item i")
        ->check(NonEmptyPath())
        ->type_name("PATH");
}

bool StudyOptions::OutputIsStandardOutput() const {
    return output == kStandardOutputName;
}

// A command that calls this alone offers no --robust, and the field keeps its default of false.
void AddSegmentsAndWeightsOptions(CLI::App& command, AnalysisOptions& options) {
    command
        .add_option("--segments", options.segments,
                    "a CSV file respondent,segment naming every respondent's segment: each segment gets\n"
                    "its own counts and fit, and a likelihood-ratio test says whether they differ")
        ->check(NonEmptyPath())
        ->type_name("PATH");
    command
        .add_option("--weights", options.weights,
                    "a CSV file respondent,weight with every respondent's weight (positive): counts\n"
                    "become sums of weights, the fit is weighted, standard errors robust")
        ->check(NonEmptyPath())
        ->type_name("PATH");
}

void AddAnalysisOptions(CLI::App& command, AnalysisOptions& options) {
    AddSegmentsAndWeightsOptions(command, options);
    command.add_flag("--robust", options.robust,
                     "standard errors clustered by respondent (sandwich), as a respondent's tasks are not\n"
                     "independent");
}

// Paths that were not given stay empty, which for labelsPath means no labels. otherInputs is left
// empty too: a command that reads segments or weights must add those files itself.
ConversionRequest ToRequest(const StudyOptions& options) {
    ConversionRequest request;
    request.designPath = FromUtf8(options.design);
    request.respondentPath = FromUtf8(options.respondents);
    request.outputPath = FromUtf8(options.output);
    request.labelsPath = FromUtf8(options.labels);
    request.delimiter = DelimiterNames().at(options.delimiter);
    // With neither flag given, the answers are best and worst, named by position, the same
    // defaults as in ConversionRequest.
    request.answerType = options.bestOnly ? AnswerType::BestOnly : AnswerType::BestAndWorst;
    request.answerCoding = options.itemNumbers ? AnswerCoding::ItemNumbers : AnswerCoding::Positions;
    return request;
}

}  // namespace tallyforge
