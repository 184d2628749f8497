#include "check/coding_hints.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/messages.h"
#include "design/design_loader.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Whether the delimiter would split the line into a respondent line: three fields or more, the first three
// beginning with a digit.
bool SplitsIntoRespondent(std::u16string_view line, Delimiter delimiter) {
    std::int32_t position = 0;
    for (int field = 0; field < 3; ++field) {
        std::u16string token = NextToken(line, DelimiterChars(delimiter), position);
        TrimSpace(token);
        if (token.empty() || !IsDigitChar(token[0])) {
            return false;
        }
    }
    return true;
}

std::u16string_view DelimiterWords(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Comma:
            return messages::kCommasInWords;
        case Delimiter::Semicolon:
            return messages::kSemicolonsInWords;
        case Delimiter::Whitespace:
            break;
    }
    return messages::kWhitespaceInWords;
}

}  // namespace

void CodingEvidence::CountAnswerType(std::int64_t sets, std::int64_t answers, AnswerType chosen) {
    const AnswerType other = chosen == AnswerType::BestOnly ? AnswerType::BestAndWorst : AnswerType::BestOnly;
    ++knownVersion;
    fitChosenType += answers == sets * TasksPerSet(chosen) ? 1 : 0;
    fitOtherType += answers == sets * TasksPerSet(other) ? 1 : 0;
}

void CodingEvidence::CountFailedLine(std::u16string_view line, Delimiter chosen) {
    ++failedLines;
    for (std::size_t d = 0; d < kAllDelimiters.size(); ++d) {
        if (kAllDelimiters[d] != chosen && SplitsIntoRespondent(line, kAllDelimiters[d])) {
            ++splitBy[d];
        }
    }
}

namespace {

// A hint that says which option to choose: the finding, then what to do, in the command line's words and in the
// dialog's.
CheckHint Hint(CheckHintKind kind, const std::u16string& finding, std::u16string_view option,
               std::u16string_view dialogChoice) {
    std::u16string message = finding + u"  ";
    message += option;
    std::u16string dialogMessage = finding + u"  ";
    dialogMessage += dialogChoice;
    return {kind, std::move(message), std::move(dialogMessage)};
}

}  // namespace

std::vector<CheckHint> CodingHints(const CodingEvidence& evidence, const ConversionRequest& request) {
    std::vector<CheckHint> hints;
    // Answer coding: a tenth or more of the answers given do not fit the chosen coding, and the other coding
    // leaves at most a quarter as many unfitting.
    const bool positions = request.answerCoding == AnswerCoding::Positions;
    const std::int64_t misfitChosen = positions ? evidence.notPositions : evidence.notShownItems;
    const std::int64_t misfitOther = positions ? evidence.notShownItems : evidence.notPositions;
    if (misfitChosen > 0 && misfitChosen * 10 >= evidence.answersGiven && misfitOther * 4 <= misfitChosen) {
        hints.push_back(positions
                            ? Hint(CheckHintKind::AnswerCoding,
                                   FormatText(messages::kCheckHintItemNumbers,
                                              {misfitChosen, evidence.answersGiven, evidence.shownItemNotPosition}),
                                   messages::kCheckRemedyItemNumbers, messages::kDialogRemedyItemNumbers)
                            : Hint(CheckHintKind::AnswerCoding,
                                   FormatText(messages::kCheckHintPositions,
                                              {misfitChosen, evidence.answersGiven, evidence.positionNotShownItem}),
                                   messages::kCheckRemedyPositions, messages::kDialogRemedyPositions));
    }
    // Answer type: more respondents have the other type's number of answers than the chosen one's, and they
    // are at least half of the respondents whose version the design has.
    if (evidence.fitOtherType > evidence.fitChosenType && evidence.fitOtherType * 2 >= evidence.knownVersion) {
        const bool bestOnly = request.answerType == AnswerType::BestOnly;
        hints.push_back(Hint(CheckHintKind::AnswerType,
                             FormatText(bestOnly ? messages::kCheckHintBestAndWorst : messages::kCheckHintBestOnly,
                                        {evidence.fitOtherType, evidence.knownVersion}),
                             bestOnly ? messages::kCheckRemedyBestAndWorst : messages::kCheckRemedyBestOnly,
                             bestOnly ? messages::kDialogRemedyBestAndWorst : messages::kDialogRemedyBestOnly));
    }
    // Delimiter: another delimiter splits at least half of the lines that stop reading into respondent data.
    const auto best = std::max_element(evidence.splitBy.begin(), evidence.splitBy.end());
    if (*best > 0 && *best * 2 >= evidence.failedLines) {
        const auto position = static_cast<std::size_t>(best - evidence.splitBy.begin());
        const Delimiter delimiter = kAllDelimiters[position];
        hints.push_back(
            Hint(CheckHintKind::Delimiter,
                 FormatText(messages::kCheckHintDelimiter,
                            {*best, evidence.failedLines, DelimiterWords(delimiter), DelimiterName(delimiter)}),
                 FormatText(messages::kCheckRemedyDelimiter, {DelimiterName(delimiter)}),
                 FormatText(messages::kDialogRemedyDelimiter, {messages::kDelimiterEntries[position]})));
    }
    return hints;
}

std::optional<std::u16string> DesignFileHint(std::u16string_view path) {
    if (RegularFileSize(path) <= 0) {
        return std::nullopt;
    }
    try {
        const auto file = OpenForLines(path);
        const std::string_view start = file->PeekBytes(64 * 1024);
        std::int64_t lineFeeds = 0;
        std::int64_t loneReturns = 0;
        for (std::size_t i = 0; i < start.size(); ++i) {
            lineFeeds += start[i] == '\n' ? 1 : 0;
            loneReturns += start[i] == '\r' && i + 1 < start.size() && start[i + 1] != '\n' ? 1 : 0;
        }
        if (loneReturns > lineFeeds) {
            return std::u16string(messages::kCheckHintDesignCrLineEnds);
        }
        std::u16string line;
        if (!file->ReadTextLine(line) || !IsVersion2FirstLine(line)) {
            return std::nullopt;
        }
        while (file->ReadTextLine(line)) {
            TrimSpace(line);
            if (!line.empty()) {
                return std::nullopt;
            }
        }
        return std::u16string(messages::kCheckHintDesignWithoutSets);
    } catch (...) {
        return std::nullopt;  // a hint is worth no second failure
    }
}

}  // namespace tallyforge
