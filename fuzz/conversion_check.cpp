// The whole conversion's check: a task file exactly when both files can be written, of the lines and tasks
// that they give, and on failure one message, the inputs as they were and an earlier task file left alone.

#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/conversion_job.h"
#include "fuzz/check_support.h"
#include "testing/descriptors.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"
#include "text/text_ops.h"

namespace tallyforge::fuzz {

namespace {

using testing::CountOpenDescriptors;
using testing::RecordingUi;
using testing::TempDir;

// A task file holds digits, minus signs and spaces on lines that end with CR LF.
Finding CheckTaskFileText(const std::string& bytes, std::uint64_t expectedLines) {
    // The bytes are judged before the count, so a finding names the first malformed byte rather
    // than a wrong total. An empty file passes the byte checks and is then right only when
    // expectedLines is 0.
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            // The test for i == 0 must come first: a file that opens with a line feed has no byte
            // before it to look at.
            if (i == 0 || bytes[i - 1] != '\r') {
                return "a task-file line feed without its carriage return";
            }
            ++lines;
        } else if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
                return "a lone carriage return in the task file";
            }
        } else if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9'))) {
            return "a task-file byte that is not a digit, minus sign or space";
        }
    }
    // This catches digits or spaces after the last line feed. A carriage return at the very end
    // was already reported inside the loop.
    if (!bytes.empty() && bytes.back() != '\n') {
        return "the task file does not end with a line end";
    }
    if (lines != expectedLines) {
        return "the task file has " + std::to_string(lines) + " lines, expected " + std::to_string(expectedLines);
    }
    return {};
}

// The letters in it are bytes that CheckTaskFileText rejects, so a newly written task file cannot
// be mistaken for this one.
constexpr std::string_view kKnownTaskBytes = "an earlier task file\r\n";

}  // namespace

// Works out the expected result first, then runs BuildTaskFile, then compares. Checks that hold
// for success and failure alike come before the split on summary.
Finding CheckConversion(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    const FuzzedStudy study = WriteFuzzedStudy(input, dir);
    ConversionRequest request = study.request;

    // These two small results outlive the block below, while the design and the respondent list
    // they come from do not.
    std::optional<ExpectedTaskFile> expected;
    std::optional<std::int32_t> expectedRespondents;
    {
        // Released before the conversion runs, which builds its own design of the same size.
        const ConversionPlan plan = ReadInputsAhead(request.designPath, request.respondentPath,
                                                    DelimiterChars(request.delimiter), study.confirmControl);
        expected = ExpectTaskFile(plan, study.bestAndWorst);
        if (plan.list) {
            expectedRespondents = plan.list->GetCount();
        }
    }
    if (expected && expected->huge) {
        return {};  // a legitimate but huge task file: nothing to learn from writing it
    }

    std::u16string outputPath = dir.File("task.vek");
    // The fuzz target keeps one folder for all its inputs. Without this removal, a task file from
    // an earlier input would look like one that a failed conversion left behind.
    testing::RemoveFile(outputPath);
    switch (study.outputCase) {
        case OutputCase::Missing:
            break;
        case OutputCase::Existing:
            dir.Write("task.vek", kKnownTaskBytes);
            break;
        case OutputCase::SameAsInput:
            // Bit 0 of the control byte also takes part in the delimiter choice, so semicolon
            // studies name the design file here and comma studies the respondent file.
            outputPath = (study.control & 1) != 0 ? request.designPath : request.respondentPath;
            break;
        case OutputCase::UnderAFile:
            // The respondent path is a regular file, not a directory, so nothing can be created
            // beneath it.
            outputPath = request.respondentPath + u"/task.vek";
            break;
    }

    request.outputPath = outputPath;

    RecordingUi ui;
    ScriptConfirmation(ui, study.confirmControl);
    // Counted after the setup has written its files and directly before the call, so that a
    // difference belongs to BuildTaskFile alone.
    const int descriptors = CountOpenDescriptors();
    std::optional<ConversionSummary> summary;
    try {
        summary = BuildTaskFile(ui, request);
    } catch (const std::exception& error) {
        return std::string("the conversion let an exception through: ") + error.what();
    } catch (...) {
        return "the conversion let an unknown exception through";
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    // The study's views point into the fuzz input, not into the files, so they still hold the
    // original bytes when the output path names one of the inputs.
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
        // expected is set only when the plan held a respondent list, so expectedRespondents has a
        // value here too.
        if (summary->respondentsWritten != expectedRespondents || summary->tasksWritten != expected->tasks) {
            return "the summary does not count the respondents and their tasks";
        }
        return CheckTaskFileText(testing::ReadBytes(outputPath), expected->lines);
    }

    // A cancelled confirmation ends without a message; other failures must show exactly one. It
    // may come from the job, either reader or the file layer, hence the four lists.
    const std::size_t expectedMessages = CancelledConfirmation(ui) ? 0 : 1;
    if (Finding finding = CheckMessages(ui, expectedMessages,
                                        {kJobTemplates, kDesignTemplates, kRespondentTemplates, kFileErrorTemplates});
        !finding.empty()) {
        return finding;
    }
    // A write failure strikes after writing has begun, so neither of the two promises about the
    // output file below is held against it.
    const bool writeFailed = !ui.messages.empty() && ui.messages.front() == messages::kOutputWriteFailed;
    if (study.outputCase == OutputCase::Existing && !writeFailed && testing::ReadBytes(outputPath) != kKnownTaskBytes) {
        return "a failed conversion changed the existing task file";
    }
    if (study.outputCase == OutputCase::Missing && !writeFailed && testing::Exists(outputPath)) {
        return "a failed conversion left a task file behind";
    }
    return {};
}

}  // namespace tallyforge::fuzz
