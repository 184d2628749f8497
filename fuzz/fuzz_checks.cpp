// The fuzzers' checks. Each one works out on its own what the core must have done with an input, reading
// the files again where it needs to, and compares that with what the core did.

#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "analysis/long_export.h"
#include "analysis/scores_report.h"
#include "base/encoding.h"
#include "base/failure.h"
#include "base/messages.h"
#include "base/user_interaction.h"
#include "check/study_check.h"
#include "convert/conversion_job.h"
#include "convert/conversion_request.h"
#include "design/design.h"
#include "design/design_loader.h"
#include "respondents/respondent.h"
#include "respondents/respondent_reader.h"
#include "testing/descriptors.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"
#include "text/text_ops.h"

namespace tallyforge::fuzz {

namespace {

using testing::CountOpenDescriptors;
using testing::RecordingUi;
using testing::TempDir;

// Only the first occurrence splits the input. Later ones stay in the respondent file as ordinary
// content.
constexpr std::string_view kInputSeparator = "%%%";  // splits a conversion input into its two files

std::string Narrow(std::u16string_view text) {
    return ToUtf8(text);
}

// Works on a copy because TrimSpace changes the string it is given, and callers here pass views of
// text they still need.
std::u16string Trimmed(std::u16string_view text) {
    std::u16string copy(text);
    return TrimSpace(copy);
}

// Whether text has the form of the message template: %d stands for a decimal integer, %s for any text.
bool MatchesTemplate(std::u16string_view text, std::u16string_view pattern) {
    while (!pattern.empty()) {
        if (pattern.size() >= 2 && pattern[0] == u'%' && pattern[1] == u'd') {
            // A minus sign is stepped over but not counted as a digit: start remembers where the
            // digits must begin, so a lone "-" fails.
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
            // Tries each length that %s could swallow, from the whole remaining text down to
            // nothing, and matches what follows by recursion. For a text of two characters cut is
            // 2, 1 and 0. Starting at size + 1 and decrementing inside the condition lets the
            // unsigned counter reach 0 without wrapping.
            const std::u16string_view rest = pattern.substr(2);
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

// The messages each part of the core can show; of the file errors, those that opening and reading an input
// file can give.
constexpr std::u16string_view kFileErrorTemplates[] = {
    messages::kFileGeneralFailure,   messages::kFileNotFound,     messages::kFileInvalidPath,
    messages::kFileTooManyOpenFiles, messages::kFileAccessDenied, messages::kFileSharingViolation,
    messages::kFileLockingViolation, messages::kFileDiskFull,
};

// A message of the loader that is absent from this list and from kFileErrorTemplates is reported
// as unexpected, so a new loader message has to be added here as well.
constexpr std::u16string_view kDesignTemplates[] = {
    messages::kDesignFileMissing,
    messages::kUnknownDesignError,
    messages::kV1HeaderUnreadable,
    messages::kV1ItemUnreadable,
    messages::kV2HeaderUnreadable,
    messages::kV2HeaderTooFewFields,
    messages::kV2HeaderWrongFirstFields,
    messages::kV2HeaderEmptyLabel,
    messages::kV2LineFieldCount,
    messages::kV2DesignNumberUnreadable,
    messages::kV2SetNumberUnreadable,
    messages::kV2ItemUnreadable,
    messages::kV2FirstDesignNotOne,
    messages::kV2FirstSetNotOne,
    messages::kV2SetsNotSequential,
    messages::kV2DesignsNotSequential,
    messages::kV2SetCountDiffers,
    messages::kInvalidArgument,
    messages::kOutOfMemory,
};

// kOutOfMemory is repeated from the design list because CheckRespondentReader uses this list
// without that one.
constexpr std::u16string_view kRespondentTemplates[] = {
    messages::kRespondentNonnumericField,        messages::kRespondentDataAfterEnd,
    messages::kRespondentDataAfterEndMark,       messages::kRespondentFileUtf16,
    messages::kRespondentFileWithoutRespondents, messages::kOutOfMemory,
};

// CheckConversion accepts these on a failure together with the reader and file lists, since a
// conversion can stop while reading as well as while writing.
constexpr std::u16string_view kJobTemplates[] = {
    messages::kWrongAnswerCount, messages::kInvalidArgument,   messages::kOutputNotCreated,
    messages::kOutputIsAnInput,  messages::kOutputWriteFailed,
};

using TemplateList = std::span<const std::u16string_view>;

// One matching pattern in one of the lists is enough. Which list it came from is not reported
// back.
bool IsKnownMessage(std::u16string_view message, std::initializer_list<TemplateList> lists) {
    return std::any_of(lists.begin(), lists.end(), [&](TemplateList list) {
        return std::any_of(list.begin(), list.end(),
                           [&](std::u16string_view pattern) { return MatchesTemplate(message, pattern); });
    });
}

// Exactly the expected number of messages, each of a form that the core can show.
Finding CheckMessages(const RecordingUi& ui, std::size_t expected, std::initializer_list<TemplateList> lists) {
    // The count is checked before the form, and a wrong count puts the text of all the messages
    // into the finding. With expected at 0 the lists are never consulted, because the loop below
    // then has nothing to go through.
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

// Runs a reader, keeping its result; a finding when anything but ConversionAborted leaves it.
template <class Result, class Work>
Finding RunReaderOnce(std::optional<Result>& result, Work&& work) {
    // Handlers are tried in order, so ConversionAborted has to stay ahead of the general ones. It
    // is the ordinary way for a reader to give up: result stays unset, the returned finding is
    // empty, and the caller judges the failure by the messages shown.
    try {
        result = work();
    } catch (const ConversionAborted&) {
    } catch (const std::exception& error) {
        return std::string("an exception left the reader: ") + error.what();
    } catch (...) {
        return "an unknown exception left the reader";
    }
    return {};
}

// A difference in either direction is a finding: more descriptors means one was left open, fewer
// means one was closed that belonged to somebody else. The count before must be taken directly
// ahead of the call under test.
Finding CheckDescriptors(int before) {
    const int after = CountOpenDescriptors();
    if (after != before) {
        return "open descriptors went from " + std::to_string(before) + " to " + std::to_string(after);
    }
    return {};
}

// The model's invariants, which every reader must hand back intact.
Finding CheckDesignShape(const Design& design) {
    // The loops run over the counts that the design itself reports, so a design without versions
    // passes here. Whether that is acceptable is decided in CheckVersion2Design.
    for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
        const DesignVersion& version = design.VersionAt(p);
        if (version.GetNumSets() < 0) {
            return "a version with a negative number of sets";
        }
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            if (version.GetSet(s).GetSize() != version.GetItemsPerSet()) {
                return "a set whose size differs from the version's items per set";
            }
        }
    }
    return {};
}

// The confirmation the first input byte scripts: cancel, the number found, or a number made from the byte.
void ScriptConfirmation(RecordingUi& ui, unsigned char control) {
    // The low two bits choose the mode and the upper six give a value from 0 to 63. Byte 22 gives
    // mode 2 and value 5, so five items are confirmed. Mode 1 confirms without setting a number,
    // which stands for the number found. WriteFuzzedStudy passes only two bits, so there value is
    // 0: mode 2 confirms zero items and mode 3 the largest 32-bit number.
    const int mode = control & 3;
    const int value = control >> 2;
    ui.confirm = mode != 0;
    if (mode == 2) {
        ui.confirmedItems = value;
    } else if (mode == 3) {
        // Extremes and a negative number that six bits could not express. Byte 11 gives mode 3 and
        // value 2, which picks -1.
        constexpr std::int32_t kOdd[] = {std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::min(), -1, 1000};
        ui.confirmedItems = kOdd[value % 4];
    }
}

// The script alone does not tell: a file may fail before the question, or need no question, and
// then confirmations is empty even though confirm is false.
bool CancelledConfirmation(const RecordingUi& ui) {
    return ui.confirmations.size() == 1 && !ui.confirm;
}

Finding CheckVersion2Design(const Design& design, const RecordingUi& ui) {
    // Callers must have seen a confirmation, as front() needs a non-empty list. What was offered
    // to the user is the reference for the whole comparison.
    const DesignParams& found = ui.confirmations.front();
    const std::int32_t confirmed = ui.confirmedItems.value_or(found.numItems);
    if (found.numItems < 0) {
        return "the confirmation offered a negative number of items";
    }
    // The test for fewer than one version also rejects the case where the confirmation and the
    // design agree on zero.
    if (design.GetVersionCount() != found.numVersions || design.GetVersionCount() < 1) {
        return "the confirmation offered a number of versions the design does not have";
    }
    // Starting from 0 means that a design whose sets hold no positive item must have been offered
    // with 0 items.
    std::int32_t largest = 0;
    for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
        const DesignVersion& version = design.VersionAt(p);
        // The version at position p must be numbered p + 1, so numbers run from 1 without gaps or
        // repeats. The item count is compared with the confirmed number, which may differ from the
        // number found in the file.
        if (version.GetNumber() != p + 1 || version.GetNumItems() != confirmed ||
            version.GetNumSets() != found.numSetsPerVersion || version.GetItemsPerSet() != found.numItemsPerSet) {
            return "version " + std::to_string(p + 1) + " does not match what the confirmation showed";
        }
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
                largest = std::max(largest, version.GetSet(s).ItemAt(j));
            }
        }
    }
    if (largest != found.numItems) {
        return "the confirmation offered " + std::to_string(found.numItems) + " items, the largest is " +
               std::to_string(largest);
    }
    return {};
}

// Bytes of the task-file block of one respondent, saturated; used to leave out inputs whose legitimate task
// file would be gigabytes (a version claiming two billion items makes every alternative line 4 GB long).
std::uint64_t BlockBytes(const DesignVersion& version, bool bestAndWorst) {
    // Widened to 64 bits before the subtraction, because a scripted confirmation can make the item
    // count the smallest 32-bit number, and one less would overflow. With 10 items, 5 sets of 4
    // and best and worst, width is 9 and tasks is 10, which gives 60 + 10 * (40 + 4 * 24) = 1420
    // bytes.
    const auto width = static_cast<std::uint64_t>(std::max<std::int64_t>(std::int64_t{version.GetNumItems()} - 1, 0));
    const auto tasks = static_cast<std::uint64_t>(std::max(version.GetNumSets(), 0)) * (bestAndWorst ? 2 : 1);
    const auto alternatives = static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0));
    return 60 + tasks * (40 + alternatives * (2 * width + 6));
}

