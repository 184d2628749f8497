#include "respondents/respondent_scanner.h"

#include <algorithm>
#include <utility>

#include "base/failure.h"
#include "base/messages.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

constexpr char16_t kDigits[] = u"0123456789";
constexpr std::size_t kFieldsKeptBetweenLines = 64 * 1024;

// Whether anything but white space and delimiters stands in the text.
bool HoldsData(std::u16string_view text, std::u16string_view delimiters) {
    return std::any_of(text.begin(), text.end(),
                       [&](char16_t c) { return !IsSpaceChar(c) && delimiters.find(c) == std::u16string_view::npos; });
}

// A UTF-16 file: a byte-order mark, or text whose every other byte is NUL. Read one byte per character it
// would end at its first NUL and seem to hold one short line.
bool LooksLikeUtf16(std::string_view start) {
    if (start.size() >= 2 &&
        ((start[0] == '\xFF' && start[1] == '\xFE') || (start[0] == '\xFE' && start[1] == '\xFF'))) {
        return true;
    }
    if (start.size() < 4) {
        return false;
    }
    const auto nul = [&](std::size_t i) { return start[i] == '\0'; };
    return (!nul(0) && nul(1) && !nul(2) && nul(3)) || (nul(0) && !nul(1) && nul(2) && !nul(3));
}

}  // namespace

std::unique_ptr<InputTextFile> OpenRespondentFile(UserInteraction& ui, std::u16string_view path) {
    if (!FileExists(path)) {
        ReportAndAbort(ui, messages::kRespondentFileMissing);
    }
    auto file = OpenForLines(path);
    if (LooksLikeUtf16(file->PeekBytes(4))) {
        ReportAndAbort(ui, messages::kRespondentFileUtf16);
    }
    return file;
}

RespondentScanner::RespondentScanner(InputTextFile& input, std::u16string_view delimiterChars)
    : file(input), delimiters(delimiterChars), heldBytes(!input.PeekBytes(1).empty()) {}

RespondentView RespondentScanner::Respondent() const {
    return {fields[0], fields[1], std::span<const std::int32_t>(fields).subspan(2)};
}

RespondentScanner::Step RespondentScanner::Report(RespondentProblemKind kind, std::optional<std::int32_t> at,
                                                  std::optional<std::int32_t> respondent, std::u16string message) {
    sawProblem = true;
    problem.kind = kind;
    problem.line = at;
    problem.respondent = respondent;
    problem.message = std::move(message);
    return Step::Problem;
}

bool RespondentScanner::SplitFields() {
    if (fields.capacity() > kFieldsKeptBetweenLines) {
        std::vector<std::int32_t>().swap(fields);  // a huge line's values are no longer needed
    }
    fields.clear();
    position = 0;
    for (;;) {
        std::u16string token = NextToken(line, delimiters, position);
        TrimSpace(token);
        if (token.empty()) {
            return true;  // the end of the line, or a blank token, ends the line's fields
        }
        if (!PrefixBefore(token, kDigits).empty()) {
            problemLine = line;
            Report(RespondentProblemKind::NonnumericField, lineNumber,
                   fields.empty() ? std::nullopt : std::optional<std::int32_t>(fields[0]),
                   FormatText(messages::kRespondentNonnumericField, {token}));
            return false;
        }
        fields.push_back(ParseInt(token));
    }
}

RespondentScanner::Step RespondentScanner::Next() {
    for (;;) {
        if (!pendingLine) {
            if (finished) {
                return Step::End;
            }
            if (!file.ReadTextLine(line)) {
                if (!file.AtEnd()) {
                    // A line that begins with NUL gives no field, so it ends the data.
                    ++lineNumber;
                    ++bytesTaken;
                    if (endLine == 0) {
                        endLine = lineNumber;
                        endRespondent.reset();
                        endLineText.clear();
                    }
                    continue;
                }
                finished = true;
                if (file.HasDataAfterEndMark()) {
                    if (endLine != 0) {
                        problemLine = endLineText;
                        return Report(RespondentProblemKind::DataAfterEnd, endLine, endRespondent,
                                      FormatText(messages::kRespondentDataAfterEnd, {endLine}));
                    }
                    // The 0x1A stands on the last line read, or on the next one when that line was complete.
                    const std::int32_t markLine = std::max(lineNumber + (lastLineEnded ? 1 : 0), 1);
                    problemLine.clear();
                    return Report(RespondentProblemKind::DataAfterEndMark, markLine, std::nullopt,
                                  FormatText(messages::kRespondentDataAfterEndMark, {markLine}));
                }
                if (!sawRespondent && !sawProblem && heldBytes) {
                    problemLine = endLineText;
                    return Report(RespondentProblemKind::NoRespondents, std::nullopt, std::nullopt,
                                  std::u16string(messages::kRespondentFileWithoutRespondents));
                }
                return Step::End;
            }
            ++lineNumber;
            bytesTaken += static_cast<std::int64_t>(line.size()) + 1;
            lastLineEnded = file.LastLineEnded();
            TrimSpace(line);
            if (endLine != 0) {
                if (!HoldsData(line, delimiters)) {
                    continue;
                }
                // Data after the end: report the end, then read this line as respondent data.
                pendingLine = true;
                const std::int32_t at = std::exchange(endLine, 0);
                problemLine = endLineText;
                return Report(RespondentProblemKind::DataAfterEnd, at, endRespondent,
                              FormatText(messages::kRespondentDataAfterEnd, {at}));
            }
        }
        pendingLine = false;
        if (!SplitFields()) {
            return Step::Problem;
        }
        if (fields.size() <= 2) {
            const std::optional<std::int32_t> respondent =
                fields.empty() ? std::nullopt : std::optional<std::int32_t>(fields[0]);
            // A blank field may have cut the line short of data that still stands on it.
            if (position >= 0 && HoldsData(std::u16string_view(line).substr(
                                               std::min<std::size_t>(static_cast<std::size_t>(position), line.size())),
                                           delimiters)) {
                problemLine = line;
                return Report(RespondentProblemKind::DataAfterEnd, lineNumber, respondent,
                              FormatText(messages::kRespondentDataAfterEnd, {lineNumber}));
            }
            endLine = lineNumber;
            endRespondent = respondent;
            endLineText = line;
            continue;
        }
        sawRespondent = true;
        return Step::Respondent;
    }
}

}  // namespace tallyforge
