/*
 * Checks a study and gathers errors, warnings, hints and the design's balance into one report.
 * CheckStudy loads the design, the labels and the files of values, then feeds the scanned lines to
 * a StudyChecker. CheckLoadedStudy drives the same checker from a study in memory, and
 * HintsForRefusedStudy repeats CheckStudy with its messages muted for the sake of the hints. The
 * checker writes into a report that its caller owns. Its Finish must come after the last
 * respondent, since it needs the complete record of versions used, and before errors about
 * segments or weights are added.
 */
#include "check/study_check.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "base/user_interaction.h"
#include "check/answer_warnings.h"
#include "check/check_collector.h"
#include "check/coding_hints.h"
#include "check/design_warnings.h"
#include "check/duplicate_respondents.h"
#include "convert/conversion_job.h"
#include "convert/respondent_check.h"
#include "convert/task_coding.h"
#include "design/design.h"
#include "design/design_balance.h"
#include "design/design_loader.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "respondents/respondent_scanner.h"
#include "respondents/respondent_values.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Passes everything on, and notes whether a message was shown.
class MessageWatch : public UserInteraction {
public:
    explicit MessageWatch(UserInteraction& to) : inner(to) {}
    void ShowMessage(const std::u16string& text) override {
        shown = true;
        inner.ShowMessage(text);
    }
    bool AskYesNo(const std::u16string& text) override { return inner.AskYesNo(text); }
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override {
        return inner.ConfirmDesignParams(found);
    }
    void ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) override {
        inner.ShowProgress(stage, done, total);
    }
    bool CancelRequested() const override { return inner.CancelRequested(); }
    bool Shown() const noexcept { return shown; }

private:
    // Held by reference, so the wrapped interaction must outlive the watch.
    UserInteraction& inner;
    bool shown = false;
};

// The design as a conversion loads it; when it cannot be read, the conversion's message is followed by a hint
// where the file shows a cause that the message does not name.
LoadedDesign LoadDesignWithHint(UserInteraction& ui, std::u16string_view path) {
    MessageWatch watch(ui);
    try {
        return LoadDesign(watch, path);
    } catch (const ConversionAborted&) {
        // The hint adds to a message, so an abort that showed none gets no hint either.
        if (watch.Shown()) {
            if (const std::optional<std::u16string> hint = DesignFileHint(path)) {
                ui.ShowMessage(*hint);
            }
        }
        // The failure goes on to the caller unchanged; a hint does not turn it into a result.
        throw;
    }
}

// The checks of one respondent after another, in file order, whether a scan of the file or a study in memory
// gives them, then of the whole study.
class StudyChecker {
public:
    // The request, design, labels and report are kept as references and must outlive the checker.
    // `used` starts with one false entry per version in the design.
    StudyChecker(const ConversionRequest& req, const Design& studyDesign, const ItemLabels& itemLabels,
                 CheckReport& into, std::size_t cap)
        : request(req),
          design(studyDesign),
          labels(itemLabels),
          coding(studyDesign, req.answerType, req.answerCoding),
          versions(studyDesign),
          report(into),
          collector(into, cap),
          used(static_cast<std::size_t>(studyDesign.GetVersionCount())) {}

    // A problem met while reading; `lineText` is the trimmed line it stands on, empty when none.
    void ReadingProblem(const RespondentReadProblem& problem, std::u16string_view lineText);
    void Respondent(std::int32_t line, const RespondentView& respondent);
    // What only the file's text shows of a respondent line: the fields (from 1) whose digits go beyond 32 bits.
    void WideFields(std::int32_t line, const RespondentView& respondent, std::span<const std::int32_t> fields);
    // What only the file's text shows once it has been read.
    void FileEnd(const FileTextNotes& notes);
    // After the last respondent: the warnings in their order, the hints, and the error a conversion stops at.
    void Finish();

private:
    const ConversionRequest& request;
    const Design& design;
    const ItemLabels& labels;
    TaskCoding coding;
    VersionLookup versions;
    CheckReport& report;
    CheckCollector collector;
    std::vector<bool> used;  // per design position: a respondent answered it
    DuplicateRespondents duplicates;
    // Kept in rising order of line, and each entry must have a line: Finish dereferences it to
    // merge these with the repeated respondents.
    std::vector<CheckWarning> lineWarnings;
    CodingEvidence evidence;
    // Set by WideFields and read by FileEnd, to name the respondent on a last line without an end.
    std::int32_t lastRespondent = 0;
    FileTextNotes fileText;
};

