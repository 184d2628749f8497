#pragma once

// What the fuzzers' checks share: the messages each part of the core can show, the confirmation that an input
// byte scripts, the descriptor count, and the decoding of a whole-study input with the task file it would give.
// None of it asks the core for the answer that a check compares the core with.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/messages.h"
#include "convert/conversion_request.h"
#include "design/design.h"
#include "fuzz/fuzz_checks.h"
#include "respondents/respondent.h"

namespace tallyforge::testing {
class RecordingUi;
}  // namespace tallyforge::testing

namespace tallyforge::fuzz {

std::string Narrow(std::u16string_view text);

// The messages each part of the core can show; of the file errors, those that opening and reading an input
// file can give.
inline constexpr std::u16string_view kFileErrorTemplates[] = {
    messages::kFileGeneralFailure,   messages::kFileNotFound,     messages::kFileInvalidPath,
    messages::kFileTooManyOpenFiles, messages::kFileAccessDenied, messages::kFileSharingViolation,
    messages::kFileLockingViolation, messages::kFileDiskFull,
};

inline constexpr std::u16string_view kDesignTemplates[] = {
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

inline constexpr std::u16string_view kRespondentTemplates[] = {
    messages::kRespondentNonnumericField,        messages::kRespondentDataAfterEnd,
    messages::kRespondentDataAfterEndMark,       messages::kRespondentDataAfterNul,
    messages::kRespondentShortLastLine,          messages::kRespondentFileUtf16,
    messages::kRespondentFileWithoutRespondents, messages::kOutOfMemory,
};

inline constexpr std::u16string_view kJobTemplates[] = {
    messages::kWrongAnswerCount, messages::kInvalidArgument,   messages::kOutputNotCreated,
    messages::kOutputIsAnInput,  messages::kOutputWriteFailed,
};

using TemplateList = std::span<const std::u16string_view>;

// Exactly the expected number of messages, each of a form that the core can show.
Finding CheckMessages(const testing::RecordingUi& ui, std::size_t expected, std::initializer_list<TemplateList> lists);

// Runs a reader, keeping its result; a finding when anything but ConversionAborted leaves it.
template <class Result, class Work>
Finding RunReaderOnce(std::optional<Result>& result, Work&& work) {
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

// A finding when the number of open descriptors is no longer the one counted before.
Finding CheckDescriptors(int before);

// The confirmation the first input byte scripts: cancel, the number found, or a number made from the byte.
void ScriptConfirmation(testing::RecordingUi& ui, unsigned char control);

// Whether the one confirmation asked was cancelled.
bool CancelledConfirmation(const testing::RecordingUi& ui);

struct ConversionPlan {
    std::optional<Design> design;
    std::optional<RespondentList> list;
};

// Reads both files as the conversion will, with the same scripted confirmation, to know what it may write.
ConversionPlan ReadInputsAhead(const std::u16string& designPath, const std::u16string& respondentPath,
                               std::u16string_view delimiters, unsigned char confirmControl);

// What a written task file holds.
struct ExpectedTaskFile {
    std::uint64_t lines = 0;
    std::int64_t tasks = 0;
    bool huge = false;  // legitimate but too big to be worth writing
};

// The task file, or nothing when some respondent cannot be written. The version is looked up here on its
// own, the first with the respondent's number, rather than through the core's lookup that is under test.
std::optional<ExpectedTaskFile> ExpectTaskFile(const ConversionPlan& plan, bool bestAndWorst);

enum class OutputCase { Missing, Existing, SameAsInput, UnderAFile };

// A whole-study input as CheckConversion's comment lays it out, with both files written to the folder.
struct FuzzedStudy {
    unsigned char control = 0;
    ConversionRequest request;  // everything but the output path
    bool bestAndWorst = false;
    unsigned char confirmControl = 0;
    OutputCase outputCase = OutputCase::Missing;
    std::string_view designBytes;
    std::string_view respondentBytes;
};

// The input must not be empty.
FuzzedStudy WriteFuzzedStudy(std::string_view input, const testing::TempDir& dir);

// The task file the study's inputs would give, worked out on their own; nothing when they cannot all be written.
std::optional<ExpectedTaskFile> ExpectTaskFile(const FuzzedStudy& study);

}  // namespace tallyforge::fuzz