// This is 4,194,304 bytes. Studies estimated above it are skipped before the core writes anything.
constexpr std::uint64_t kLargestTaskFileBytes = std::uint64_t{4} << 20;

// The two parts are filled in order, so a list is present only when the design was read as well.
struct ConversionPlan {
    std::optional<Design> design;
    std::optional<RespondentList> list;
};

// Reads both files as the conversion will, with the same scripted confirmation, to know what it may write.
ConversionPlan ReadInputsAhead(const std::u16string& designPath, const std::u16string& respondentPath,
                               std::u16string_view delimiters, unsigned char confirmControl) {
    // A fresh RecordingUi with the same script gives the same answer that the real run will give,
    // and keeps the messages of this reading apart from those the caller checks.
    ConversionPlan plan;
    RecordingUi ui;
    ScriptConfirmation(ui, confirmControl);
    try {
        // Whatever is thrown here only leaves the plan incomplete, since the failure itself is
        // judged in the real run. If the design fails, the respondent file is not read. If only
        // the respondent file fails, the design stays in the plan.
        plan.design = LoadDesign(ui, designPath).design;
        plan.list = ReadRespondentFile(ui, respondentPath, delimiters);
    } catch (...) {
    }
    return plan;
}

// What a written task file holds.
struct ExpectedTaskFile {
    std::uint64_t lines = 0;
    std::int64_t tasks = 0;
    bool huge = false;  // legitimate but too big to be worth writing
};

