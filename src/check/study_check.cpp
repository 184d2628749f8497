#include "check/study_check.h"

#include <algorithm>
#include <array>
#include <queue>
#include <utility>

#include "base/failure.h"
#include "base/user_interaction.h"
#include "convert/respondent_check.h"
#include "convert/task_writer.h"
#include "design/design.h"
#include "design/design_loader.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "respondents/respondent_scanner.h"
#include "text/text_ops.h"

namespace tallyforge {

std::string_view KindName(CheckErrorKind kind) {
    switch (kind) {
        case CheckErrorKind::NonnumericField:
            return "nonnumeric-field";
        case CheckErrorKind::DataAfterEnd:
            return "data-after-end";
        case CheckErrorKind::DataAfterEndMark:
            return "data-after-end-mark";
        case CheckErrorKind::NoRespondents:
            return "no-respondents";
        case CheckErrorKind::UnknownVersion:
            return "unknown-version";
        case CheckErrorKind::WrongAnswerCount:
            return "wrong-answer-count";
        case CheckErrorKind::VersionWithoutItems:
            return "version-without-items";
    }
    return "error";
}

std::string_view KindName(CheckWarningKind kind) {
    switch (kind) {
        case CheckWarningKind::AnswerNotInSet:
            return "answer-not-in-set";
        case CheckWarningKind::PositionOutOfRange:
            return "position-out-of-range";
        case CheckWarningKind::BestEqualsWorst:
            return "best-equals-worst";
        case CheckWarningKind::AllMissing:
            return "all-missing";
        case CheckWarningKind::DuplicateRespondent:
            return "duplicate-respondent";
        case CheckWarningKind::ItemNeverShown:
            return "item-never-shown";
        case CheckWarningKind::ItemRepeatedInSet:
            return "item-repeated-in-set";
        case CheckWarningKind::VersionUnused:
            return "version-unused";
    }
    return "warning";
}

std::string_view KindName(CheckHintKind kind) {
    switch (kind) {
        case CheckHintKind::AnswerCoding:
            return "answer-coding";
        case CheckHintKind::AnswerType:
            return "answer-type";
        case CheckHintKind::Delimiter:
            return "delimiter";
    }
    return "hint";
}

namespace {

bool IsReadingError(CheckErrorKind kind) {
    return kind == CheckErrorKind::NonnumericField || kind == CheckErrorKind::DataAfterEnd ||
           kind == CheckErrorKind::DataAfterEndMark || kind == CheckErrorKind::NoRespondents;
}

CheckErrorKind ErrorKindOf(RespondentReadProblemKind kind) {
    switch (kind) {
        case RespondentReadProblemKind::NonnumericField:
            return CheckErrorKind::NonnumericField;
        case RespondentReadProblemKind::DataAfterEnd:
            return CheckErrorKind::DataAfterEnd;
        case RespondentReadProblemKind::DataAfterEndMark:
            return CheckErrorKind::DataAfterEndMark;
        case RespondentReadProblemKind::NoRespondents:
            break;
    }
    return CheckErrorKind::NoRespondents;
}

CheckErrorKind ErrorKindOf(RespondentFault fault) {
    return fault == RespondentFault::WrongAnswerCount ? CheckErrorKind::WrongAnswerCount
           : fault == RespondentFault::UnknownVersion ? CheckErrorKind::UnknownVersion
                                                      : CheckErrorKind::VersionWithoutItems;
}

std::u16string Number(std::int64_t n) {
    return FormatText(u"%d", {n});
}

// "1st", "2nd", ... for naming a version by its place in the design.
std::u16string Ordinal(std::int64_t n) {
    const std::int64_t lastTwo = n % 100;
    const std::int64_t last = n % 10;
    const char16_t* suffix = (lastTwo >= 11 && lastTwo <= 13) ? u"th"
                             : last == 1                      ? u"st"
                             : last == 2                      ? u"nd"
                             : last == 3                      ? u"rd"
                                                              : u"th";
    return Number(n) + suffix;
}

// Keeps the first `cap` problems of each kind and counts them all.
class Collector {
public:
    Collector(CheckReport& into, std::size_t capPerKind) : report(into), cap(std::max<std::size_t>(capPerKind, 1)) {}