void StudyChecker::ReadingProblem(const RespondentReadProblem& problem, std::u16string_view lineText) {
    // The closing false leaves the mark for the error that stops a conversion to Finish, which can
    // choose only once all errors are known.
    collector.Error(problem.kind, [&] {
        return CheckError{problem.kind, problem.line, problem.respondent, problem.message, {}, false};
    });
    // Data after an end mark or a NUL is reported as an error but kept out of the evidence for the
    // hints, as is a problem without a line's text.
    if (problem.kind != RespondentProblemKind::DataAfterEndMark &&
        problem.kind != RespondentProblemKind::DataAfterNul && !lineText.empty()) {
        evidence.CountFailedLine(lineText, request.delimiter);
    }
}

// Must be called in rising order of line, because both the repeated respondents and the line
// warnings are merged by line later.
void StudyChecker::Respondent(std::int32_t line, const RespondentView& respondent) {
    RespondentSummary& summary = report.respondents;
    // Has to come before the coding below, which takes the count less one as the respondent's
    // index from 0: the first respondent makes the count 1 and gets index 0.
    ++summary.respondents;
    // Counts the version number as given, even when the design has no such version.
    ++summary.perVersion[respondent.versionNumber];
    // An answer of 0 is a missing one: 3, 0, 1 adds one missing and two given.
    const auto missing = std::count(respondent.answers.begin(), respondent.answers.end(), 0);
    summary.answersMissing += missing;
    summary.answersGiven += static_cast<std::int64_t>(respondent.answers.size()) - missing;
    duplicates.Add(respondent.respondentNumber, line);

    const RespondentMatch match = MatchRespondent(design, versions, respondent, request.answerType);
    // Tested apart from the problem, so a respondent whose version was found counts as answering
    // it even if something else does not match. Otherwise that version would also be reported as
    // unused.
    if (match.versionIndex >= 0) {
        used[static_cast<std::size_t>(match.versionIndex)] = true;
        evidence.CountAnswerType(design.VersionAt(match.versionIndex).GetNumSets(),
                                 static_cast<std::int64_t>(respondent.answers.size()), request.answerType);
    }
    if (match.problem) {
        const RespondentProblemKind kind = *match.problem;
        collector.Error(kind, [&] {
            // Stays empty for the other kinds of problem, where the mismatch message stands alone.
            std::u16string detail;
            if (kind == RespondentProblemKind::UnknownVersion) {
                detail = FormatText(messages::kCheckNoSuchVersion, {respondent.versionNumber});
            } else if (kind == RespondentProblemKind::VersionWithoutItems) {
                detail = FormatText(messages::kCheckVersionWithoutItems, {respondent.versionNumber});
            }
            return CheckError{
                kind, line, respondent.respondentNumber, MismatchMessage(match, respondent), std::move(detail), false};
        });
    } else {
        // Only a respondent that matches the design is coded, as the coding works from the version
        // position that the match found.
        CheckAnswers(coding, coding.Respondent(report.respondents.respondents - 1, respondent, match.versionIndex),
                     line, labels, collector, lineWarnings, evidence);
    }
    // Stands outside the branches above, so a respondent with an error can get this warning as
    // well. An empty list of answers also counts as all missing, 0 of 0.
    if (missing == static_cast<std::int64_t>(respondent.answers.size())) {
        collector.Warning(lineWarnings, CheckWarningKind::AllMissing, [&] {
            return CheckWarning{CheckWarningKind::AllMissing,
                                line,
                                respondent.respondentNumber,
                                respondent.versionNumber,
                                std::nullopt,
                                FormatText(messages::kCheckAllMissing, {respondent.respondentNumber})};
        });
    }
}

