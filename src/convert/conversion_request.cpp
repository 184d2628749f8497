/*
 * Translates the reading options into what they mean for the files: the characters to split at,
 * the names on the command line, the tasks per set and the pattern of a line.
 */
#include "convert/conversion_request.h"

#include "text/text_ops.h"

namespace tallyforge {

std::u16string_view DelimiterChars(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Comma:
            return u",";
        case Delimiter::Semicolon:
            return u";";
        case Delimiter::Whitespace:
            break;
    }
    return u" \t";
}

std::u16string_view DelimiterName(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Comma:
            return u"comma";
        case Delimiter::Semicolon:
            return u"semicolon";
        case Delimiter::Whitespace:
            break;
    }
    return u"whitespace";
}

int TasksPerSet(AnswerType answerType) {
    return answerType == AnswerType::BestAndWorst ? 2 : 1;
}

std::u16string FormatHint(AnswerType answerType, Delimiter delimiter) {
    // X marks where a delimiter goes and must not occur elsewhere in the pattern. With a comma
    // "resp#X design#X" becomes "resp#, design#,"; for whitespace the X is removed and the spaces
    // already there separate the fields.
    std::u16string hint = answerType == AnswerType::BestOnly ? u"resp#X design#X b1X b2X...bn"
                                                             : u"resp#X design#X b1X w1X b2X w2X...bnX wn";
    switch (delimiter) {
        case Delimiter::Comma:
            ReplaceChar(hint, u'X', u',');
            break;
        case Delimiter::Semicolon:
            ReplaceChar(hint, u'X', u';');
            break;
        case Delimiter::Whitespace:
            RemoveChar(hint, u'X');
            break;
    }
    return hint;
}

}  // namespace tallyforge