    // The problem is made, message and all, only when it is kept: a file of thousands of problems costs a
    // count for each beyond the cap.
    template <class Make>
    void Error(CheckErrorKind kind, Make&& make) {
        if (Keep(report.errorTotals[kind], 1)) {
            report.errors.push_back(std::forward<Make>(make)());
        }
    }
    template <class Make>
    void Warning(std::vector<CheckWarning>& list, CheckWarningKind kind, Make&& make) {
        if (Keep(report.warningTotals[kind], 1)) {
            list.push_back(std::forward<Make>(make)());
        }
    }
    // Counts n warnings of a kind without keeping them, for kinds whose kept ones are chosen apart.
    void Count(CheckWarningKind kind, std::int64_t n) { Keep(report.warningTotals[kind], n); }
    std::size_t Cap() const noexcept { return cap; }

private:
    bool Keep(std::int64_t& total, std::int64_t n) {
        total += n;
        if (static_cast<std::size_t>(total) <= cap) {
            return true;
        }
        report.truncated = true;
        return false;
    }

    CheckReport& report;
    std::size_t cap;
};

// How the answers of the respondents that fit the design agree with each answer coding and answer type.
struct CodingEvidence {
    std::int64_t answersGiven = 0;   // non-zero answers of respondents that fit the design
    std::int64_t notPositions = 0;   // of them, not a position within the set
    std::int64_t notShownItems = 0;  // of them, not an item the set shows
    std::int64_t shownItemNotPosition = 0;
    std::int64_t positionNotShownItem = 0;
    std::int64_t knownVersion = 0;   // respondents whose version the design has
    std::int64_t fitChosenType = 0;  // of them, with the answer count of the chosen answer type
    std::int64_t fitOtherType = 0;   // of them, with the answer count of the other one
    std::int64_t failedLines = 0;    // lines that stop reading
    std::array<std::int64_t, kAllDelimiters.size()>
        splitBy{};  // of them, lines that another delimiter splits into respondent data
};

// Whether the delimiter would split the line into a respondent line: three fields or more, the first three
// beginning with a digit.
bool SplitsIntoRespondent(std::u16string_view line, Delimiter delimiter) {
    std::int32_t position = 0;
    for (int field = 0; field < 3; ++field) {
        std::u16string token = NextToken(line, DelimiterChars(delimiter), position);
        TrimSpace(token);
        if (token.empty() || !IsDigitChar(token[0])) {
            return false;
        }
    }
    return true;
}

std::u16string_view DelimiterWords(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Comma:
            return u"commas";
        case Delimiter::Semicolon:
            return u"semicolons";
        case Delimiter::Whitespace:
            break;
    }
    return u"spaces or tabs";
}

class StudyChecker {
public:
    StudyChecker(const ConversionRequest& req, const Design& studyDesign, CheckReport& into, std::size_t cap)
        : request(req),
          design(studyDesign),
          versions(studyDesign),
          report(into),
          collector(into, cap),
          used(static_cast<std::size_t>(studyDesign.GetVersionCount())) {}

    void Scan(UserInteraction& ui);
    void Finish();

private:
    void Problem(const RespondentScanner& scanner);
    void Respondent(std::int32_t line, const RespondentView& respondent);
    void Answers(std::int32_t line, const RespondentView& respondent, std::int32_t versionIndex);
    void DesignWarnings();
    void DuplicateWarnings();
    void Hints();