void StudyChecker::WideFields(std::int32_t line, const RespondentView& respondent,
                              std::span<const std::int32_t> fields) {
    for (const std::int32_t field : fields) {
        // Fields 1 and 2 are the respondent and version numbers and the answers start at field 3,
        // so field 5 is answers[2]. A field number must not exceed the number of answers plus 2.
        const std::int32_t value = field == 1   ? respondent.respondentNumber
                                   : field == 2 ? respondent.versionNumber
                                                : respondent.answers[static_cast<std::size_t>(field - 3)];
        collector.Warning(lineWarnings, CheckWarningKind::NumberBeyond32Bits, [&] {
            return CheckWarning{CheckWarningKind::NumberBeyond32Bits,
                                line,
                                respondent.respondentNumber,
                                std::nullopt,
                                std::nullopt,
                                FormatText(messages::kCheckNumberBeyond32Bits, {field, line, value})};
        });
    }
    // Done even when `fields` is empty, so the scan has to call this for each respondent line and
    // not just for those with wide numbers.
    lastRespondent = respondent.respondentNumber;
}

void StudyChecker::FileEnd(const FileTextNotes& notes) {
    if (const std::optional<std::int32_t> unendedLastLine = notes.unendedLastLine) {
        // Added after the scan has ended, so the last line's warning keeps lineWarnings in rising
        // order.
        collector.Warning(lineWarnings, CheckWarningKind::UnendedLastLine, [&] {
            return CheckWarning{CheckWarningKind::UnendedLastLine,
                                unendedLastLine,
                                lastRespondent,
                                std::nullopt,
                                std::nullopt,
                                FormatText(messages::kCheckUnendedLastLine, {*unendedLastLine})};
        });
    }
    // Kept for Finish, which puts these hints after those about the coding.
    fileText = notes;
}