// The task file, or nothing when some respondent cannot be written. The version is looked up here on its
// own, the first with the respondent's number, rather than through the core's lookup that is under test.
std::optional<ExpectedTaskFile> ExpectTaskFile(const ConversionPlan& plan, bool bestAndWorst) {
    if (!plan.design || !plan.list) {
        return std::nullopt;
    }
    ExpectedTaskFile expected;
    std::uint64_t bytes = 0;
    // One respondent that cannot be written makes the whole result empty, because the caller then
    // expects no task file at all. With no respondents, the result is a file of zero lines and
    // zero tasks.
    for (std::int32_t r = 0; r < plan.list->GetCount(); ++r) {
        const RespondentView respondent = plan.list->At(r);
        const std::int32_t number = respondent.versionNumber;
        // Stops at the first version with the number, so when two versions share it, the earlier
        // one counts.
        std::int32_t position = 0;
        while (position < plan.design->GetVersionCount() && plan.design->VersionAt(position).GetNumber() != number) {
            ++position;
        }
        if (position == plan.design->GetVersionCount()) {
            return std::nullopt;
        }
        const DesignVersion& version = plan.design->VersionAt(position);
        // Best and worst answers make two tasks of each set, so a version with 5 sets needs
        // exactly 10 answers, or 5 when only the best is asked.
        const auto tasks = static_cast<std::uint64_t>(version.GetNumSets()) * (bestAndWorst ? 2 : 1);
        if (respondent.answers.size() != tasks) {
            return std::nullopt;
        }
        // Each respondent gives one line, and each task gives two more lines plus one per item of
        // the set. With 10 tasks over sets of 4 items that is 1 + 10 * 6 = 61 lines.
        expected.lines += 1 + tasks * (2 + static_cast<std::uint64_t>(std::max(version.GetItemsPerSet(), 0)));
        expected.tasks += static_cast<std::int64_t>(tasks);
        // Capped at one above the limit: the running sum then stays small however many respondents
        // follow, and still compares as too big at the end.
        bytes = std::min(bytes + BlockBytes(version, bestAndWorst), kLargestTaskFileBytes + 1);
    }
    expected.huge = bytes > kLargestTaskFileBytes;
    return expected;
}

// A task file holds digits, minus signs and spaces on lines that end with CR LF.
Finding CheckTaskFileText(const std::string& bytes, std::uint64_t expectedLines) {
    // Lines are counted by line feeds, each of which must follow a carriage return. The count can
    // therefore be compared directly with the figure from ExpectTaskFile.
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            if (i == 0 || bytes[i - 1] != '\r') {
                return "a task-file line feed without its carriage return";
            }
            ++lines;
        } else if (c == '\r') {
            // The bound is tested before the next byte is read, so a file that ends on a carriage
            // return is reported as well.
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
                return "a lone carriage return in the task file";
            }
        } else if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9'))) {
            return "a task-file byte that is not a digit, minus sign or space";
        }
    }
    if (!bytes.empty() && bytes.back() != '\n') {
        return "the task file does not end with a line end";
    }
    if (lines != expectedLines) {
        return "the task file has " + std::to_string(lines) + " lines, expected " + std::to_string(expectedLines);
    }
    return {};
}

// The order matters: WriteFuzzedStudy casts the top two bits of the control byte to this type, so
// the four values must stay 0 to 3.
enum class OutputCase { Missing, Existing, SameAsInput, UnderAFile };

constexpr std::string_view kKnownTaskBytes = "an earlier task file\r\n";

// A whole-study input as CheckConversion's comment lays it out, with both files written to the folder.
struct FuzzedStudy {
    // Kept whole because its lowest bit is used again later, to choose which input file the
    // SameAsInput case names as the output.
    unsigned char control = 0;
    ConversionRequest request;  // everything but the output path
    bool bestAndWorst = false;
    unsigned char confirmControl = 0;
    OutputCase outputCase = OutputCase::Missing;
    // Both views point into the fuzz input, which must outlive the study. They are compared with
    // the files after a run to show that the inputs were left as they were.
    std::string_view designBytes;
    std::string_view respondentBytes;
};

// The input must not be empty.
FuzzedStudy WriteFuzzedStudy(std::string_view input, const TempDir& dir) {
    // Four entries so that two bits always index inside the table. Whitespace stands twice to fill
    // the fourth place.
    constexpr Delimiter kDelimiters[] = {Delimiter::Comma, Delimiter::Semicolon, Delimiter::Whitespace,
                                         Delimiter::Whitespace};
    FuzzedStudy study;
    // Each bit group of the first byte sets one option. Byte 0x5D, in bits 01 01 1 1 01, means an
    // existing output file, a confirmation of the number found, answers as positions, best and
    // worst, and semicolons. It is read as unsigned so that the shifts below cannot bring in a
    // sign.
    study.control = static_cast<unsigned char>(input[0]);
    study.request.delimiter = kDelimiters[study.control & 3];
    study.bestAndWorst = (study.control & 4) != 0;
    study.request.answerType = study.bestAndWorst ? AnswerType::BestAndWorst : AnswerType::BestOnly;
    study.request.answerCoding = (study.control & 8) != 0 ? AnswerCoding::Positions : AnswerCoding::ItemNumbers;
    study.confirmControl = static_cast<unsigned char>((study.control >> 4) & 3);
    study.outputCase = static_cast<OutputCase>(study.control >> 6);
    const std::string_view files = input.substr(1);
    // Without a separator cut is npos, so the whole rest becomes the design file and the
    // respondent file is written empty.
    const std::size_t cut = files.find(kInputSeparator);
    study.designBytes = files.substr(0, cut);
    study.respondentBytes =
        cut == std::string_view::npos ? std::string_view() : files.substr(cut + kInputSeparator.size());
    // Both files are written on each call under fixed names, so they replace those of the previous
    // input in the same folder.
    study.request.designPath = dir.Write("design.txt", study.designBytes);
    study.request.respondentPath = dir.Write("answers.txt", study.respondentBytes);
    return study;
}

