#pragma once

// Checks a whole study in one pass, without writing anything: every respondent line that would stop a
// conversion, with its line number, and what a conversion accepts but is almost always a mistake.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_request.h"

namespace tallyforge {

class UserInteraction;

// What stops a conversion. Each error carries the conversion's own message for it.
enum class CheckErrorKind {
    NonnumericField,      // a field that does not begin with a digit
    DataAfterEnd,         // a line with fewer than three fields, and respondent data after it
    DataAfterEndMark,     // an end-of-file character (0x1A), and respondent data after it
    NoRespondents,        // the file holds bytes but not one respondent line
    UnknownVersion,       // a version number that no version of the design has
    WrongAnswerCount,     // more or fewer answers than the version's sets call for
    VersionWithoutItems,  // the respondent's version has sets but fewer than one item
};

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
};

// A coding option that the whole file contradicts.
enum class CheckHintKind {
    AnswerCoding,  // positions against item numbers
    AnswerType,    // best and worst against best only
    Delimiter,     // the lines that fail hold another delimiter
};

// The names used in the text and JSON outputs, e.g. "best-equals-worst".
std::string_view KindName(CheckErrorKind kind);
std::string_view KindName(CheckWarningKind kind);
std::string_view KindName(CheckHintKind kind);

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
};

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

struct CheckReport {
    DesignSummary design;
    RespondentSummary respondents;
    std::vector<CheckError> errors;      // in line order; the file-wide ones last
    std::vector<CheckWarning> warnings;  // the design's first, then in line order
    std::vector<CheckHint> hints;
    // Every problem found, kept or not: the lists keep the first kCheckCapPerKind of each kind.
    std::map<CheckErrorKind, std::int64_t> errorTotals;
    std::map<CheckWarningKind, std::int64_t> warningTotals;
    bool truncated = false;  // a cap cut a list
};

inline constexpr std::size_t kCheckCapPerKind = 100;

// Reads both files as a conversion does (the request's output path is not used). Nothing when the design or
// the respondent file cannot be read at all: the user has then been told exactly as a conversion tells.
std::optional<CheckReport> CheckStudy(UserInteraction& ui, const ConversionRequest& request,
                                      std::size_t capPerKind = kCheckCapPerKind);

}  // namespace tallyforge