    const ConversionRequest& request;
    const Design& design;
    VersionLookup versions;
    CheckReport& report;
    Collector collector;
    std::vector<bool> used;                                   // per design position: a respondent answered it
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;  // respondent number, line
    std::vector<CheckWarning> lineWarnings;
    CodingEvidence evidence;
};

void StudyChecker::Scan(UserInteraction& ui) {
    const auto file = OpenRespondentFile(ui, request.respondentPath);
    RespondentScanner scanner(*file, DelimiterChars(request.delimiter));
    ProgressReporter progress(ui, ProgressStage::ReadingRespondents, RegularFileSize(request.respondentPath));
    for (;;) {
        const RespondentScanner::Step step = scanner.Next();
        if (step == RespondentScanner::Step::End) {
            break;
        }
        if (step == RespondentScanner::Step::Problem) {
            Problem(scanner);
        } else {
            Respondent(scanner.Line(), scanner.Respondent());
        }
        progress.Update(scanner.BytesTaken());
    }
    file->Close();
}

void StudyChecker::Problem(const RespondentScanner& scanner) {
    const RespondentReadProblem& problem = scanner.Problem();
    collector.Error(ErrorKindOf(problem.kind), [&] {
        return CheckError{ErrorKindOf(problem.kind), problem.line, problem.respondent, problem.message, {}, false};
    });
    const std::u16string_view text = scanner.ProblemLineText();
    if (problem.kind != RespondentReadProblemKind::DataAfterEndMark && !text.empty()) {
        ++evidence.failedLines;
        for (std::size_t d = 0; d < kAllDelimiters.size(); ++d) {
            if (kAllDelimiters[d] != request.delimiter && SplitsIntoRespondent(text, kAllDelimiters[d])) {
                ++evidence.splitBy[d];
            }
        }
    }
}

void StudyChecker::Respondent(std::int32_t line, const RespondentView& respondent) {
    RespondentSummary& summary = report.respondents;
    ++summary.respondents;
    ++summary.perVersion[respondent.versionNumber];
    const auto missing = std::count(respondent.answers.begin(), respondent.answers.end(), 0);
    summary.answersMissing += missing;
    summary.answersGiven += static_cast<std::int64_t>(respondent.answers.size()) - missing;
    seen.emplace_back(respondent.respondentNumber, line);

    const RespondentFit fit = FitRespondent(design, versions, respondent, request.answerType);
    if (fit.versionIndex >= 0) {
        used[static_cast<std::size_t>(fit.versionIndex)] = true;
        const std::int64_t sets = design.VersionAt(fit.versionIndex).GetNumSets();
        const auto found = static_cast<std::int64_t>(respondent.answers.size());
        const AnswerType other =
            request.answerType == AnswerType::BestOnly ? AnswerType::BestAndWorst : AnswerType::BestOnly;
        ++evidence.knownVersion;
        evidence.fitChosenType += found == sets * TasksPerSet(request.answerType) ? 1 : 0;
        evidence.fitOtherType += found == sets * TasksPerSet(other) ? 1 : 0;
    }
    if (fit.fault != RespondentFault::None) {
        collector.Error(ErrorKindOf(fit.fault), [&] {
            std::u16string detail;
            if (fit.fault == RespondentFault::UnknownVersion) {
                detail = FormatText(u"The design has no version %d.", {respondent.versionNumber});
            } else if (fit.fault == RespondentFault::VersionWithoutItems) {
                detail = FormatText(u"Version %d of the design has fewer than one item.", {respondent.versionNumber});
            }
            return CheckError{ErrorKindOf(fit.fault), line, respondent.respondentNumber, FaultMessage(fit, respondent),
                              std::move(detail),      false};
        });
    } else {
        Answers(line, respondent, fit.versionIndex);
    }
    if (missing == static_cast<std::int64_t>(respondent.answers.size())) {
        collector.Warning(lineWarnings, CheckWarningKind::AllMissing, [&] {
            return CheckWarning{
                CheckWarningKind::AllMissing,
                line,
                respondent.respondentNumber,
                respondent.versionNumber,
                std::nullopt,
                FormatText(u"Every answer of respondent %d is missing (0).", {respondent.respondentNumber})};
        });
    }
}

void StudyChecker::Answers(std::int32_t line, const RespondentView& respondent, std::int32_t versionIndex) {
    const DesignVersion& version = design.VersionAt(versionIndex);
    const int perSet = TasksPerSet(request.answerType);
    const bool itemNumbers = request.answerCoding == AnswerCoding::ItemNumbers;
    for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
        const DesignSet& set = version.GetSet(s);
        std::array<std::int32_t, 2> picked{};
        for (int k = 0; k < perSet; ++k) {
            const std::int32_t answer = respondent.answers[static_cast<std::size_t>(s * perSet + k)];
            if (answer == 0) {
                continue;
            }
            const bool isPosition = answer >= 1 && answer <= set.GetSize();
            const bool isShownItem = ChoicePosition(set, answer, AnswerCoding::ItemNumbers) > 0;
            ++evidence.answersGiven;
            evidence.notPositions += isPosition ? 0 : 1;
            evidence.notShownItems += isShownItem ? 0 : 1;
            evidence.shownItemNotPosition += isShownItem && !isPosition ? 1 : 0;
            evidence.positionNotShownItem += isPosition && !isShownItem ? 1 : 0;
            const std::u16string_view which = perSet == 1 ? std::u16string_view(u"The answer")
                                              : k == 0    ? std::u16string_view(u"The best answer")
                                                          : std::u16string_view(u"The worst answer");
            const auto warning = [&](CheckWarningKind kind, std::u16string message) {
                return CheckWarning{
                    kind, line, respondent.respondentNumber, respondent.versionNumber, s + 1, std::move(message)};
            };
            if (itemNumbers && !isShownItem) {
                collector.Warning(lineWarnings, CheckWarningKind::AnswerNotInSet, [&] {
                    return warning(CheckWarningKind::AnswerNotInSet,
                                   FormatText(u"%s names item %d, which set %d of version %d does not show; it is "
                                              u"coded as missing.",
                                              {which, answer, s + 1, respondent.versionNumber}));
                });
            } else if (!itemNumbers && !isPosition) {
                collector.Warning(lineWarnings, CheckWarningKind::PositionOutOfRange, [&] {
                    return warning(CheckWarningKind::PositionOutOfRange,
                                   FormatText(u"%s is %d, but set %d shows %d alternatives; it is written as it is.",
                                              {which, answer, s + 1, set.GetSize()}));
                });
            } else {
                picked[static_cast<std::size_t>(k)] = ChoicePosition(set, answer, request.answerCoding);
            }
        }
        if (perSet == 2 && picked[0] != 0 && picked[0] == picked[1]) {
            const std::int32_t item = set.ItemAt(picked[0] - 1);
            collector.Warning(lineWarnings, CheckWarningKind::BestEqualsWorst, [&] {
                return CheckWarning{CheckWarningKind::BestEqualsWorst,
                                    line,
                                    respondent.respondentNumber,
                                    respondent.versionNumber,
                                    s + 1,
                                    FormatText(u"Alternative %d (item %d) of set %d is picked both best and worst.",
                                               {picked[0], item, s + 1})};
            });
        }
    }
}

