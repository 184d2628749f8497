// The scores' and the long export's check, against a conversion of the same files.

#include "fuzz/fuzz_checks.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "analysis/long_export.h"
#include "analysis/scores_html.h"
#include "analysis/scores_report.h"
#include "base/encoding.h"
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

// Every number of the scores is finite, the probability scale sums to 100, and the counts add up.
Finding CheckScoresShape(const BestWorstScores& scores, std::int64_t tasks) {
    // The sum is judged only if some item has a scale value; without the flag, scores that have no
    // scale at all would fail with a sum of 0.
    double scaleSum = 0;
    bool anyScale = false;
    for (const ItemScore& item : scores.items) {
        // A missing value is allowed here; only a value that is present has to be finite.
        for (const std::optional<double>& value :
             {item.standardized, item.estimate, item.standardError, item.zeroCentred, item.probabilityScale}) {
            if (value && !std::isfinite(*value)) {
                return "a score that is not a finite number";
            }
        }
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
    if (anyScale && std::abs(scaleSum - 100) > 1e-6) {
        return "the probability scale does not sum to 100";
    }
    // A fit that did not converge may still come with counts, but no item may carry an estimate
    // from it.
    if (!scores.model.converged) {
        for (const ItemScore& item : scores.items) {
            if (item.estimate) {
                return "an estimate from a fit that did not converge";
            }
        }
    }
    // Each task is either in the model or without a choice. If the conversion wrote 12 tasks and 2
    // of them have no choice, the model must hold 10 and the study must still report 12.
    if (scores.model.tasks + scores.study.tasksWithoutChoice != tasks || scores.study.tasks != tasks) {
        return "the scores do not count the task file's tasks";
    }
    const std::string json = ScoresJson(scores);
    if (json.empty() || json.front() != '{' || json.substr(json.size() - 2) != "}\n") {
        return "the JSON report is not one object";
    }
    // Rendered only to see that the writers cope with these scores; their output is not looked at.
    ScoresText(scores);
    ScoresCsv(scores);
    ScoresHtml(scores, ReportContext{});
    return {};
}

// Counts per item worked out here from the files read ahead, apart from the core's tally: a set counts once
// for every item it shows when one of its answers picks an alternative, a position answer picks its position,
// an item-number answer the last position that shows it, and an item outside 1..N has no row.
struct ExpectedCounts {
    struct Item {
        std::int64_t shown = 0, best = 0, worst = 0;
    };
    // Keyed by item number and filled on first use, so an item that was never shown in an answered
    // set has no entry. Picks of items outside 1..N go to the two counters below instead.
    std::map<std::int32_t, Item> items;
    std::int64_t bestLeftOut = 0;
    std::int64_t worstLeftOut = 0;
};

// Gives nothing when either file was not read, a respondent names a version the design lacks, or
// the number of answers does not fit the version. The caller then leaves out the comparison of
// counts.
std::optional<ExpectedCounts> ExpectCounts(const ConversionPlan& plan, bool bestAndWorst, AnswerCoding coding) {
    if (!plan.design || !plan.list) {
        return std::nullopt;
    }
    // N is the largest item count over all versions, not that of the respondent's own version:
    // with versions of 6 and 8 items, item 7 is in range for both.
    std::int32_t itemCount = 0;
    for (std::int32_t v = 0; v < plan.design->GetVersionCount(); ++v) {
        itemCount = std::max(itemCount, plan.design->VersionAt(v).GetNumItems());
    }
    ExpectedCounts expected;
    for (std::int32_t r = 0; r < plan.list->GetCount(); ++r) {
        const RespondentView respondent = plan.list->At(r);
        std::int32_t v = 0;
        // Finds the first version with the respondent's number; v ends at the version count when
        // there is none.
        while (v < plan.design->GetVersionCount() &&
               plan.design->VersionAt(v).GetNumber() != respondent.versionNumber) {
            ++v;
        }
        if (v == plan.design->GetVersionCount()) {
            return std::nullopt;
        }
        const DesignVersion& version = plan.design->VersionAt(v);
        const int perSet = bestAndWorst ? 2 : 1;
        // A version of 12 sets needs 24 answers for best and worst, 12 for best only. The index
        // below relies on this: answers lie set by set, best before worst, so the worst answer of
        // the set with s = 3 is at 3 * 2 + 1 = 7.
        if (respondent.answers.size() !=
            static_cast<std::size_t>(version.GetNumSets()) * static_cast<std::size_t>(perSet)) {
            return std::nullopt;
        }
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            const DesignSet& set = version.GetSet(s);
            const std::int32_t k = version.GetItemsPerSet();
            bool answered = false;
            for (int t = 0; t < perSet; ++t) {
                const std::int32_t answer =
                    respondent.answers[static_cast<std::size_t>(s) * static_cast<std::size_t>(perSet) +
                                       static_cast<std::size_t>(t)];
                std::int32_t position = 0;  // from 1
                if (coding == AnswerCoding::Positions) {
                    // A position outside 1..k becomes 0, which means no pick.
                    position = answer >= 1 && answer <= k ? answer : 0;
                } else {
                    // As the task file codes it: a missing answer 0 picks a design cell of 0 where a set shows one.
                    for (std::int32_t j = 0; j < k; ++j) {
                        // The loop runs on after a match so that the last one wins: in a set
                        // showing 4, 7, 4 the answer 4 first gives position 1 and then 3.
                        position = set.ItemAt(j) == answer ? j + 1 : position;
                    }
                }
                // An answer that picks nothing is passed over, but the set's other answer can
                // still make the set count as answered.
                if (position == 0) {
                    continue;
                }
                // Set before the range test: a pick of an item outside 1..N still makes the set an
                // answered one, so its in-range items count as shown.
                answered = true;
                const std::int32_t item = set.ItemAt(position - 1);
                const bool inRange = item >= 1 && item <= itemCount;
                if (t == 0) {
                    // Only the chosen side of the conditional is evaluated, so an item out of
                    // range never creates a map entry.
                    ++(inRange ? expected.items[item].best : expected.bestLeftOut);
                } else {
                    ++(inRange ? expected.items[item].worst : expected.worstLeftOut);
                }
            }
            if (answered) {
                // An item repeated within a set counts as shown once: 4, 7, 4 adds one to item 4
                // and one to item 7.
                std::vector<std::int32_t> distinct;
                for (std::int32_t j = 0; j < k; ++j) {
                    if (set.ItemAt(j) >= 1 && set.ItemAt(j) <= itemCount &&
                        std::find(distinct.begin(), distinct.end(), set.ItemAt(j)) == distinct.end()) {
                        distinct.push_back(set.ItemAt(j));
                    }
                }
                for (const std::int32_t item : distinct) {
                    ++expected.items[item].shown;
                }
            }
        }
    }
    return expected;
}

