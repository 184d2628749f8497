// What the fuzzers' checks share (check_support.h).

#include "fuzz/check_support.h"

#include <algorithm>
#include <limits>

#include "base/encoding.h"
#include "design/design_loader.h"
#include "respondents/respondent_reader.h"
#include "testing/descriptors.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"
#include "text/text_ops.h"

namespace tallyforge::fuzz {

namespace {

using testing::RecordingUi;
using testing::TempDir;

constexpr std::string_view kInputSeparator = "%%%";  // splits a conversion input into its two files

// Whether text has the form of the message template: %d stands for a decimal integer, %s for any text.
bool MatchesTemplate(std::u16string_view text, std::u16string_view pattern) {
    // Eats the pattern from the left together with the text it accounts for; the text matches only
    // if both run out together.
    while (!pattern.empty()) {
        if (pattern.size() >= 2 && pattern[0] == u'%' && pattern[1] == u'd') {
            // A leading minus is stepped over but is not a digit, so a lone "-" fails the test
            // against start.
            std::size_t digits = (!text.empty() && text[0] == u'-') ? 1 : 0;
            const std::size_t start = digits;
            while (digits < text.size() && IsDigitChar(text[digits])) {
                ++digits;
            }
            // Numbers in messages are never followed by another digit, so the longest run is the number.
            if (digits == start) {
                return false;
            }
            text.remove_prefix(digits);
            pattern.remove_prefix(2);
        } else if (pattern.size() >= 2 && pattern[0] == u'%' && pattern[1] == u's') {
            const std::u16string_view rest = pattern.substr(2);
            // Tries each possible end of the %s text, from the whole remainder down to nothing,
            // until the rest of the pattern fits. Starting at the far end lets a %s that closes
            // the pattern match on the first try.
            for (std::size_t cut = text.size() + 1; cut-- > 0;) {
                if (MatchesTemplate(text.substr(cut), rest)) {
                    return true;
                }
            }
            return false;
        } else {
            if (text.empty() || text[0] != pattern[0]) {
                return false;
            }
            text.remove_prefix(1);
            pattern.remove_prefix(1);
        }
    }
    return text.empty();
}

bool IsKnownMessage(std::u16string_view message, std::initializer_list<TemplateList> lists) {
    return std::any_of(lists.begin(), lists.end(), [&](TemplateList list) {
        return std::any_of(list.begin(), list.end(),
                           [&](std::u16string_view pattern) { return MatchesTemplate(message, pattern); });
    });
}

// Bytes of the task-file block of one respondent, saturated; used to leave out inputs whose legitimate task
// file would be gigabytes (a version claiming two billion items makes every alternative line 4 GB long).
std::uint64_t BlockBytes(const DesignVersion& version, bool bestAndWorst) {
    // Widened to 64 bits before the subtraction, because the smallest 32-bit item count minus 1
    // would overflow.
    const auto width = static_cast<std::uint64_t>(std::max<std::int64_t>(std::int64_t{version.GetNumItems()} - 1, 0));
    const auto tasks = static_cast<std::uint64_t>(std::max(version.GetNumSets(), 0)) * (bestAndWorst ? 2 : 1);
    const auto alternatives = static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0));
    // The constants round up the header, the task and choice lines, and the sign and line end of
    // an alternative. For 12 sets of 5 out of 20 items with best and worst answers: 24 tasks,
    // width 19, so 60 + 24 * (40 + 5 * 44) = 6300 bytes.
    return 60 + tasks * (40 + alternatives * (2 * width + 6));
}

constexpr std::uint64_t kLargestTaskFileBytes = std::uint64_t{4} << 20;

}  // namespace

std::string Narrow(std::u16string_view text) {
    return ToUtf8(text);
}

Finding CheckMessages(const RecordingUi& ui, std::size_t expected, std::initializer_list<TemplateList> lists) {
    // The count is checked first, and a mismatch lists the messages that did arrive, since the
    // number alone would not show which one was extra.
    if (ui.messages.size() != expected) {
        Finding finding = std::to_string(ui.messages.size()) + " messages, expected " + std::to_string(expected);
        for (const auto& message : ui.messages) {
            finding += "\n  " + Narrow(message);
        }
        return finding;
    }
    for (const auto& message : ui.messages) {
        if (!IsKnownMessage(message, lists)) {
            return "unexpected message: " + Narrow(message);
        }
    }
    return {};
}

Finding CheckDescriptors(int before) {
    const int after = testing::CountOpenDescriptors();
    if (after != before) {
        return "open descriptors went from " + std::to_string(before) + " to " + std::to_string(after);
    }
    return {};
}

void ScriptConfirmation(RecordingUi& ui, unsigned char control) {
    // The low two bits choose the reaction and the rest is its value: 0 refuses, 1 accepts without
    // setting an item count, 2 accepts with the value itself, 3 accepts with an extreme count.
    // Control 42 is mode 2 with 10 items; control 11 is mode 3 with value 2, which picks -1.
    const int mode = control & 3;
    const int value = control >> 2;
    ui.confirm = mode != 0;
    if (mode == 2) {
        ui.confirmedItems = value;
    } else if (mode == 3) {
        constexpr std::int32_t kOdd[] = {std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::min(), -1, 1000};
        ui.confirmedItems = kOdd[value % 4];
    }
}