void StudyChecker::DesignWarnings() {
    std::vector<CheckWarning> warnings;
    // The items shown, from the sets themselves: a design may claim far more items than it has places for.
    std::vector<std::int32_t> shown;
    std::vector<std::int32_t> items;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            const DesignSet& set = version.GetSet(s);
            items.clear();
            for (std::int32_t j = 0; j < set.GetSize(); ++j) {
                items.push_back(set.ItemAt(j));
            }
            shown.insert(shown.end(), items.begin(), items.end());
            std::sort(items.begin(), items.end());
            for (auto twice = std::adjacent_find(items.begin(), items.end()); twice != items.end();
                 twice = std::adjacent_find(std::upper_bound(twice, items.end(), *twice), items.end())) {
                collector.Warning(warnings, CheckWarningKind::ItemRepeatedInSet, [&] {
                    return CheckWarning{CheckWarningKind::ItemRepeatedInSet,
                                        std::nullopt,
                                        std::nullopt,
                                        version.GetNumber(),
                                        s + 1,
                                        FormatText(u"Set %d of version %d shows item %d more than once.",
                                                   {s + 1, version.GetNumber(), *twice})};
                });
            }
        }
    }
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    const std::int64_t items1toN = std::max(report.design.items, 0);
    const auto shownInRange =
        std::count_if(shown.begin(), shown.end(), [&](std::int32_t item) { return item >= 1 && item <= items1toN; });
    const std::int64_t neverShown = items1toN - shownInRange;
    // Walk only as far as the kept ones go, then count the rest at once.
    std::int64_t listed = 0;
    auto next = std::lower_bound(shown.begin(), shown.end(), 1);
    for (std::int64_t item = 1; item <= items1toN && listed < static_cast<std::int64_t>(collector.Cap()); ++item) {
        if (next != shown.end() && *next == item) {
            ++next;
            continue;
        }
        ++listed;
        collector.Warning(warnings, CheckWarningKind::ItemNeverShown, [&] {
            return CheckWarning{CheckWarningKind::ItemNeverShown,
                                std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                FormatText(u"Item %d is not shown in any set of any version.", {item})};
        });
    }
    if (neverShown > listed) {
        collector.Count(CheckWarningKind::ItemNeverShown, neverShown - listed);
    }
    // Without a single respondent, the errors say why; every version unused would only bury them.
    for (std::int32_t v = 0; v < design.GetVersionCount() && report.respondents.respondents > 0; ++v) {
        if (used[static_cast<std::size_t>(v)]) {
            continue;
        }
        const std::int32_t number = design.VersionAt(v).GetNumber();
        collector.Warning(warnings, CheckWarningKind::VersionUnused, [&] {
            return CheckWarning{
                CheckWarningKind::VersionUnused,
                std::nullopt,
                std::nullopt,
                number,
                std::nullopt,
                versions.Find(number) == v
                    ? FormatText(u"No respondent answered version %d.", {number})
                    : FormatText(u"The %s version of the design is numbered %d again; respondents of version %d are "
                                 u"coded with the first one.",
                                 {Ordinal(v + 1), number, number})};
        });
    }
    warnings.insert(warnings.end(), std::make_move_iterator(lineWarnings.begin()),
                    std::make_move_iterator(lineWarnings.end()));
    report.warnings = std::move(warnings);
}