// Compares the scores with the separate tally: first the answers left out, then each row, and last
// whether an item has no row at all.
Finding CheckCounts(const BestWorstScores& scores, const ExpectedCounts& expected) {
    if (scores.study.bestLeftOut != expected.bestLeftOut || scores.study.worstLeftOut != expected.worstLeftOut) {
        return "the scores do not count the answers left out of the rows";
    }
    std::size_t shownRows = 0;
    for (std::size_t i = 0; i < scores.items.size(); ++i) {
        const ItemScore& row = scores.items[i];
        // Strictly rising item numbers also rule out duplicates, which the comparison of row
        // numbers at the end depends on.
        if (i > 0 && row.item <= scores.items[i - 1].item) {
            return "the rows are not in item order, each item once";
        }
        // A row for an item without an entry in the tally is allowed, but all its counts must be
        // 0.
        const auto at = expected.items.find(row.item);
        const ExpectedCounts::Item want = at == expected.items.end() ? ExpectedCounts::Item{} : at->second;
        // The rows hold their counts as double and are compared as double, so a fractional count
        // is a finding; the conversion to a whole number serves the message only.
        const auto whole = [](double count) { return static_cast<std::int64_t>(count); };
        if (row.shown != static_cast<double>(want.shown) || row.best != static_cast<double>(want.best) ||
            row.worst != static_cast<double>(want.worst)) {
            return "item " + std::to_string(row.item) + " counted " + std::to_string(whole(row.shown)) + "/" +
                   std::to_string(whole(row.best)) + "/" + std::to_string(whole(row.worst)) + ", expected " +
                   std::to_string(want.shown) + "/" + std::to_string(want.best) + "/" + std::to_string(want.worst);
        }
        shownRows += row.shown > 0 ? 1 : 0;
    }
    std::size_t shownItems = 0;
    for (const auto& [item, counts] : expected.items) {
        shownItems += counts.shown > 0 ? 1 : 0;
    }
    // Each row has already matched the tally and no item comes twice, so equal numbers of shown
    // rows and shown items mean that none is missing.
    return shownRows == shownItems ? Finding() : "an item shown in an answered set has no row";
}

