#pragma once

// The hints about the reading options: what the answers and the failed lines of the whole file say of the
// answer coding, the answer type and the delimiter, against what the user chose.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_report.h"
#include "convert/conversion_request.h"

namespace tallyforge {

// How the answers of the respondents that match the design agree with each answer coding and answer type,
// and how the lines that stop reading split with each delimiter.
struct CodingEvidence {
    std::int64_t answersGiven = 0;   // non-zero answers of respondents that match the design
    std::int64_t notPositions = 0;   // of them, not a position within the set
    std::int64_t notShownItems = 0;  // of them, not an item the set shows
    std::int64_t shownItemNotPosition = 0;
    std::int64_t positionNotShownItem = 0;
    std::int64_t knownVersion = 0;   // respondents whose version the design has
    std::int64_t fitChosenType = 0;  // of them, with the answer count of the chosen answer type
    std::int64_t fitOtherType = 0;   // of them, with the answer count of the other one
    std::int64_t failedLines = 0;    // lines that stop reading
    std::array<std::int64_t, kAllDelimiters.size()>
        splitBy{};  // of them, lines that another delimiter splits into respondent data

    // A respondent whose version the design has, with `sets` sets and `answers` answers.
    void CountAnswerType(std::int64_t sets, std::int64_t answers, AnswerType chosen);
    // The trimmed text of a line that stops reading, read with the chosen delimiter.
    void CountFailedLine(std::u16string_view line, Delimiter chosen);
};

// The hints that the evidence of a whole file gives, in the order answer coding, answer type, delimiter.
std::vector<CheckHint> CodingHints(const CodingEvidence& evidence, const ConversionRequest& request);

// Why a design file that could not be read failed, where its bytes show a cause that the message does not
// name: lines that end with a CR alone, or a version-2 header without a set. Nothing for a file that cannot
// be read again (a pipe), and nothing when it shows neither.
std::optional<std::u16string> DesignFileHint(std::u16string_view path);

}  // namespace tallyforge