// The task file the study's inputs would give, worked out on their own; nothing when they cannot all be written.
std::optional<ExpectedTaskFile> ExpectTaskFile(const FuzzedStudy& study) {
    // The plan is released before the caller runs the core, which builds its own design of the same size.
    const ConversionPlan plan = ReadInputsAhead(study.request.designPath, study.request.respondentPath,
                                                DelimiterChars(study.request.delimiter), study.confirmControl);
    return ExpectTaskFile(plan, study.bestAndWorst);
}

}  // namespace

// Runs the reader once on the bytes after the first one and judges it by its result, its messages
// and the descriptors. It does not work out the answers itself, only bounds that a correct list
// has to keep.
Finding CheckRespondentReader(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    constexpr Delimiter kDelimiters[] = {Delimiter::Comma, Delimiter::Semicolon, Delimiter::Whitespace};
    // The remainder keeps the index inside the table for all 256 values of the byte, and the cast
    // avoids a negative remainder where char is signed.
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
    if (!list) {
        // No confirmation is scripted for this reader, so there is no silent way to fail: a
        // missing list needs exactly one message.
        return CheckMessages(ui, 1, {kRespondentTemplates, kFileErrorTemplates});
    }
    if (Finding finding = CheckMessages(ui, 0, {kRespondentTemplates}); !finding.empty()) {
        return finding;
    }
    // The extra one is for a last line without a line feed: "1,2" and "3,4" with one feed between
    // them are two lines. This is an upper bound and not the expected count.
    const auto lines = static_cast<std::int64_t>(std::count(content.begin(), content.end(), '\n')) + 1;
    if (list->GetCount() > lines) {
        return "more records than lines";
    }
    // The conversion compares the number of answers with the number of tasks, so a record that
    // holds none must not come out of the reader.
    for (std::int32_t r = 0; r < list->GetCount(); ++r) {
        if (list->At(r).answers.empty()) {
            return "a record without answers";
        }
    }
    return {};
}