constexpr std::int32_t kLargestScoredItems = 1 << 16;

// Lines of the export: a header, then per row its fields, as many as the header's, the first the case: the
// rows of one task share it, and the tasks count 1, 2, 3 ... up to the tasks written.
Finding CheckExportText(const std::string& bytes, std::int64_t rows, std::int64_t tasks) {
    // One pass over the bytes, with the state of the current line in fieldsNow and caseNow and
    // that of the line before in lastCase. Each line feed judges the line it ends and then resets
    // the state.
    std::size_t fields = 0;
    std::size_t fieldsNow = 1;
    std::int64_t lines = 0;
    std::int64_t caseNow = 0;
    std::int64_t lastCase = 0;
    for (const char c : bytes) {
        if (c == ',') {
            ++fieldsNow;
        } else if (c == '\n') {
            if (lines == 0) {
                fields = fieldsNow;
            } else if (fieldsNow != fields) {
                // The case may stay or rise by 1. The header leaves lastCase at 0, so the first
                // row must have case 1; 1, 1, 2 passes, 1, 3 does not. An empty first field leaves
                // caseNow at 0 and is caught by the lower bound.
                return "an export row with another number of fields than the header";
            } else if (caseNow < 1 || (caseNow != lastCase && caseNow != lastCase + 1)) {
                return "an export row whose case is " + std::to_string(caseNow) + " after " + std::to_string(lastCase);
            }
            lastCase = caseNow;
            caseNow = 0;
            ++lines;
            fieldsNow = 1;
        } else if (lines > 0 && fieldsNow == 1) {
            // Testing caseNow before the next digit is added keeps the number bounded: it can
            // reach at most rows * 10 + 9. With 30 rows, 99 is still read and then refused at the
            // line's end, while a third digit is refused at once.
            if (c < '0' || c > '9' || caseNow > rows) {
                return "an export row whose case is not a number of the rows written";
            }
            caseNow = caseNow * 10 + (c - '0');
        } else if (lines > 0 && !(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
            // Applies to the rows' fields after the first; the header may hold other bytes.
            return "an export row with a byte that is not a digit, minus sign, letter or comma";
        }
    }
    // Only line feeds count lines, so a last row cut off before its end shows up as a missing
    // line. 30 rows need 31 lines with the header.
    if (lines != rows + 1) {
        return "the export has " + std::to_string(lines) + " lines, expected " + std::to_string(rows + 1);
    }
    // Since cases start at 1 and never skip a number, ending at the number of tasks means that
    // each task has at least one row.
    if (lastCase != tasks) {
        return "the export's last case is " + std::to_string(lastCase) + ", expected " + std::to_string(tasks);
    }
    return {};
}

}  // namespace