// A respondent number on more than one line: every line after the first is reported, naming the first. The
// lines are sorted once at the end, so that the check keeps no map from respondent to line.
void StudyChecker::DuplicateWarnings() {
    std::sort(seen.begin(), seen.end());
    // The earliest lines that repeat a number, at most the cap: a heap whose top is the latest kept.
    std::priority_queue<std::array<std::int32_t, 3>> kept;  // line, respondent, first line
    std::size_t runStart = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i].first != seen[runStart].first) {
            runStart = i;
            continue;
        }
        collector.Count(CheckWarningKind::DuplicateRespondent, 1);
        kept.push({seen[i].second, seen[i].first, seen[runStart].second});
        if (kept.size() > collector.Cap()) {
            kept.pop();
        }
    }
    std::vector<CheckWarning> duplicates(kept.size());
    for (std::size_t i = kept.size(); i-- > 0; kept.pop()) {
        const auto& [line, respondent, firstLine] = kept.top();
        duplicates[i] = {CheckWarningKind::DuplicateRespondent,
                         line,
                         respondent,
                         std::nullopt,
                         std::nullopt,
                         FormatText(u"Respondent %d was already given on line %d.", {respondent, firstLine})};
    }
    std::vector<CheckWarning> merged;
    merged.reserve(lineWarnings.size() + duplicates.size());
    std::merge(std::make_move_iterator(lineWarnings.begin()), std::make_move_iterator(lineWarnings.end()),
               std::make_move_iterator(duplicates.begin()), std::make_move_iterator(duplicates.end()),
               std::back_inserter(merged),
               [](const CheckWarning& a, const CheckWarning& b) { return *a.line < *b.line; });
    lineWarnings = std::move(merged);
    std::vector<std::pair<std::int32_t, std::int32_t>>().swap(seen);
}

