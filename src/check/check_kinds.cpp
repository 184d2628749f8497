/*
 * Maps each kind of error, warning and hint to a fixed lower-case name with hyphens, through one
 * overload per enum. The names are string literals, so the returned views stay valid for the whole
 * run. Since they go into the outputs, changing one changes what readers of the JSON must look
 * for.
 */
#include "check/check_kinds.h"

namespace tallyforge {

// CheckErrorKind is another name for RespondentProblemKind, so a kind added there needs a case
// here as well.
std::string_view KindName(CheckErrorKind kind) {
    switch (kind) {
        case CheckErrorKind::NonnumericField:
            return "nonnumeric-field";
        case CheckErrorKind::DataAfterEnd:
            return "data-after-end";
        case CheckErrorKind::DataAfterEndMark:
            return "data-after-end-mark";
        case CheckErrorKind::DataAfterNul:
            return "data-after-nul";
        case CheckErrorKind::ShortLastLine:
            return "short-last-line";
        case CheckErrorKind::NoRespondents:
            return "no-respondents";
        case CheckErrorKind::UnknownVersion:
            return "unknown-version";
        case CheckErrorKind::WrongAnswerCount:
            return "wrong-answer-count";
        case CheckErrorKind::VersionWithoutItems:
            return "version-without-items";
        case CheckErrorKind::WithoutSegment:
            return "without-segment";
        case CheckErrorKind::WithoutWeight:
            return "without-weight";
    }
    // Reached only by a value that has no case. With no default label in the switch, a compiler
    // that checks switches over enums can still point out a kind left out.
    return "error";
}

// Names are matched by enumerator and not by position, so the enum can be reordered without
// changing them.
std::string_view KindName(CheckWarningKind kind) {
    switch (kind) {
        case CheckWarningKind::AnswerNotInSet:
            return "answer-not-in-set";
        case CheckWarningKind::PositionOutOfRange:
            return "position-out-of-range";
        case CheckWarningKind::BestEqualsWorst:
            return "best-equals-worst";
        case CheckWarningKind::AllMissing:
            return "all-missing";
        case CheckWarningKind::DuplicateRespondent:
            return "duplicate-respondent";
        case CheckWarningKind::ItemNeverShown:
            return "item-never-shown";
        case CheckWarningKind::ItemRepeatedInSet:
            return "item-repeated-in-set";
        case CheckWarningKind::VersionUnused:
            return "version-unused";
        case CheckWarningKind::ItemOutOfRange:
            return "item-out-of-range";
        case CheckWarningKind::ItemNumberGap:
            return "item-number-gap";
        case CheckWarningKind::NumberBeyond32Bits:
            return "number-beyond-32-bits";
        case CheckWarningKind::UnendedLastLine:
            return "unended-last-line";
    }
    // The general word keeps the output readable for a value without a case, where running off the
    // end of the function would be undefined behaviour.
    return "warning";
}

std::string_view KindName(CheckHintKind kind) {
    switch (kind) {
        case CheckHintKind::AnswerCoding:
            return "answer-coding";
        case CheckHintKind::AnswerType:
            return "answer-type";
        case CheckHintKind::Delimiter:
            return "delimiter";
        case CheckHintKind::LineEnds:
            return "line-ends";
        case CheckHintKind::ByteOrderMark:
            return "byte-order-mark";
        case CheckHintKind::HeaderRow:
            return "header-row";
    }
    // As with the other two overloads, the fallback is not the name of any kind, so it cannot be
    // mistaken for one.
    return "hint";
}

}  // namespace tallyforge