// Works in three stages on one pair of files: a conversion as the reference, the scores compared
// with it and with a separate tally, then the export at the output path the input asks for. The
// first finding ends the check.
Finding CheckScoresAndExport(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    const FuzzedStudy study = WriteFuzzedStudy(input, dir);
    ConversionRequest request = study.request;
    std::optional<ExpectedCounts> counts;
    {
        const ConversionPlan plan = ReadInputsAhead(request.designPath, request.respondentPath,
                                                    DelimiterChars(request.delimiter), study.confirmControl);
        const std::optional<ExpectedTaskFile> expected = ExpectTaskFile(plan, study.bestAndWorst);
        if (expected && expected->huge) {
            return {};  // a legitimate but huge export: nothing to learn from writing it
        }
        for (std::int32_t v = 0; plan.design && v < plan.design->GetVersionCount(); ++v) {
            if (plan.design->VersionAt(v).GetNumItems() > kLargestScoredItems) {
                return {};  // a legitimate but huge export header
            }
        }
        // Worked out while the files read ahead are still held; the plan is released at the end of
        // this block, before the conversion and the scores read the files themselves.
        counts = ExpectCounts(plan, study.bestAndWorst, request.answerCoding);
    }

    // The conversion of the same files is the reference: the scores must refuse exactly what it refuses.
    request.outputPath = dir.File("task.vek");
    RecordingUi conversionUi;
    ScriptConfirmation(conversionUi, study.confirmControl);
    const std::optional<ConversionSummary> conversion = BuildTaskFile(conversionUi, request);

    // Counted once after the conversion and used twice: the scores and later the export must both
    // bring the number of open descriptors back to this.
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
    // The messages are compared as whole lists, so their number and order count as well as their
    // wording.
    if (scores.has_value() != conversion.has_value() || ui.messages != conversionUi.messages) {
        return "the scores and the conversion disagree about the study";
    }
    // The comparison above has shown that both sides agree, so the conversion's summary can be
    // read whenever there are scores.
    if (scores) {
        if (Finding finding = CheckScoresShape(*scores, conversion->tasksWritten); !finding.empty()) {
            return finding;
        }
        if (counts) {
            if (Finding finding = CheckCounts(*scores, *counts); !finding.empty()) {
                return finding;
            }
        }
    }

    // The directory can be used for one input after another, so an export from an earlier run is
    // removed first; otherwise its bytes could be taken for this run's result.
    request.outputPath = dir.File("long.csv");
    ::unlink(ToUtf8(request.outputPath).c_str());
    // The lowest bit of the control byte picks which input file is the target: 1 the design, 0 the
    // respondents. In the other case the respondent file stands where a folder is needed. The
    // remaining output cases keep long.csv.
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
    // Checked before the outcome is looked at, so it holds for refused and successful exports
    // alike, above all when the output path is an input file.
    if (testing::ReadBytes(request.designPath) != study.designBytes ||
        testing::ReadBytes(request.respondentPath) != study.respondentBytes) {
        return "the export changed an input file";
    }
    // The study itself is refused here whatever the output path, so it is enough that no export
    // came back.
    if (!conversion) {
        return exported ? "the export wrote a study that the conversion refuses" : Finding();
    }
    if (study.outputCase == OutputCase::SameAsInput || study.outputCase == OutputCase::UnderAFile) {
        const std::u16string_view want =
            study.outputCase == OutputCase::SameAsInput ? messages::kResultIsAnInput : messages::kResultNotCreated;
        return !exported && exportUi.messages == std::vector<std::u16string>{std::u16string(want)}
                   ? Finding()
                   : "the export did not refuse its output path with the right message";
    }
    if (!exported || !exportUi.messages.empty()) {
        return "the export failed on a study that the conversion writes";
    }
    // Every task written is either exported or counted as left out: with 12 written and 2 left
    // out, the export must report 10, which is also the last case expected in the text.
    if (exported->tasks + exported->tasksLeftOut != conversion->tasksWritten) {
        return "the export does not account for every task of the task file";
    }
    return CheckExportText(testing::ReadBytes(request.outputPath), exported->rows, exported->tasks);
}

}  // namespace tallyforge::fuzz