Finding CheckDesignLoader(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    RecordingUi ui;
    // The whole byte goes to the script here, unlike in a study input, so mode 2 can confirm any
    // number from 0 to 63.
    ScriptConfirmation(ui, static_cast<unsigned char>(input[0]));
    const std::u16string path = dir.Write("design.txt", input.substr(1));

    const int descriptors = CountOpenDescriptors();
    std::optional<Design> design;
    // The lambda keeps only the design from what LoadDesign returns. An abort leaves design unset
    // without a finding and is judged further down.
    if (Finding finding = RunReaderOnce(design, [&] { return LoadDesign(ui, path).design; }); !finding.empty()) {
        return finding;
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    if (ui.confirmations.size() > 1) {
        return "the number of items was confirmed more than once";
    }
    if (!design) {
        // The question is the last point at which a load may still end without a design, so a
        // failure after a yes is a finding whatever message came with it.
        if (ui.confirmations.size() == 1 && ui.confirm) {
            return "the load failed after the number of items had been confirmed";
        }
        return CheckMessages(ui, CancelledConfirmation(ui) ? 0 : 1, {kDesignTemplates, kFileErrorTemplates});
    }
    // A successful load must be silent; a message shown beside a valid design is reported.
    if (Finding finding = CheckMessages(ui, 0, {kDesignTemplates}); !finding.empty()) {
        return finding;
    }
    // The shape is checked first because CheckVersion2Design reads items by position and relies on
    // sets being as long as their version claims.
    if (Finding finding = CheckDesignShape(*design); !finding.empty()) {
        return finding;
    }
    return ui.confirmations.empty() ? Finding() : CheckVersion2Design(*design, ui);
}

Finding CheckTextOps(std::string_view input) {
    if (input.empty()) {
        return {};
    }
    // This byte steers several tests at once: its remainder by 4 picks the delimiters, its upper
    // six bits the length for LeftChars, and the whole byte the characters for the removal and
    // replacement tests.
    const auto control = static_cast<unsigned char>(input[0]);
    const std::u16string text = FromLatin1(input.substr(1));
    // The last choice mixes two delimiters with the no-break space, a character outside ASCII.
    const std::u16string_view delimiterChoices[] = {u",", u";", u" \t", u",;\xA0"};
    const std::u16string_view delimiters = delimiterChoices[control % 4];
    const auto isUpper = [](char16_t c) { return c >= u'A' && c <= u'Z'; };

    std::u16string trimmed = text;
    TrimSpace(trimmed);
    // An empty result is accepted before front() and back() are used, as a text of nothing but
    // white space trims to nothing.
    if (!trimmed.empty() && (IsSpaceChar(trimmed.front()) || IsSpaceChar(trimmed.back()))) {
        return "TrimSpace left white space at an end";
    }
    // The trimmed text must still occur in the original as one unbroken piece, which fails if a
    // character in the middle was altered or dropped.
    if (text.find(trimmed) == std::u16string::npos) {
        return "TrimSpace changed the characters between the ends";
    }

    std::u16string lowered = text;
    LowerCaseAscii(lowered);
    // Comparing in both argument orders makes sure that EqualsNoCase folds the case of either side
    // and not just of one.
    if (lowered.size() != text.size() || std::any_of(lowered.begin(), lowered.end(), isUpper) ||
        !EqualsNoCase(lowered, text) || !EqualsNoCase(text, lowered)) {
        return "LowerCaseAscii and EqualsNoCase disagree";
    }
    // Indexing lowered with i relies on the equal sizes established just above.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isUpper(text[i]) && lowered[i] != text[i]) {
            return "LowerCaseAscii changed a character that has no ASCII case";
        }
    }

    // Ranges from -8 to 55, so negative, zero and overlong lengths all come up.
    const std::int32_t n = static_cast<std::int32_t>(control >> 2) - 8;
    const std::u16string left = LeftChars(text, n);
    // The sign is settled before the cast, since a negative number turned into size_t would be
    // huge and would ask for the whole text.
    const std::size_t expectedLeft = n <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(n));
    if (left != std::u16string_view(text).substr(0, expectedLeft)) {
        return "LeftChars did not return the first characters";
    }

    // Every piece between commas, trimmed, and no empty pieces from runs of commas.
    FieldList fields;
    // An entry from before that SplitCommaFields must clear. If it stayed, it would show up as a
    // wrong first field or as one field too many.
    fields.emplace_back(u"stale");
    SplitCommaFields(text, fields);
    // Expected fields come from the lower-cased text because the function lowers what it splits.
    // For " A,, b " the pieces are "a", an empty one that is skipped, and " b", which gives the
    // fields "a" and "b". A piece of only spaces is not skipped: it counts as an empty field.
    const std::u16string work = Trimmed(lowered);
    std::u16string_view rest = work;
    std::size_t field = 0;
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(u','), rest.size());
        if (comma != 0) {
            if (field >= fields.size() || fields[field] != Trimmed(rest.substr(0, comma))) {
                return "SplitCommaFields field " + std::to_string(field) + " is not the trimmed piece";
            }
            ++field;
        }
        // After the last piece comma equals the remaining length, so removing one more for the
        // comma has to be limited to what is left.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    if (field != fields.size()) {
        return "SplitCommaFields gave more fields than pieces";
    }

    // The tokens are the text without its delimiters, cut into non-empty pieces.
    std::u16string joined;
    std::int32_t position = 0;
    for (std::size_t round = 0;; ++round) {
        // Each token takes at least one character, so there can be no more tokens than characters,
        // plus the final empty one. Going beyond that means the scan is stuck, and this ends the
        // loop.
        if (round > text.size() + 1) {
            return "NextToken did not reach the end";
        }
        const std::int32_t before = position;
        const std::u16string token = NextToken(text, delimiters, position);
        if (token.empty()) {
            // A position of -1 is the sign that the text is used up; an empty token with another
            // position would end a caller's loop too early.
            if (position != -1) {
                return "NextToken gave an empty token before the end";
            }
            break;
        }
        // The position must grow with each token, and a token must not contain a delimiter. What
        // the tokens add up to is tested after the loop.
        if (position <= before || token.find_first_of(delimiters) != std::u16string::npos) {
            return "NextToken gave a token with a delimiter, or did not move on";
        }
        joined += token;
    }
    std::u16string withoutDelimiters = text;
    std::erase_if(withoutDelimiters, [&](char16_t c) { return delimiters.find(c) != std::u16string_view::npos; });
    if (joined != withoutDelimiters) {
        return "NextToken lost or added characters";
    }

    const std::u16string prefix = PrefixBefore(text, delimiters);
    // Three conditions fix the prefix: it is the start of the text, it holds no delimiter, and it
    // ends either at the end of the text or right before a delimiter. The size test guards the
    // index into text.
    if (text.compare(0, prefix.size(), prefix) != 0 || prefix.find_first_of(delimiters) != std::u16string::npos ||
        (prefix.size() < text.size() && delimiters.find(text[prefix.size()]) == std::u16string_view::npos)) {
        return "PrefixBefore did not stop at the first character of the set";
    }

    // The number syntax, worked out digit by digit in 64 bits.
    std::size_t i = 0;
    // Accepts leading white space, then at most one sign, then digits. Scanning stops at the first
    // other character, so "  -12ab" is read as -12, and a sign with no digit behind it counts as
    // not found.
    while (i < text.size() && IsSpaceChar(text[i])) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        ++i;
    }
    const bool found = i < text.size() && IsDigitChar(text[i]);
    std::uint64_t value = 0;
    for (; i < text.size() && IsDigitChar(text[i]); ++i) {
        // Reduced modulo 2^32 at each digit, so long numbers wrap as 32-bit arithmetic does, while
        // the product stays far below the 64-bit limit. The digits 4294967297 end as 1.
        value = (value * 10 + static_cast<std::uint64_t>(text[i] - u'0')) % (std::uint64_t{1} << 32);
    }
    if (negative) {
        // Negation modulo 2^32: 5 becomes 4294967291, which the cast below turns into -5. The
        // outer remainder is for zero, where the difference alone would be 2^32.
        value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
    }
    const auto expectedValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    const ScannedInt scanned = ScanInt(text);
    // The value is compared with the expected one only when a number was found, but ParseInt must
    // agree with ScanInt in both cases.
    if (scanned.found != found || (found && scanned.value != expectedValue) || ParseInt(text) != scanned.value) {
        return "ScanInt or ParseInt read the wrong number";
    }
    if (ScanInt(FormatText(u"%d", {std::int64_t{scanned.value}})).value != scanned.value) {
        return "a number written by FormatText does not read back";
    }
    if (FormatText(u"<%s>", {std::u16string_view(text)}) != u"<" + text + u">") {
        return "FormatText did not insert the text whole";
    }
    // The text itself as a format: every %d and %s takes the same arguments without reading past them.
    const std::u16string formatted = FormatText(text, {std::int64_t{-7}, std::u16string_view(u"x")});
    // The result may be at most two characters shorter than the format. Here -7 is as long as the
    // %d it replaces, and x is one character shorter than %s.
    if (formatted.size() + 2 < text.size()) {
        return "FormatText dropped characters of the format";
    }

    // Taken from the text itself so that there is something to remove. The empty text needs its
    // own choice, because a remainder by its size would divide by zero.
    const char16_t target = text.empty() ? u'a' : text[control % text.size()];
    std::u16string removed = text;
    const std::int32_t removedCount = RemoveChar(removed, target);
    // Count, absence and length together pin the result down: a character lost beyond the target
    // ones would show in the length.
    if (removedCount != std::count(text.begin(), text.end(), target) || removed.find(target) != std::u16string::npos ||
        removed.size() + static_cast<std::size_t>(removedCount) != text.size()) {
        return "RemoveChar did not remove every occurrence";
    }
    std::u16string replaced = text;
    const char16_t replacement = static_cast<char16_t>(control);
    const std::int32_t replacedCount = ReplaceChar(replaced, target, replacement);
    // Replacing a character by itself must count nothing and leave the text alone. Otherwise the
    // count must equal that of RemoveChar, which was already checked against std::count.
    if (target == replacement ? replacedCount != 0 || replaced != text
                              : replacedCount != removedCount || replaced.find(target) != std::u16string::npos) {
        return "ReplaceChar did not replace every occurrence";
    }
    return {};
}

