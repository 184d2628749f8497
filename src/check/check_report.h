#pragma once

// What a check of a study reports: errors, warnings and hints, each with where it stands, and a summary of the
// design and of the respondents.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/check_kinds.h"
#include "design/design_balance.h"

namespace tallyforge {

struct CheckError {
    CheckErrorKind kind{};
    std::optional<std::int32_t> line;        // in the respondent file; none for the file as a whole
    std::optional<std::int32_t> respondent;  // where the line has one
    std::u16string message;                  // exactly what a conversion shows
    std::u16string detail;                   // plain words where the message does not say it; may be empty
    bool stopsConversion = false;            // the error at which a conversion of the same files stops
};

struct CheckWarning {
    CheckWarningKind kind{};
    std::optional<std::int32_t> line;  // in the respondent file
    std::optional<std::int32_t> respondent;
    std::optional<std::int32_t> version;
    std::optional<std::int32_t> set;  // from 1
    std::u16string message;
};

struct CheckHint {
    CheckHintKind kind{};
    std::u16string message;
    // The same in the desktop dialog's words, where a hint says which option to choose; empty for the others.
    std::u16string dialogMessage = {};
};

// Whose words a hint is told in: the command line's, which name its options, or the desktop dialog's.
enum class HintWords { CommandLine, Dialog };

// The hint in those words; the dialog's differ only where the hint names an option to choose.
inline const std::u16string& HintText(const CheckHint& hint, HintWords words) {
    return words == HintWords::Dialog && !hint.dialogMessage.empty() ? hint.dialogMessage : hint.message;
}

struct DesignSummary {
    int formatVersion = 1;  // 1 or 2
    std::int32_t versions = 0;
    std::optional<std::int32_t> setsPerVersion;  // none when versions differ
    std::optional<std::int32_t> itemsPerSet;     // none when versions differ
    std::int32_t items = 0;                      // the largest number of items of any version
};

struct RespondentSummary {
    std::int32_t respondents = 0;                     // respondent lines read
    std::map<std::int32_t, std::int32_t> perVersion;  // version number -> respondents, as the lines give it
    std::int64_t answersGiven = 0;
    std::int64_t answersMissing = 0;  // answers of 0
};

// What the check finds beside errors: all that it finds in a study that converts.
struct CheckFindings {
    std::vector<CheckWarning> warnings;  // the design's first, then in line order
    std::vector<CheckHint> hints;
    // Every warning found, kept or not: the list keeps the first kCheckCapPerKind of each kind.
    std::map<CheckWarningKind, std::int64_t> warningTotals;
};

struct CheckReport : CheckFindings {
    DesignSummary design;
    RespondentSummary respondents;
    std::vector<CheckError> errors;  // in line order; the file-wide ones last
    std::map<CheckErrorKind, std::int64_t> errorTotals;
    bool truncated = false;                // a cap cut a list
    bool respondentsRead = true;           // false for a design checked on its own
    std::optional<DesignBalance> balance;  // the design's balance
};

inline constexpr std::size_t kCheckCapPerKind = 100;

}  // namespace tallyforge