bool CancelledConfirmation(const RecordingUi& ui) {
    return ui.confirmations.size() == 1 && !ui.confirm;
}

ConversionPlan ReadInputsAhead(const std::u16string& designPath, const std::u16string& respondentPath,
                               std::u16string_view delimiters, unsigned char confirmControl) {
    ConversionPlan plan;
    RecordingUi ui;
    ScriptConfirmation(ui, confirmControl);
    // A failure is an expected outcome here: whatever was not read stays unset in the plan, and
    // ExpectTaskFile then predicts no task file.
    try {
        plan.design = LoadDesign(ui, designPath).design;
        plan.list = ReadRespondentFile(ui, respondentPath, delimiters);
    } catch (...) {
    }
    return plan;
}

// An empty result means that no complete task file is expected: an input could not be read, a
// respondent's version is not in the design, or the number of answers is wrong.
std::optional<ExpectedTaskFile> ExpectTaskFile(const ConversionPlan& plan, bool bestAndWorst) {
    if (!plan.design || !plan.list) {
        return std::nullopt;
    }
    ExpectedTaskFile expected;
    std::uint64_t bytes = 0;
    for (std::int32_t r = 0; r < plan.list->GetCount(); ++r) {
        const RespondentView respondent = plan.list->At(r);
        const std::int32_t number = respondent.versionNumber;
        std::int32_t position = 0;
        // The first version with the number counts, the same rule as in the conversion job, so
        // duplicate numbers lead both to the same version.
        while (position < plan.design->GetVersionCount() && plan.design->VersionAt(position).GetNumber() != number) {
            ++position;
        }
        if (position == plan.design->GetVersionCount()) {
            return std::nullopt;
        }
        const DesignVersion& version = plan.design->VersionAt(position);
        const auto tasks = static_cast<std::uint64_t>(version.GetNumSets()) * (bestAndWorst ? 2 : 1);
        if (respondent.answers.size() != tasks) {
            return std::nullopt;
        }
        // One header line per respondent, then for each task its task line, its choice line and
        // one line per alternative: 24 tasks of 5 alternatives make 1 + 24 * 7 = 169 lines.
        expected.lines += 1 + tasks * (2 + static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0)));
        expected.tasks += static_cast<std::int64_t>(tasks);
        // Held at one byte above the limit, so the sum over many respondents cannot grow without
        // bound yet still counts as huge.
        bytes = std::min(bytes + BlockBytes(version, bestAndWorst), kLargestTaskFileBytes + 1);
    }
    expected.huge = bytes > kLargestTaskFileBytes;
    return expected;
}

FuzzedStudy WriteFuzzedStudy(std::string_view input, const TempDir& dir) {
    // Whitespace stands twice so that each value of the two delimiter bits has an entry.
    constexpr Delimiter kDelimiters[] = {Delimiter::Comma, Delimiter::Semicolon, Delimiter::Whitespace,
                                         Delimiter::Whitespace};
    FuzzedStudy study;
    // The input must hold at least this control byte. Control 85, for example, gives semicolons,
    // best and worst answers, item numbers, confirmation mode 1 and output case 1.
    study.control = static_cast<unsigned char>(input[0]);
    study.request.delimiter = kDelimiters[study.control & 3];
    study.bestAndWorst = (study.control & 4) != 0;
    study.request.answerType = study.bestAndWorst ? AnswerType::BestAndWorst : AnswerType::BestOnly;
    study.request.answerCoding = (study.control & 8) != 0 ? AnswerCoding::Positions : AnswerCoding::ItemNumbers;
    // Only two bits are left for the confirmation, so its value part is 0: mode 2 confirms 0 items
    // and mode 3 the largest 32-bit number.
    study.confirmControl = static_cast<unsigned char>((study.control >> 4) & 3);
    study.outputCase = static_cast<OutputCase>(study.control >> 6);
    const std::string_view files = input.substr(1);
    const std::size_t cut = files.find(kInputSeparator);
    // Without a separator the whole rest is the design and the respondent file is empty; a second
    // separator stays in the respondent bytes.
    study.designBytes = files.substr(0, cut);
    study.respondentBytes =
        cut == std::string_view::npos ? std::string_view() : files.substr(cut + kInputSeparator.size());
    study.request.designPath = dir.Write("design.txt", study.designBytes);
    study.request.respondentPath = dir.Write("answers.txt", study.respondentBytes);
    return study;
}

std::optional<ExpectedTaskFile> ExpectTaskFile(const FuzzedStudy& study) {
    // The plan is released before the caller runs the core, which builds its own design of the same size.
    const ConversionPlan plan = ReadInputsAhead(study.request.designPath, study.request.respondentPath,
                                                DelimiterChars(study.request.delimiter), study.confirmControl);
    return ExpectTaskFile(plan, study.bestAndWorst);
}

}  // namespace tallyforge::fuzz