Finding CheckConversion(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    // From here on the two files are on disk. The request still lacks its output path, which is
    // set only once the expected result is known.
    const FuzzedStudy study = WriteFuzzedStudy(input, dir);
    ConversionRequest request = study.request;

    std::optional<ExpectedTaskFile> expected;
    std::optional<std::int32_t> expectedRespondents;
    {
        // Released before the conversion runs, which builds its own design of the same size.
        const ConversionPlan plan = ReadInputsAhead(request.designPath, request.respondentPath,
                                                    DelimiterChars(request.delimiter), study.confirmControl);
        // An empty expected means that the conversion must not report success. expectedRespondents
        // is kept separately because ExpectedTaskFile has no count of respondents.
        expected = ExpectTaskFile(plan, study.bestAndWorst);
        if (plan.list) {
            expectedRespondents = plan.list->GetCount();
        }
    }
    // Must come before the run, as the whole point is not to have the file written.
    if (expected && expected->huge) {
        return {};  // a legitimate but huge task file: nothing to learn from writing it
    }

    std::u16string outputPath = dir.File("task.vek");
    // Has to precede the switch: the Missing case depends on the file being gone, and the Existing
    // case then writes it afresh.
    testing::RemoveFile(outputPath);
    switch (study.outputCase) {
        case OutputCase::Missing:
            break;
        case OutputCase::Existing:
            dir.Write("task.vek", kKnownTaskBytes);
            break;
        case OutputCase::SameAsInput:
            outputPath = (study.control & 1) != 0 ? request.designPath : request.respondentPath;
            break;
        case OutputCase::UnderAFile:
            // A regular file takes the place where a directory would be needed, so creating the
            // output has to fail.
            outputPath = request.respondentPath + u"/task.vek";
            break;
    }

    request.outputPath = outputPath;

    RecordingUi ui;
    ScriptConfirmation(ui, study.confirmControl);
    const int descriptors = CountOpenDescriptors();
    std::optional<ConversionSummary> summary;
    try {
        summary = BuildTaskFile(ui, request);
    } catch (const std::exception& error) {
        return std::string("the conversion let an exception through: ") + error.what();
    } catch (...) {
        return "the conversion let an unknown exception through";
    }
    // Stands ahead of the split into success and failure, since a descriptor must not leak on
    // either path.
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    // Matters most in the SameAsInput case, where the conversion is pointed at one of its own
    // inputs and has to refuse before opening it for writing.
    if (testing::ReadBytes(request.designPath) != study.designBytes ||
        testing::ReadBytes(request.respondentPath) != study.respondentBytes) {
        return "the conversion changed an input file";
    }
    if (ui.confirmations.size() > 1) {
        return "the number of items was confirmed more than once";
    }

    if (summary) {
        if (!expected) {
            return "the conversion wrote a task file for inputs that cannot all be written";
        }
        if (study.outputCase == OutputCase::SameAsInput || study.outputCase == OutputCase::UnderAFile) {
            return "the conversion claims to have written a task file it cannot have written";
        }
        if (Finding finding = CheckMessages(ui, 0, {kJobTemplates}); !finding.empty()) {
            return finding;
        }
        // Both figures were worked out from the plan, and expected being set guarantees that the
        // plan had a respondent list. The line count is checked separately from the text of the
        // file.
        if (summary->respondentsWritten != expectedRespondents || summary->tasksWritten != expected->tasks) {
            return "the summary does not count the respondents and their tasks";
        }
        return CheckTaskFileText(testing::ReadBytes(outputPath), expected->lines);
    }

    const std::size_t expectedMessages = CancelledConfirmation(ui) ? 0 : 1;
    if (Finding finding = CheckMessages(ui, expectedMessages,
                                        {kJobTemplates, kDesignTemplates, kRespondentTemplates, kFileErrorTemplates});
        !finding.empty()) {
        return finding;
    }
    // Only a failure while writing may have disturbed the output, so other failures must leave the
    // earlier file whole and must not create a new one.
    const bool writeFailed = !ui.messages.empty() && ui.messages.front() == messages::kOutputWriteFailed;
    if (study.outputCase == OutputCase::Existing && !writeFailed && testing::ReadBytes(outputPath) != kKnownTaskBytes) {
        return "a failed conversion changed the existing task file";
    }
    if (study.outputCase == OutputCase::Missing && !writeFailed && testing::Exists(outputPath)) {
        return "a failed conversion left a task file behind";
    }
    return {};
}

