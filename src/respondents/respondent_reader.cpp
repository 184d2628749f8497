#include "respondents/respondent_reader.h"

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

// The data ends at a line with fewer than three fields. Reading on makes sure that a stray blank line does
// not silently drop every respondent after it.
void RequireNoDataAfterEnd(UserInteraction& ui, InputTextFile& file, std::u16string& line,
                           std::u16string_view delimiters, std::int32_t endLine) {
    while (file.ReadTextLine(line)) {
        if (HoldsData(line, delimiters)) {
            ReportAndAbort(ui, FormatText(messages::kRespondentDataAfterEnd, {endLine}));
        }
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
        std::u16string line;
        // Each field's value, not its text: a line of millions of short fields would otherwise cost a string
        // object per field, many times the line's own size.
        std::vector<std::int32_t> fields;
        RespondentRecord record;
        std::int32_t lineNumber = 0;
        while (file->ReadTextLine(line)) {
            ++lineNumber;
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
        return list;
    });
}

}  // namespace tallyforge
