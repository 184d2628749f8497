#pragma once

// What keeps a respondent file from converting, named once: the reading meets the first six, the match of a
// respondent with the design the rest, and the check reports each by the same kind.

namespace tallyforge {

enum class RespondentProblemKind {
    NonnumericField,      // a field that does not begin with a digit; the line gives no respondent
    DataAfterEnd,         // a line with fewer than three fields, and respondent data after it
    DataAfterEndMark,     // an end-of-file character (0x1A), and respondent data after it
    DataAfterNul,         // a NUL byte, and respondent data after it on its line or below
    ShortLastLine,        // the last line with data has fewer than three fields: a respondent cut short
    NoRespondents,        // the file holds not one respondent line
    UnknownVersion,       // no version of the design has the respondent's version number
    WrongAnswerCount,     // more or fewer answers than the version's sets call for
    VersionWithoutItems,  // the version has sets of alternatives but fewer than one item
    // What keeps an analysis from running, not a conversion: a respondent that a file of a segment or a
    // weight per respondent leaves out.
    WithoutSegment,
    WithoutWeight,
};

// Whether reading the file meets the problem, before any respondent is matched with the design.
constexpr bool IsReadingProblem(RespondentProblemKind kind) {
    return kind == RespondentProblemKind::NonnumericField || kind == RespondentProblemKind::DataAfterEnd ||
           kind == RespondentProblemKind::DataAfterEndMark || kind == RespondentProblemKind::DataAfterNul ||
           kind == RespondentProblemKind::ShortLastLine || kind == RespondentProblemKind::NoRespondents;
}

}  // namespace tallyforge