void StudyChecker::Finish() {
    // Empties the list of lines, so Finish can be called only once per study.
    std::vector<CheckWarning> repeats = duplicates.TakeWarnings(collector);
    std::vector<CheckWarning> merged;
    merged.reserve(lineWarnings.size() + repeats.size());
    std::merge(std::make_move_iterator(lineWarnings.begin()), std::make_move_iterator(lineWarnings.end()),
               std::make_move_iterator(repeats.begin()), std::make_move_iterator(repeats.end()),
               std::back_inserter(merged),
               [](const CheckWarning& a, const CheckWarning& b) { return *a.line < *b.line; });
    // Design warnings come first in the report. They stay out of the merge because they have no
    // line to compare.
    std::vector<CheckWarning> warnings =
        DesignWarnings(design, used, report.respondents.respondents > 0, labels, collector);
    warnings.insert(warnings.end(), std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
    report.warnings = std::move(warnings);
    report.hints = CodingHints(evidence, request);
    if (fileText.loneCrLine) {
        report.hints.push_back(
            {CheckHintKind::LineEnds, FormatText(messages::kCheckHintRespondentCrLineEnds, {*fileText.loneCrLine})});
    }
    if (fileText.byteOrderMark) {
        report.hints.push_back({CheckHintKind::ByteOrderMark, std::u16string(messages::kCheckHintByteOrderMark)});
    }
    if (fileText.headerRow) {
        report.hints.push_back({CheckHintKind::HeaderRow, std::u16string(messages::kCheckHintHeaderRow)});
    }
    // A conversion reads the whole file before it checks a respondent against the design: it stops at the
    // first reading error, or else at the first respondent that does not match.
    auto stop = std::find_if(report.errors.begin(), report.errors.end(),
                             [](const CheckError& error) { return IsReadingProblem(error.kind); });
    if (stop == report.errors.end()) {
        stop = report.errors.begin();
    }
    if (stop != report.errors.end()) {
        stop->stopsConversion = true;
    }
}

// Respondent numbers and the lines they stand on, in file order.
using RespondentLines = std::vector<std::pair<std::int32_t, std::int32_t>>;

void ScanRespondents(UserInteraction& ui, const ConversionRequest& request, StudyChecker& checker,
                     RespondentLines& lines) {
    const auto file = OpenRespondentFile(ui, request.respondentPath);
    RespondentScanner scanner(*file, DelimiterChars(request.delimiter), true);
    ProgressReporter progress(ui, ProgressStage::ReadingRespondents, RegularFileSize(request.respondentPath));
    for (;;) {
        const RespondentScanner::Step step = scanner.Next();
        if (step == RespondentScanner::Step::End) {
            break;
        }
        // A problem does not end the scan, so one pass can report bad lines all through the file.
        if (step == RespondentScanner::Step::Problem) {
            checker.ReadingProblem(scanner.Problem(), scanner.ProblemLineText());
        } else {
            // Called before Respondent, so that on one line the warnings about wide numbers
            // precede those about the answers.
            checker.WideFields(scanner.Line(), scanner.Respondent(), scanner.WideFields());
            checker.Respondent(scanner.Line(), scanner.Respondent());
            // The line goes first and the respondent second, as CheckRespondentFile unpacks them.
            // DuplicateRespondents stores its pairs the other way round, and as both are 32-bit
            // numbers the compiler would not notice a swap.
            lines.emplace_back(scanner.Line(), scanner.Respondent().respondentNumber);
        }
        progress.Update(scanner.BytesTaken());
    }
    // The notes cover the whole text, so they are taken only after the scanner has reached the
    // end.
    checker.FileEnd(scanner.Notes());
    file->Close();
}

DesignSummary Summarize(const Design& design, int formatVersion) {
    DesignSummary summary;
    summary.formatVersion = formatVersion;
    summary.versions = design.GetVersionCount();
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        if (v == 0) {
            summary.setsPerVersion = version.GetNumSets();
            summary.itemsPerSet = version.GetItemsPerSet();
        }
        // A value common to all versions survives; one that differs is cleared for good, because
        // an empty optional is unequal to any number. With 4, 5, 4 sets it is cleared at the
        // second version and stays empty at the third.
        if (summary.setsPerVersion != version.GetNumSets()) {
            summary.setsPerVersion.reset();
        }
        if (summary.itemsPerSet != version.GetItemsPerSet()) {
            summary.itemsPerSet.reset();
        }
        summary.items = std::max(summary.items, version.GetNumItems());
    }
    return summary;
}

// An error per respondent line whose number the file of values leaves out, after the errors of the study.
void CheckRespondentFile(const RespondentValueFile& file, CheckErrorKind kind, const RespondentLines& lines,
                         std::size_t capPerKind, CheckReport& report) {
    // A set makes each lookup below quick, whatever the order of the rows in the file.
    std::unordered_set<std::int32_t> given;
    for (const RespondentValueRow& row : file.rows) {
        given.insert(row.respondent);
    }
    // Goes by line and not by respondent, so a number on two lines that the file leaves out gives
    // two errors.
    for (const auto& [line, respondent] : lines) {
        if (given.contains(respondent)) {
            continue;
        }
        // The total rises even when the error is not kept: with a cap of 2, a third missing
        // respondent makes the total 3 and sets `truncated`. The kind gets its entry only here,
        // when a respondent is missing, because the check command takes an empty errorTotals as
        // success.
        if (static_cast<std::size_t>(report.errorTotals[kind]++) < capPerKind) {
            report.errors.push_back(
                {kind,
                 line,
                 respondent,
                 FormatText(messages::kValuesMissingOne, {file.path, file.valueName, std::int64_t{respondent}}),
                 {},
                 false});
        } else {
            report.truncated = true;
        }
    }
}

}  // namespace

