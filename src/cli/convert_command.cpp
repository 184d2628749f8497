#include "cli/convert_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "base/encoding.h"
#include "cli/cli.h"
#include "cli/command_line_interaction.h"
#include "convert/conversion_job.h"

namespace tallyforge {

namespace {

// The options as typed; ToRequest gives them their meaning.
struct ConvertOptions {
    std::string design;
    std::string respondents;
    std::string output;
    std::string delimiter = "comma";
    bool bestOnly = false;
    bool itemNumbers = false;
    std::optional<std::int32_t> items;
};

const std::map<std::string, Delimiter>& DelimiterNames() {
    static const std::map<std::string, Delimiter> names = {
        {"comma", Delimiter::Comma},
        {"semicolon", Delimiter::Semicolon},
        {"whitespace", Delimiter::Whitespace},
    };
    return names;
}

// Decimal digits only: no sign, no spaces, no octal or hexadecimal prefix.
std::optional<std::int32_t> ParseItems(const std::string& text) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] == '-' || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

void AddOptions(CLI::App& command, ConvertOptions& options) {
    command
        .add_option("--design", options.design, "the design file (version 1, or version 2 with a Version,Set header)")
        ->required()
        ->type_name("PATH");
    command.add_option("--respondents", options.respondents, "the respondent answer file, one respondent per line")
        ->required()
        ->type_name("PATH");
    command.add_option("--output", options.output, "the task file to write")->required()->type_name("PATH");
    command
        .add_option("--delimiter", options.delimiter,
                    "field delimiter of the respondent file: comma (default), semicolon or\n"
                    "whitespace (spaces and tabs)")
        ->check(CLI::IsMember(DelimiterNames()).description(""))
        ->type_name("D");
    command.add_flag("--best-only", options.bestOnly, "every set has a best answer only (default: best and worst)");
    command.add_flag("--item-numbers", options.itemNumbers,
                     "answers are item numbers (default: positions of the alternatives)");
    const CLI::Validator wholeNumber(
        [](const std::string& text) {
            return ParseItems(text) ? std::string() : text + " is not a whole number from 0 to 2147483647";
        },
        "");
    command
        .add_option_function<std::string>(
            "--items", [&options](const std::string& text) { options.items = ParseItems(text); },
            "version-2 designs: the number of items in the study (default: the\n"
            "largest item number found); ignored for version-1 designs")
        ->check(wholeNumber)
        ->type_name("N");
}

ConversionRequest ToRequest(const ConvertOptions& options) {
    ConversionRequest request;
    request.designPath = FromUtf8(options.design);
    request.respondentPath = FromUtf8(options.respondents);
    request.outputPath = FromUtf8(options.output);
    request.delimiter = DelimiterNames().at(options.delimiter);
    request.answerType = options.bestOnly ? AnswerType::BestOnly : AnswerType::BestAndWorst;
    request.answerCoding = options.itemNumbers ? AnswerCoding::ItemNumbers : AnswerCoding::Positions;
    return request;
}

int Convert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
    CommandLineInteraction ui(err, options.items);
    const std::optional<ConversionSummary> summary = BuildTaskFile(ui, ToRequest(options));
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
