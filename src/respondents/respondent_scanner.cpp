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

// Whether the leading digits of a field give a number above the 32-bit signed range, whose value wraps.
bool BeyondInt32(std::u16string_view token) {
    constexpr std::u16string_view kLargest = u"2147483647";
    if (token.size() < kLargest.size()) {
        return false;  // most fields: too short to hold such a number
    }
    std::size_t first = 0;
    while (first < token.size() && token[first] == u'0') {
        ++first;
    }
    std::size_t end = first;
    while (end < token.size() && IsDigitChar(token[end])) {
        ++end;
    }
    const std::u16string_view digits = token.substr(first, end - first);
    return digits.size() > kLargest.size() || (digits.size() == kLargest.size() && digits > kLargest);
}

// Column names: two fields or more, each with a letter in it (quoted or not), as no respondent line has.
bool LooksLikeColumnNames(std::u16string_view text, std::u16string_view delimiters) {
    int names = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(delimiters, start), text.size());
        const std::u16string_view field = text.substr(start, end - start);
        if (!field.empty()) {
            const bool hasLetter = std::any_of(field.begin(), field.end(), [](char16_t c) {
                return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
            });
            if (!hasLetter) {
                return false;
            }
            ++names;
        }
        start = end + 1;
    }
    return names >= 2;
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

RespondentScanner::RespondentScanner(InputTextFile& input, std::u16string_view delimiterChars, bool notes)
    : file(input), delimiters(delimiterChars), takeNotes(notes) {}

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
    wideFields.clear();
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
        if (takeNotes && BeyondInt32(token)) {
            wideFields.push_back(static_cast<std::int32_t>(fields.size()));
        }
    }
}

void RespondentScanner::MarkEnd(RespondentProblemKind kind, std::optional<std::int32_t> respondent, bool heldData) {
    if (endLine != 0) {
        return;  // only after data has followed the first end is a later one told
    }
    endLine = lineNumber;
    endKind = kind;
    endHeldData = heldData;
    endRespondent = respondent;
    endLineText = line;
}

RespondentScanner::Step RespondentScanner::ReportEnd() {
    const std::int32_t at = std::exchange(endLine, 0);
    problemLine = endLineText;
    return Report(endKind, at, endRespondent,
                  FormatText(endKind == RespondentProblemKind::DataAfterNul ? messages::kRespondentDataAfterNul
                                                                            : messages::kRespondentDataAfterEnd,
                             {at}));
}

RespondentScanner::Step RespondentScanner::AtEndOfData() {
    if (file.HasDataAfterEndMark()) {
        if (endLine != 0) {
            return ReportEnd();
        }
        // The 0x1A stands on the last line read, or on the next one when that line was complete.
        const std::int32_t markLine = std::max(lineNumber + (lastLineEnded ? 1 : 0), 1);
        problemLine.clear();
        return Report(RespondentProblemKind::DataAfterEndMark, markLine, std::nullopt,
                      FormatText(messages::kRespondentDataAfterEndMark, {markLine}));
    }
    if (takeNotes && lastRespondentLine == lineNumber && lineNumber > 0 && !lastLineEnded && lastLineEndsInDigit &&
        !file.EndedAtMark()) {
        fileText.unendedLastLine = lineNumber;
    }
    if (endLine != 0 && endHeldData && (sawRespondent || sawProblem)) {
        // Nothing follows a line too short to be a respondent: the file was cut inside its last respondent.
        problemLine = endLineText;
        return Report(RespondentProblemKind::ShortLastLine, endLine, endRespondent,
                      FormatText(messages::kRespondentShortLastLine, {endLine}));
    }
    if (!sawRespondent && !sawProblem) {
        problemLine = endLineText;
        return Report(RespondentProblemKind::NoRespondents, std::nullopt, std::nullopt,
                      std::u16string(messages::kRespondentFileWithoutRespondents));
    }
    return Step::End;
}

void RespondentScanner::NoteFileText() {
    if (!fileText.loneCrLine && line.find(u'\r') != std::u16string::npos) {
        fileText.loneCrLine = lineNumber;
    }
    // The mark reads as three Latin-1 characters before the first field.
    constexpr std::u16string_view kByteOrderMark = u"\u00EF\u00BB\u00BF";
    std::u16string_view text = line;
    if (lineNumber == 1 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        fileText.byteOrderMark = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    if (lineNumber == 1) {
        headerCandidate = LooksLikeColumnNames(text, delimiters);
    } else if (lineNumber == 2) {
        fileText.headerRow = headerCandidate && !text.empty() && IsDigitChar(text.front());
    }
}

RespondentScanner::Step RespondentScanner::Next() {
    for (;;) {
        if (!pendingLine) {
            if (finished) {
                return Step::End;
            }
            // False also for a line whose first byte is NUL, which reads as an empty line with a NUL; AtEnd()
            // cannot tell the two apart when that line is the last and has no line end.
            if (!file.ReadTextLine(line) && !file.LastLineHadNul()) {
                finished = true;
                return AtEndOfData();
            }
            ++lineNumber;
            bytesTaken += static_cast<std::int64_t>(line.size()) + 1;
            lastLineEnded = file.LastLineEnded();
            lastLineEndsInDigit = !line.empty() && IsDigitChar(line.back());
            lineHadNul = file.LastLineHadNul();
            dataAfterNul = lineHadNul && file.LastLineDataAfterNul();
            TrimSpace(line);
            if (takeNotes) {
                NoteFileText();
            }
            if (endLine != 0) {
                if (!dataAfterNul && !HoldsData(line, delimiters)) {
                    continue;
                }
                // Data after the end: report the end, then read this line as respondent data.
                pendingLine = true;
                return ReportEnd();
            }
        }
        pendingLine = false;
        if (dataAfterNul) {
            // The NUL cut the line short of data that still stands on it.
            problemLine.clear();
            return Report(RespondentProblemKind::DataAfterNul, lineNumber, std::nullopt,
                          FormatText(messages::kRespondentDataAfterNul, {lineNumber}));
        }
        if (!SplitFields()) {
            return Step::Problem;
        }
        const RespondentProblemKind endBy =
            lineHadNul ? RespondentProblemKind::DataAfterNul : RespondentProblemKind::DataAfterEnd;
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
            MarkEnd(endBy, respondent, HoldsData(line, delimiters));
            continue;
        }
        sawRespondent = true;
        lastRespondentLine = lineNumber;
        if (lineHadNul) {
            MarkEnd(endBy, fields[0], false);  // the NUL ends the data after this respondent
        }
        return Step::Respondent;
    }
}

}  // namespace tallyforge