std::optional<CheckReport> CheckStudy(UserInteraction& ui, const ConversionRequest& request,
                                      const RespondentFiles& respondentFiles, std::size_t capPerKind) {
    return RunJob(ui, [&] {
        const LoadedDesign loaded = LoadDesignWithHint(ui, request.designPath);
        const ItemLabels labels = ReadStudyLabels(ui, request, loaded.design);
        // The files of values are read before the respondents, so one that cannot be used ends the
        // check before the scan.
        std::optional<RespondentValueFile> segments;
        std::optional<RespondentValueFile> weights;
        if (!respondentFiles.segments.empty()) {
            segments = ReadRespondentValues(ui, respondentFiles.segments, messages::kSegmentInWords);
        }
        if (!respondentFiles.weights.empty()) {
            weights = ReadRespondentValues(ui, respondentFiles.weights, messages::kWeightInWords);
            WeightsOfRows(ui, *weights);
        }
        CheckReport report;
        report.design = Summarize(loaded.design, loaded.formatVersion);
        StudyChecker checker(request, loaded.design, labels, report, capPerKind);
        report.balance = MeasureBalance(loaded.design);
        RespondentLines lines;
        // Without a respondent file the checker still finishes, with no respondents, so no version
        // is reported as unused and no segment or weight as missing.
        report.respondentsRead = !request.respondentPath.empty();
        if (report.respondentsRead) {
            RunReader(ui, ReaderKind::Other, [&] { ScanRespondents(ui, request, checker, lines); });
        }
        // Must precede the two checks below. If it followed them, a respondent without a segment
        // or weight could be marked as the error that stops a conversion.
        checker.Finish();
        if (segments) {
            CheckRespondentFile(*segments, CheckErrorKind::WithoutSegment, lines, capPerKind, report);
        }
        if (weights) {
            CheckRespondentFile(*weights, CheckErrorKind::WithoutWeight, lines, capPerKind, report);
        }
        return report;
    });
}

std::vector<CheckHint> HintsForRefusedStudy(UserInteraction& ui, const ConversionRequest& request) {
    // This also leaves out an empty file, which has no lines to draw hints from.
    if (RegularFileSize(request.respondentPath) <= 0) {
        return {};
    }
    // The conversion has told why it stopped; the check's own messages would say it again.
    class Quiet : public UserInteraction {
    public:
        explicit Quiet(UserInteraction& confirming) : confirm(confirming) {}
        void ShowMessage(const std::u16string& /*text*/) override {}
        // Answers no without asking the user, so the second reading takes no step that needs a
        // yes.
        bool AskYesNo(const std::u16string& /*text*/) override { return false; }
        std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override {
            // Still passed on, because the confirmed parameters decide how the design is read.
            return confirm.ConfirmDesignParams(found);
        }
        bool CancelRequested() const override { return confirm.CancelRequested(); }

    private:
        UserInteraction& confirm;
    } quiet(ui);
    // No segments or weights are named, so those files are not read again; they add errors but no
    // hints.
    const std::optional<CheckReport> report = CheckStudy(quiet, request);
    return report ? report->hints : std::vector<CheckHint>{};
}

CheckFindings CheckLoadedStudy(const Study& study, const ConversionRequest& request, std::size_t capPerKind) {
    CheckReport report;
    StudyChecker checker(request, study.design, study.labels, report, capPerKind);
    // Any line before the last respondent that is not a respondent line stops the reading (a blank line, a
    // short one, a line the delimiter does not split), and lines after it give no respondent: so in a study
    // that was read, respondent r stands on line r + 1.
    for (std::int32_t r = 0; r < study.respondents.GetCount(); ++r) {
        // WideFields and FileEnd are not called here, since a study in memory no longer has the
        // file's text that they report on.
        checker.Respondent(r + 1, study.respondents.At(r));
    }
    checker.Finish();
    // Only the findings are handed back, as this path does not fill in the design summary or the
    // balance.
    CheckFindings findings = std::move(report);
    return findings;
}

}  // namespace tallyforge
