#pragma once

// The options that say which study to read and how, shared by every command that reads one: the two input
// files, the delimiter, the answer type and coding, and a version-2 design's number of items.

#include <cstdint>
#include <optional>
#include <string>

#include "convert/conversion_request.h"

namespace CLI {
class App;
}  // namespace CLI

namespace tallyforge {

// The options as typed; ToRequest gives them their meaning.
struct StudyOptions {
    std::string design;
    std::string respondents;
    std::string delimiter = "comma";
    bool bestOnly = false;
    bool itemNumbers = false;
    std::optional<std::int32_t> items;
};

// Adds --design, --respondents, --delimiter, --best-only, --item-numbers and --items.
void AddStudyOptions(CLI::App& command, StudyOptions& options);

// The request for these options; its output path is left empty.
ConversionRequest ToRequest(const StudyOptions& options);

}  // namespace tallyforge