void StudyChecker::Hints() {
    // Answer coding: a tenth or more of the answers given do not fit the chosen coding, and the other coding
    // leaves at most a quarter as many unfitting.
    const bool positions = request.answerCoding == AnswerCoding::Positions;
    const std::int64_t misfitChosen = positions ? evidence.notPositions : evidence.notShownItems;
    const std::int64_t misfitOther = positions ? evidence.notShownItems : evidence.notPositions;
    if (misfitChosen > 0 && misfitChosen * 10 >= evidence.answersGiven && misfitOther * 4 <= misfitChosen) {
        report.hints.push_back(
            {CheckHintKind::AnswerCoding,
             positions ? FormatText(u"%d of %d answers are not a position within their set, but %d of them name "
                                    u"an item that the set shows: the answers look like item numbers.  Read them "
                                    u"as item numbers (--item-numbers).",
                                    {misfitChosen, evidence.answersGiven, evidence.shownItemNotPosition})
                       : FormatText(u"%d of %d answers name an item that their set does not show, but %d of them "
                                    u"are a position within the set: the answers look like positions.  Read them "
                                    u"as positions (leave out --item-numbers).",
                                    {misfitChosen, evidence.answersGiven, evidence.positionNotShownItem})});
    }
    // Answer type: more respondents have the other type's number of answers than the chosen one's, and they
    // are at least half of the respondents whose version the design has.
    if (evidence.fitOtherType > evidence.fitChosenType && evidence.fitOtherType * 2 >= evidence.knownVersion) {
        const bool bestOnly = request.answerType == AnswerType::BestOnly;
        report.hints.push_back(
            {CheckHintKind::AnswerType,
             bestOnly ? FormatText(u"%d of %d respondents give two answers per set: the study looks like best and "
                                   u"worst answers.  Leave out --best-only.",
                                   {evidence.fitOtherType, evidence.knownVersion})
                      : FormatText(u"%d of %d respondents give one answer per set: the study looks like best "
                                   u"answers only.  Use --best-only.",
                                   {evidence.fitOtherType, evidence.knownVersion})});
    }
    // Delimiter: another delimiter splits at least half of the lines that stop reading into respondent data.
    const auto best = std::max_element(evidence.splitBy.begin(), evidence.splitBy.end());
    if (*best > 0 && *best * 2 >= evidence.failedLines) {
        const Delimiter delimiter = kAllDelimiters[static_cast<std::size_t>(best - evidence.splitBy.begin())];
        report.hints.push_back(
            {CheckHintKind::Delimiter,
             FormatText(u"%d of %d lines that could not be read are respondent data separated by %s: the file "
                        u"looks %s-separated.  Use --delimiter %s.",
                        {*best, evidence.failedLines, DelimiterWords(delimiter), DelimiterName(delimiter),
                         DelimiterName(delimiter)})});
    }
}

void StudyChecker::Finish() {
    DuplicateWarnings();
    DesignWarnings();
    Hints();
    // A conversion reads the whole file before it checks a respondent against the design: it stops at the
    // first reading error, or else at the first respondent that does not fit.
    auto stop = std::find_if(report.errors.begin(), report.errors.end(),
                             [](const CheckError& error) { return IsReadingError(error.kind); });
    if (stop == report.errors.end()) {
        stop = report.errors.begin();
    }
    if (stop != report.errors.end()) {
        stop->stopsConversion = true;
    }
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

}  // namespace

std::optional<CheckReport> CheckStudy(UserInteraction& ui, const ConversionRequest& request, std::size_t capPerKind) {
    return RunJob(ui, [&] {
        const LoadedDesign loaded = LoadDesign(ui, request.designPath);
        CheckReport report;
        report.design = Summarize(loaded.design, loaded.formatVersion);
        StudyChecker checker(request, loaded.design, report, capPerKind);
        RunReader(ui, ReaderKind::Other, [&] { checker.Scan(ui); });
        checker.Finish();
        return report;
    });
}

}  // namespace tallyforge
