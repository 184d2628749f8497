// The study check's check, against a conversion of the same files.

#include "fuzz/fuzz_checks.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/encoding.h"
#include "base/failure.h"
#include "check/study_check.h"
#include "convert/conversion_job.h"
#include "fuzz/check_support.h"
#include "testing/descriptors.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::fuzz {

using testing::CountOpenDescriptors;
using testing::RecordingUi;
using testing::TempDir;

namespace {

// Compares the place as well as the wording, so the same message for another line, respondent,
// version or set counts as a different warning.
bool SameWarning(const CheckWarning& a, const CheckWarning& b) {
    return a.kind == b.kind && a.line == b.line && a.respondent == b.respondent && a.version == b.version &&
           a.set == b.set && a.message == b.message;
}

// The warnings and hints of a study already read, as scores takes them, must be the check's of its files.
Finding CompareWithStudyInMemory(const FuzzedStudy& study, const ConversionRequest& request, const CheckReport& report,
                                 std::size_t cap) {
    // The study is read again with a fresh recorder and the same scripted confirmation. The caller
    // comes here only after a conversion succeeded, so a read that fails now is a finding.
    RecordingUi ui;
    ScriptConfirmation(ui, study.confirmControl);
    const std::optional<Study> read = RunJob(ui, [&] { return ReadAndCheckStudy(ui, request); });
    if (!read) {
        return "a study that converts could not be read again";
    }
    // Takes the same cap as the check of the files, because lists cut at different lengths could
    // not be compared.
    const CheckFindings findings = CheckLoadedStudy(*read, request, cap);
    // Numbers beyond 32 bits, a last line without its end and CR line ends lie in the file's text, not in the
    // study read.
    const auto fromText = [](CheckWarningKind kind) {
        return kind == CheckWarningKind::NumberBeyond32Bits || kind == CheckWarningKind::UnendedLastLine;
    };
    std::vector<CheckWarning> fileWarnings;
    std::copy_if(report.warnings.begin(), report.warnings.end(), std::back_inserter(fileWarnings),
                 [&](const CheckWarning& warning) { return !fromText(warning.kind); });
    // A copy, since the entries of the kinds found only in the text are erased from it while the
    // report is const.
    std::map<CheckWarningKind, std::int64_t> fileTotals = report.warningTotals;
    std::erase_if(fileTotals, [&](const auto& total) { return fromText(total.first); });
    // With both ends given, the comparison also covers the lengths, and it goes pair by pair, so
    // the warnings must come in the same order.
    if (!std::equal(findings.warnings.begin(), findings.warnings.end(), fileWarnings.begin(), fileWarnings.end(),
                    SameWarning)) {
        return "the warnings of the study in memory differ from the check's of its files";
    }
    // The lists are subject to the cap, so the totals are compared separately; a difference in
    // them could otherwise go unseen.
    if (findings.warningTotals != fileTotals) {
        return "the warning totals of the study in memory differ from the check's of its files";
    }
    std::vector<CheckHint> fileHints;
    // Three kinds of hint are dropped from the file's side before comparing; the rest must agree
    // in order, kind and message.
    std::copy_if(report.hints.begin(), report.hints.end(), std::back_inserter(fileHints), [](const CheckHint& hint) {
        return hint.kind != CheckHintKind::LineEnds && hint.kind != CheckHintKind::ByteOrderMark &&
               hint.kind != CheckHintKind::HeaderRow;
    });
    if (!std::equal(
            findings.hints.begin(), findings.hints.end(), fileHints.begin(), fileHints.end(),
            [](const CheckHint& a, const CheckHint& b) { return a.kind == b.kind && a.message == b.message; })) {
        return "the hints of the study in memory differ from the check's of its files";
    }
    return {};
}

}  // namespace

// Converts the files first and then runs the study check on them. Three outcomes are told apart:
// no report, where the messages must agree; a conversion that succeeded, where the report must
// hold no error; and one that failed, where the report must mark its cause.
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

    RecordingUi conversionUi;
    ScriptConfirmation(conversionUi, study.confirmControl);
    const std::optional<ConversionSummary> converted = BuildTaskFile(conversionUi, request);

    RecordingUi checkUi;
    ScriptConfirmation(checkUi, study.confirmControl);
    constexpr std::size_t kCap = 3;  // small, so that the caps are met often
    const int descriptors = CountOpenDescriptors();
    std::optional<CheckReport> report;
    try {
        report = CheckStudy(checkUi, request, {}, kCap);
    } catch (const std::exception& error) {
        return std::string("the check let an exception through: ") + error.what();
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    // The file was removed before the conversion, so one found here after a failure was written
    // during this run.
    if (testing::Exists(request.outputPath) && !converted) {
        return "a failed conversion left a task file behind";
    }
    if (!report) {
        // The files could not be read at all: the check tells exactly what the conversion told.
        if (converted) {
            return "the check could not read files that the conversion converted";
        }
        // The check may add a hint after a design message, where the design's bytes show the cause.
        std::vector<std::u16string> told = checkUi.messages;
        // One extra message is tolerated, and only as the last one: either the hint about a design
        // without sets, or the one about line ends if the design really holds a CR. Once it is
        // taken off, the two lists must be equal.
        if (told.size() == conversionUi.messages.size() + 1 &&
            (told.back() == messages::kCheckHintDesignWithoutSets ||
             (told.back() == messages::kCheckHintDesignCrLineEnds &&
              study.designBytes.find('\r') != std::string_view::npos))) {
            told.pop_back();
        }
        if (told != conversionUi.messages) {
            // Quotes the first message of each side only, so the two may read alike when the
            // difference lies in a later one.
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
    // Any error is a finding here, whether or not it is marked as a stop. Warnings and hints are
    // allowed and are compared with those of the study in memory.
    if (converted) {
        if (!report->errors.empty()) {
            return "the check found an error in files that convert";
        }
        return CompareWithStudyInMemory(study, request, *report, kCap);
    }
    // Exactly one stop is required, which also guarantees that the search below finds an error to
    // point to.
    if (stops != 1) {
        return "a conversion failed, but the check marks " + std::to_string(stops) + " errors as its stop";
    }
    const auto stop = std::find_if(report->errors.begin(), report->errors.end(),
                                   [](const CheckError& error) { return error.stopsConversion; });
    // The size is tested first, so front() is not reached on an empty list.
    if (conversionUi.messages.size() != 1 || conversionUi.messages.front() != stop->message) {
        return "the error marked as the conversion's stop is '" + Narrow(stop->message) +
               "', but the conversion said '" +
               Narrow(conversionUi.messages.empty() ? u"" : conversionUi.messages.front()) + "'";
    }
    std::map<CheckErrorKind, std::size_t> kept;
    for (std::size_t i = 0; i < report->errors.size(); ++i) {
        const CheckError& error = report->errors[i];
        // Counted per kind and raised before the test: with a cap of 3, the fourth error of one
        // kind is the finding, while three each of two kinds pass.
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