namespace {

// Every number of the scores is finite, the probability scale sums to 100, and the counts add up.
Finding CheckScoresShape(const BestWorstScores& scores, std::int64_t tasks) {
    // Takes the number of tasks that the conversion wrote as its reference, so it can be called
    // only for a study that converted.
    double scaleSum = 0;
    bool anyScale = false;
    for (const ItemScore& item : scores.items) {
        for (const std::optional<double>& value :
             {item.standardized, item.estimate, item.standardError, item.zeroCentred, item.probabilityScale}) {
            if (value && !std::isfinite(*value)) {
                return "a score that is not a finite number";
            }
        }
        // The zero-centred score and the estimate belong together: an item has both of them or
        // neither.
        if (item.estimate.has_value() != item.zeroCentred.has_value()) {
            return "a zero-centred score without an estimate, or an estimate without one";
        }
        if (item.best > item.shown || item.worst > item.shown) {
            return "an item picked more often than it was shown";
        }
        if (item.probabilityScale) {
            scaleSum += *item.probabilityScale;
            anyScale = true;
        }
    }
    // Without anyScale, a result in which no item has a probability would be reported for summing
    // to 0. The tolerance allows for rounding in the additions.
    if (anyScale && std::abs(scaleSum - 100) > 1e-6) {
        return "the probability scale does not sum to 100";
    }
    if (!scores.model.converged) {
        for (const ItemScore& item : scores.items) {
            if (item.estimate) {
                return "an estimate from a fit that did not converge";
            }
        }
    }
    // Tasks without a choice stay out of the model, so they are added back before comparing. The
    // study's own total must match the task file as well.
    if (scores.model.tasks + scores.study.tasksWithoutChoice != tasks || scores.study.tasks != tasks) {
        return "the scores do not count the task file's tasks";
    }
    const std::string json = ScoresJson(scores);
    if (json.empty() || json.front() != '{' || json.substr(json.size() - 2) != "}\n") {
        return "the JSON report is not one object";
    }
    // These three reports are only run, so that a crash or an exception in them comes to light.
    // Their text is not examined.
    ScoresText(scores);
    ScoresCsv(scores);
    ScoresHtml(scores, ReportContext{});
    return {};
}

// That is 65,536 items. A confirmed number above it would make the table of scores and the export
// header very large even when the files are tiny.
constexpr std::int32_t kLargestScoredItems = 1 << 16;

// Lines of the export: a header, then per row its fields, as many as the header's.
Finding CheckExportText(const std::string& bytes, std::int64_t rows) {
    // The first line fixes the number of fields and later lines are held to it. fieldsNow starts
    // at 1 because two commas separate three fields.
    std::size_t fields = 0;
    std::size_t fieldsNow = 1;
    std::int64_t lines = 0;
    for (const char c : bytes) {
        if (c == ',') {
            ++fieldsNow;
        } else if (c == '\n') {
            if (lines == 0) {
                fields = fieldsNow;
            } else if (fieldsNow != fields) {
                return "an export row with another number of fields than the header";
            }
            ++lines;
            fieldsNow = 1;
        } else if (lines > 0 && !(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
            return "an export row with a byte that is not a digit, minus sign, letter or comma";
        }
    }
    // One line more than the rows, for the header: three rows make four lines.
    if (lines != rows + 1) {
        return "the export has " + std::to_string(lines) + " lines, expected " + std::to_string(rows + 1);
    }
    return {};
}

}  // namespace

// Runs the same study three times, through BuildTaskFile, ScoreStudy and ExportStudy, and holds
// the last two to the outcome of the first. Each run gets its own RecordingUi with the same
// script, so their messages can be compared.
Finding CheckScoresAndExport(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    const FuzzedStudy study = WriteFuzzedStudy(input, dir);
    ConversionRequest request = study.request;
    {
        const ConversionPlan plan = ReadInputsAhead(request.designPath, request.respondentPath,
                                                    DelimiterChars(request.delimiter), study.confirmControl);
        const std::optional<ExpectedTaskFile> expected = ExpectTaskFile(plan, study.bestAndWorst);
        if (expected && expected->huge) {
            return {};  // a legitimate but huge export: nothing to learn from writing it
        }
        // The test of plan.design inside the condition keeps the loop from touching a design that
        // failed to load. The item count includes what the script confirmed, not just what the
        // file holds.
        for (std::int32_t v = 0; plan.design && v < plan.design->GetVersionCount(); ++v) {
            if (plan.design->VersionAt(v).GetNumItems() > kLargestScoredItems) {
                return {};  // a legitimate but huge table of items, and an export header to match
            }
        }
    }

    // The conversion of the same files is the reference: the scores must refuse exactly what it refuses.
    request.outputPath = dir.File("task.vek");
    RecordingUi conversionUi;
    ScriptConfirmation(conversionUi, study.confirmControl);
    // Always uses a plain output path, whatever the study's output case. The reference should
    // depend on the two input files and not on a refused path.
    const std::optional<ConversionSummary> conversion = BuildTaskFile(conversionUi, request);

    // Serves as the baseline for both the scoring and the export, since each has to return to the
    // same count.
    const int descriptors = CountOpenDescriptors();
    RecordingUi ui;
    ScriptConfirmation(ui, study.confirmControl);
    std::optional<BestWorstScores> scores;
    try {
        scores = ScoreStudy(ui, request);
    } catch (const std::exception& error) {
        return std::string("the scores let an exception through: ") + error.what();
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    // Agreement covers the messages too: when both refuse, they must have told the user the same
    // thing.
    if (scores.has_value() != conversion.has_value() || ui.messages != conversionUi.messages) {
        return "the scores and the conversion disagree about the study";
    }
    if (scores) {
        // Reading conversion here is allowed because the test above made sure that it is set
        // whenever scores is.
        if (Finding finding = CheckScoresShape(*scores, conversion->tasksWritten); !finding.empty()) {
            return finding;
        }
    }

    request.outputPath = dir.File("long.csv");
    ::unlink(ToUtf8(request.outputPath).c_str());
    // The difficult output paths are applied only now, for the export. The Missing and Existing
    // cases are treated alike and use the path just cleared.
    if (study.outputCase == OutputCase::SameAsInput) {
        request.outputPath = (study.control & 1) != 0 ? request.designPath : request.respondentPath;
    } else if (study.outputCase == OutputCase::UnderAFile) {
        request.outputPath = request.respondentPath + u"/long.csv";
    }
    RecordingUi exportUi;
    ScriptConfirmation(exportUi, study.confirmControl);
    std::optional<ExportSummary> exported;
    try {
        exported = ExportStudy(exportUi, request);
    } catch (const std::exception& error) {
        return std::string("the export let an exception through: ") + error.what();
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    if (testing::ReadBytes(request.designPath) != study.designBytes ||
        testing::ReadBytes(request.respondentPath) != study.respondentBytes) {
        return "the export changed an input file";
    }
    // When the conversion refuses the study, the export only has to refuse it too. Its messages
    // are not compared here.
    if (!conversion) {
        return exported ? "the export wrote a study that the conversion refuses" : Finding();
    }
    if (study.outputCase == OutputCase::SameAsInput || study.outputCase == OutputCase::UnderAFile) {
        // The inputs are fine at this point, so the path is the only reason left to refuse.
        // Comparing with a list of one message demands that message and no second one.
        const std::u16string_view want =
            study.outputCase == OutputCase::SameAsInput ? messages::kResultIsAnInput : messages::kResultNotCreated;
        return !exported && exportUi.messages == std::vector<std::u16string>{std::u16string(want)}
                   ? Finding()
                   : "the export did not refuse its output path with the right message";
    }
    if (!exported || !exportUi.messages.empty()) {
        return "the export failed on a study that the conversion writes";
    }
    // Tasks left out of the export must still be reported, so that the two figures together make
    // up the tasks written.
    if (exported->tasks + exported->tasksLeftOut != conversion->tasksWritten) {
        return "the export does not account for every task of the task file";
    }
    return CheckExportText(testing::ReadBytes(request.outputPath), exported->rows);
}

}  // namespace tallyforge::fuzz

namespace tallyforge::fuzz {

// Compares CheckStudy with a real conversion of the same files. Files that convert must give a
// report without errors, and a failed conversion must have its message marked as the stop in the
// report, or shown directly if there is no report.
Finding CheckStudyCheck(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    const FuzzedStudy study = WriteFuzzedStudy(input, dir);
    ConversionRequest request = study.request;
    request.outputPath = dir.File("task.vek");
    ::unlink(ToUtf8(request.outputPath).c_str());
    if (const std::optional<ExpectedTaskFile> expected = ExpectTaskFile(study); expected && expected->huge) {
        return {};  // the conversion to compare with would only write a huge file
    }

    // The conversion runs first and with its own recorder, so that its messages can be set against
    // those of the check at the end.
    RecordingUi conversionUi;
    ScriptConfirmation(conversionUi, study.confirmControl);
    const std::optional<ConversionSummary> converted = BuildTaskFile(conversionUi, request);

    RecordingUi checkUi;
    ScriptConfirmation(checkUi, study.confirmControl);
    constexpr std::size_t kCap = 3;  // small, so that the caps are met often
    const int descriptors = CountOpenDescriptors();
    std::optional<CheckReport> report;
    try {
        report = CheckStudy(checkUi, request, kCap);
    } catch (const std::exception& error) {
        return std::string("the check let an exception through: ") + error.what();
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    // The path was cleared before the conversion ran, so a file found here without a summary was
    // created on the way to a failure.
    if (testing::Exists(request.outputPath) && !converted) {
        return "a failed conversion left a task file behind";
    }
    if (!report) {
        // The files could not be read at all: the check tells exactly what the conversion told.
        if (converted) {
            return "the check could not read files that the conversion converted";
        }
        // The whole lists are compared, so two silent endings after a cancelled confirmation agree
        // as well.
        if (checkUi.messages != conversionUi.messages) {
            return "the check and the conversion told different messages: '" +
                   Narrow(checkUi.messages.empty() ? u"" : checkUi.messages.front()) + "' and '" +
                   Narrow(conversionUi.messages.empty() ? u"" : conversionUi.messages.front()) + "'";
        }
        return {};
    }
    if (!checkUi.messages.empty()) {
        return "a check that produced a report also showed a message: " + Narrow(checkUi.messages.front());
    }
    const auto stops = std::count_if(report->errors.begin(), report->errors.end(),
                                     [](const CheckError& error) { return error.stopsConversion; });
    // The list has to be completely empty, so even an error that is not marked as stopping the
    // conversion is a finding here.
    if (converted) {
        return report->errors.empty() ? Finding() : "the check found an error in files that convert";
    }
    // A conversion ends at one error, whereas a report may list several, so exactly one of them
    // must carry the mark.
    if (stops != 1) {
        return "a conversion failed, but the check marks " + std::to_string(stops) + " errors as its stop";
    }
    // The search cannot come back empty, because the count above was exactly 1. That makes it
    // valid to read stop->message below.
    const auto stop = std::find_if(report->errors.begin(), report->errors.end(),
                                   [](const CheckError& error) { return error.stopsConversion; });
    if (conversionUi.messages.size() != 1 || conversionUi.messages.front() != stop->message) {
        return "the error marked as the conversion's stop is '" + Narrow(stop->message) +
               "', but the conversion said '" +
               Narrow(conversionUi.messages.empty() ? u"" : conversionUi.messages.front()) + "'";
    }
    std::map<CheckErrorKind, std::size_t> kept;
    for (std::size_t i = 0; i < report->errors.size(); ++i) {
        const CheckError& error = report->errors[i];
        // Counted before comparing: with a cap of 3, the fourth error of a kind brings its count
        // to 4 and is reported. Other kinds are unaffected, since each has its own count.
        if (++kept[error.kind] > kCap) {
            return "more errors of one kind were kept than the cap";
        }
        if (i > 0 && error.line && (!report->errors[i - 1].line || *report->errors[i - 1].line > *error.line)) {
            return "the errors are not in line order";
        }
    }
    return {};
}

}  // namespace tallyforge::fuzz
