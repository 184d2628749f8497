#include "cli/cli.h"

#include <charconv>
#include <optional>
#include <ostream>

#include "base/encoding.h"
#include "base/user_interaction.h"
#include "convert/conversion_job.h"

namespace tallyforge {

namespace {

constexpr char kUsage[] =
    "Usage: tallyforge-cli --design PATH --respondents PATH --output PATH\n"
    "                      [--delimiter comma|semicolon|whitespace] [--best-only]\n"
    "                      [--item-numbers] [--items N] [--help]\n"
    "\n"
    "Codes every respondent's best-worst answers as discrete-choice tasks in a .vek task file.\n"
    "\n"
    "  --design PATH        the design file (version 1, or version 2 with a Version,Set header)\n"
    "  --respondents PATH   the respondent answer file, one respondent per line\n"
    "  --output PATH        the task file to write\n"
    "  --delimiter D        field delimiter of the respondent file: comma (default), semicolon or\n"
    "                       whitespace (spaces and tabs)\n"
    "  --best-only          every set has a best answer only (default: best and worst)\n"
    "  --item-numbers       answers are item numbers (default: positions of the alternatives)\n"
    "  --items N            version-2 designs: the number of items in the study (default: the\n"
    "                       largest item number found); ignored for version-1 designs\n"
    "  --help               show this text\n"
    "\n"
    "Exit status: 0 written, 1 conversion failed (the reason is on standard error), 2 usage error.\n";

// Messages go to standard error one per line, exactly as the dialog would show them; the confirmation
// of a version-2 design takes --items or the number found.
class CommandLineInteraction : public UserInteraction {
public:
    CommandLineInteraction(std::ostream& errors, std::optional<std::int32_t> items) : err(errors), numItems(items) {}
    void ShowMessage(const std::u16string& text) override { err << ToUtf8(text) << '\n'; }
    bool AskYesNo(const std::u16string& text) override {
        err << ToUtf8(text) << '\n';
        return true;
    }
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override {
        return numItems.value_or(found.numItems);
    }

private:
    std::ostream& err;
    std::optional<std::int32_t> numItems;
};

struct Options {
    std::string design;
    std::string respondents;
    std::string output;
    ConversionRequest request;  // the paths are filled in from the three above once all are known
    std::optional<std::int32_t> items;
    bool help = false;
};

std::optional<std::int32_t> ParseItems(const std::string& text) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] == '-' || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Fills the options; an error text for a usage error.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& options) {
    bool haveDesign = false;
    bool haveRespondents = false;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](std::string& target, bool& seen) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                return arg + " needs a value";
            }
            target = args[++i];
            seen = true;
            return std::nullopt;
        };
        std::optional<std::string> problem;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--design") {
            problem = value(options.design, haveDesign);
        } else if (arg == "--respondents") {
            problem = value(options.respondents, haveRespondents);
        } else if (arg == "--output") {
            problem = value(options.output, haveOutput);
        } else if (arg == "--delimiter") {
            std::string name;
            bool seen = false;
            problem = value(name, seen);
            if (!problem) {
                if (name == "comma") {
                    options.request.delimiter = Delimiter::Comma;
                } else if (name == "semicolon") {
                    options.request.delimiter = Delimiter::Semicolon;
                } else if (name == "whitespace") {
                    options.request.delimiter = Delimiter::Whitespace;
                } else {
                    problem = "--delimiter takes comma, semicolon or whitespace, not '" + name + "'";
                }
            }
        } else if (arg == "--best-only") {
            options.request.answerType = AnswerType::BestOnly;
        } else if (arg == "--item-numbers") {
            options.request.answerCoding = AnswerCoding::ItemNumbers;
        } else if (arg == "--items") {
            std::string text;
            bool seen = false;
            problem = value(text, seen);
            if (!problem) {
                options.items = ParseItems(text);
                if (!options.items) {
                    problem = "--items takes a whole number from 0 to 2147483647, not '" + text + "'";
                }
            }
        } else {
            problem = "unknown argument '" + arg + "'";
        }
        if (problem) {
            return problem;
        }
    }
    if (options.help) {
        return std::nullopt;
    }
    if (!haveDesign || !haveRespondents || !haveOutput) {
        return std::string("--design, --respondents and --output are required");
    }
    return std::nullopt;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (const auto problem = ParseOptions(args, options)) {
        err << "tallyforge-cli: " << *problem << "\n\n" << kUsage;
        return kExitUsage;
    }
    if (options.help) {
        out << kUsage;
        return kExitWritten;
    }
    CommandLineInteraction ui(err, options.items);
    options.request.designPath = FromUtf8(options.design);
    options.request.respondentPath = FromUtf8(options.respondents);
    options.request.outputPath = FromUtf8(options.output);
    const std::optional<ConversionSummary> summary = BuildTaskFile(ui, options.request);
    if (!summary) {
        return kExitFailed;
    }
    out << "Wrote " << summary->respondentsWritten
        << (summary->respondentsWritten == 1 ? " respondent" : " respondents") << " to " << options.output << '\n';
    return kExitWritten;
}

}  // namespace tallyforge
