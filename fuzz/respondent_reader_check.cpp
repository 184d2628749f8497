// The respondent reader's check: one message and no records on failure, none on success, records that the
// lines can hold.

#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check_support.h"
#include "respondents/respondent.h"
#include "respondents/respondent_reader.h"
#include "testing/descriptors.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::fuzz {

using testing::CountOpenDescriptors;
using testing::RecordingUi;
using testing::TempDir;

// Reads the input once as a respondent file. The cast to unsigned char keeps the index in range
// for bytes from 0x80 up, which may be negative as char: 0xFF is 255, and 255 % 3 = 0 picks the
// comma.
Finding CheckRespondentReader(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    constexpr Delimiter kDelimiters[] = {Delimiter::Comma, Delimiter::Semicolon, Delimiter::Whitespace};
    const std::u16string_view delimiters = DelimiterChars(kDelimiters[static_cast<unsigned char>(input[0]) % 3]);
    const std::string_view content = input.substr(1);
    const std::u16string path = dir.Write("answers.txt", content);

    RecordingUi ui;
    const int descriptors = CountOpenDescriptors();
    std::optional<RespondentList> list;
    if (Finding finding = RunReaderOnce(list, [&] { return ReadRespondentFile(ui, path, delimiters); });
        !finding.empty()) {
        return finding;
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    // Without a list there must be exactly one message, from either template set; with a list
    // there must be none.
    if (!list) {
        return CheckMessages(ui, 1, {kRespondentTemplates, kFileErrorTemplates});
    }
    if (Finding finding = CheckMessages(ui, 0, {kRespondentTemplates}); !finding.empty()) {
        return finding;
    }
    if (list->GetCount() == 0) {
        return "a file without a respondent was accepted";
    }
    // A NUL ends the data as 0x1A does: data after it (anything but white space and delimiters), before any
    // 0x1A, is never passed over in silence.
    const std::string_view data = content.substr(0, content.find('\x1A'));
    if (const std::size_t nul = data.find('\0'); nul != std::string_view::npos) {
        // Looks from the first NUL to the end of the data. With commas as delimiter, "5,3", a NUL
        // and " ," pass, while "5,3", a NUL and " 7" are a finding. Further NULs do not count as
        // data.
        const bool dataAfter = std::any_of(data.begin() + static_cast<std::ptrdiff_t>(nul), data.end(), [&](char c) {
            const bool space = c == ' ' || (c >= '\t' && c <= '\r') || c == '\xA0';
            return c != '\0' && !space && delimiters.find(static_cast<unsigned char>(c)) == std::u16string_view::npos;
        });
        if (dataAfter) {
            return "data after a NUL was accepted";
        }
    }
    // The added 1 allows for a last line without its end: "1,2\n3,4" has one line feed but two
    // lines. This is an upper bound, so blank lines do no harm.
    const auto lines = static_cast<std::int64_t>(std::count(content.begin(), content.end(), '\n')) + 1;
    if (list->GetCount() > lines) {
        return "more records than lines";
    }
    for (std::int32_t r = 0; r < list->GetCount(); ++r) {
        if (list->At(r).answers.empty()) {
            return "a record without answers";
        }
    }
    return {};
}

}  // namespace tallyforge::fuzz
