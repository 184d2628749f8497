#include "respondents/respondent_reader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

constexpr char16_t kDigits[] = u"0123456789";
constexpr std::size_t kFieldsKeptBetweenLines = 64 * 1024;

// Whether anything but white space and delimiters is left on a line after the end of the data.
bool HoldsData(std::u16string_view line, std::u16string_view delimiters) {
    for (const char16_t c : line) {
        if (!IsSpaceChar(c) && delimiters.find(c) == std::u16string_view::npos) {
            return true;
        }
    }
    return false;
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

// The data ends at a line with fewer than three fields (a line whose first byte is NUL is one). Reading on
// makes sure that a stray blank line does not silently drop every respondent after it.
void RequireNoDataAfterEnd(UserInteraction& ui, InputTextFile& file, std::u16string& line,
                           std::u16string_view delimiters, std::int32_t endLine) {
    for (;;) {
        if (!file.ReadTextLine(line)) {
            if (file.AtEnd()) {
                break;
            }
            continue;  // another line that begins with NUL
        }
        if (HoldsData(line, delimiters)) {
            ReportAndAbort(ui, FormatText(messages::kRespondentDataAfterEnd, {endLine}));
        }
    }
    if (file.HasDataAfterEndMark()) {
        ReportAndAbort(ui, FormatText(messages::kRespondentDataAfterEnd, {endLine}));
    }
}

}  // namespace

RespondentList ReadRespondentFile(UserInteraction& ui, std::u16string_view path, std::u16string_view delimiters) {
    return RunReader(ui, ReaderKind::Other, [&] {
        RespondentList list;
        if (!FileExists(path)) {
            ReportAndAbort(ui, messages::kRespondentFileMissing);
        }
        const auto file = OpenForLines(path);
        const std::string_view start = file->PeekBytes(4);
        if (LooksLikeUtf16(start)) {
            ReportAndAbort(ui, messages::kRespondentFileUtf16);
        }
        const bool holdsBytes = !start.empty();
        std::u16string line;
        // Each field's value, not its text: a line of millions of short fields would otherwise cost a string
        // object per field, many times the line's own size.
        std::vector<std::int32_t> fields;
        RespondentRecord record;
        std::int32_t lineNumber = 0;
        bool lastLineEnded = false;
        for (;;) {
            if (!file->ReadTextLine(line)) {
                if (!file->AtEnd()) {
                    RequireNoDataAfterEnd(ui, *file, line, delimiters, lineNumber + 1);  // a line beginning with NUL
                } else if (file->HasDataAfterEndMark()) {
                    // The 0x1A stands on the last line read, or on the next one when that line was complete.
                    const std::int32_t markLine = std::max(lineNumber + (lastLineEnded ? 1 : 0), 1);
                    ReportAndAbort(ui, FormatText(messages::kRespondentDataAfterEndMark, {markLine}));
                }
                break;
            }
            ++lineNumber;
            lastLineEnded = file->LastLineEnded();
            TrimSpace(line);
            fields.clear();
            std::int32_t position = 0;
            for (;;) {
                std::u16string token = NextToken(line, delimiters, position);
                TrimSpace(token);
                if (token.empty()) {
                    break;  // the end of the line, or a blank token, ends the line's fields
                }
                if (!PrefixBefore(token, kDigits).empty()) {
                    ReportAndAbort(ui, FormatText(messages::kRespondentNonnumericField, {token}));
                }
                fields.push_back(ParseInt(token));
            }
            if (fields.size() <= 2) {
                // A blank field may have cut the line short of data that still stands on it.
                if (position >= 0 &&
                    HoldsData(std::u16string_view(line).substr(static_cast<std::size_t>(
                                  std::min<std::int32_t>(position, static_cast<std::int32_t>(line.size())))),
                              delimiters)) {
                    ReportAndAbort(ui, FormatText(messages::kRespondentDataAfterEnd, {lineNumber}));
                }
                RequireNoDataAfterEnd(ui, *file, line, delimiters, lineNumber);
                break;
            }
            record.SetRespondentNumber(fields[0]);
            record.SetVersionNumber(fields[1]);
            const auto answerCount = static_cast<std::int32_t>(fields.size() - 2);
            record.SetAnswerCount(answerCount);
            for (std::int32_t k = 0; k < answerCount; ++k) {
                record.SetAnswer(k, fields[static_cast<std::size_t>(k) + 2]);
            }
            if (fields.capacity() > kFieldsKeptBetweenLines) {
                std::vector<std::int32_t>().swap(fields);  // the record holds a huge line's values now
            }
            list.Add(record);
        }
        file->Close();
        if (list.GetCount() == 0 && holdsBytes) {
            ReportAndAbort(ui, messages::kRespondentFileWithoutRespondents);
        }
        return list;
    });
}

}  // namespace tallyforge
