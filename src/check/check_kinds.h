#pragma once

// What the check can find, and the names its text and JSON outputs give each kind, e.g. "best-equals-worst".

#include <string_view>

#include "respondents/respondent_problem.h"

namespace tallyforge {

// What stops a conversion: the respondent file's problems, by the kinds the reading and the match with the
// design give them. Each error carries the conversion's own message for it.
using CheckErrorKind = RespondentProblemKind;

// What a conversion writes without a word, but is almost always a mistake.
enum class CheckWarningKind {
    AnswerNotInSet,       // item-number answer naming an item the set does not show: coded as missing
    PositionOutOfRange,   // position answer above the set's number of alternatives: written as it is
    BestEqualsWorst,      // one alternative picked best and worst in one set
    AllMissing,           // every answer of a respondent is 0
    DuplicateRespondent,  // a respondent number seen on an earlier line
    ItemNeverShown,       // an item 1..N that no set of any version shows
    ItemRepeatedInSet,    // a set that shows one item twice
    VersionUnused,        // a design version that no respondent answered
    ItemOutOfRange,       // a design cell whose item lies outside 1..N: coded as the reference item
    ItemNumberGap,        // an item shown far above every item below it, as a typo gives
    NumberBeyond32Bits,   // a respondent-file field above the 32-bit range: its value wraps
    UnendedLastLine,      // a last respondent line without a line end: its last number may be cut
};

// The warnings that only the respondent file's text shows, not the numbers read from it.
constexpr bool IsFileTextWarning(CheckWarningKind kind) {
    return kind == CheckWarningKind::NumberBeyond32Bits || kind == CheckWarningKind::UnendedLastLine;
}

// A coding option that the whole file contradicts.
enum class CheckHintKind {
    AnswerCoding,   // positions against item numbers
    AnswerType,     // best and worst against best only
    Delimiter,      // the lines that fail hold another delimiter
    LineEnds,       // the respondent file's lines end with a CR alone
    ByteOrderMark,  // the respondent file begins with a UTF-8 byte-order mark
    HeaderRow,      // the respondent file's first line holds column names
};

// The hints that only the respondent file's text shows.
constexpr bool IsFileTextHint(CheckHintKind kind) {
    return kind == CheckHintKind::LineEnds || kind == CheckHintKind::ByteOrderMark || kind == CheckHintKind::HeaderRow;
}

std::string_view KindName(CheckErrorKind kind);
std::string_view KindName(CheckWarningKind kind);
std::string_view KindName(CheckHintKind kind);

}  // namespace tallyforge
