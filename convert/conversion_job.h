#pragma once

// One conversion from the two input files to the task file.

#include <cstdint>
#include <string_view>

namespace tallyforge {

class UserInteraction;

struct ConversionSummary {
    std::int32_t respondentsWritten = 0;
};

// Loads the design, reads the respondent file, checks every respondent against the design and only then
// writes the task file, one block per respondent. True when the file has been written completely and
// closed; false after a failure, when the user has seen exactly one message (none after a cancelled
// confirmation). A failed conversion leaves an existing task file as it was, except for a failed write.
bool BuildTaskFile(UserInteraction& ui, std::u16string_view designPath, std::u16string_view respondentPath,
                   std::u16string_view delimiters, bool bestAndWorst, bool answersAreAlternatives,
                   std::u16string_view outputPath, ConversionSummary* summary = nullptr);

}  // namespace tallyforge
