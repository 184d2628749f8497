// The hierarchical Bayes sampler's check, against a conversion of the same files, with short chains.

#include "fuzz/fuzz_checks.h"

#include <cmath>
#include <optional>
#include <string>

#include "analysis/hb_report.h"
#include "analysis/hierarchical_bayes.h"
#include "base/failure.h"
#include "convert/conversion_job.h"
#include "fuzz/check_support.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::fuzz {

namespace {

using testing::RecordingUi;
using testing::TempDir;

// Studies with more items or respondents than this teach nothing more and slow the fuzzer down.
constexpr std::int32_t kLargestSampledItems = 40;
constexpr std::int32_t kLargestSampledRespondents = 200;

// Checks one sampling result and returns the first breach found, or an empty finding. The count to
// expect comes from CheckHb, which notes it from the study before sampling, so a respondent
// dropped by the sampler shows up here.
Finding CheckHbShape(const HbResult& result, std::int32_t respondents) {
    if (result.respondents.size() != static_cast<std::size_t>(respondents)) {
        return "a respondent left out of the individual utilities";
    }
    for (const HbRespondent& respondent : result.respondents) {
        double sum = 0;
        double scale = 0;
        if (respondent.utilities.size() != static_cast<std::size_t>(result.items)) {
            return "a respondent without a utility for every item";
        }
        for (std::size_t k = 0; k < respondent.utilities.size(); ++k) {
            if (!std::isfinite(respondent.utilities[k]) || !std::isfinite(respondent.probabilityScale[k])) {
                return "an individual utility that is not a finite number";
            }
            sum += respondent.utilities[k];
            scale += respondent.probabilityScale[k];
        }
        // The limit on the sum grows with the size of the first utility and the number of items,
        // since rounding errors do: with 10 items and a first utility of 4 the sum may stray by
        // 1e-6 * 5 * 10 = 0.00005. The scale has a known total, so its limit is fixed.
        if (std::abs(sum) > 1e-6 * (1 + std::abs(respondent.utilities.front())) * result.items ||
            std::abs(scale - 100) > 1e-6) {
            return "utilities that are not zero-centred, or a scale that does not sum to 100";
        }
        // An RLH has to be there exactly when the respondent has tasks. The range test is written
        // as a negated "inside", so that a NaN, which fails every comparison, counts as a finding
        // too.
        if (respondent.rlh.has_value() != (respondent.tasks > 0) ||
            (respondent.rlh && !(*respondent.rlh > 0 && *respondent.rlh <= 1))) {
            return "an RLH outside (0, 1], or one for a respondent without a choice";
        }
    }
    if (!(result.acceptanceRate >= 0 && result.acceptanceRate <= 1)) {
        return "an acceptance rate outside [0, 1]";
    }
    // These are default settings, not the short chain's: they only feed the reports, whose figures
    // are not compared with anything here.
    HbSettings settings;
    const std::string json = HbJson(result, settings, {});
    if (json.empty() || json.front() != '{' || json.substr(json.size() - 2) != "}\n") {
        return "the JSON report is not one object";
    }
    // The text and CSV results are dropped; the calls are there so that a crash or an exception in
    // them comes to light.
    HbText(result, settings, {});
    HbCsv(result, {});
    return {};
}

}  // namespace

// Runs the conversion and the sampler on the same two files with the same scripted confirmation,
// then compares whether each accepted the study. Only when sampling gave a result is its shape
// checked.
Finding CheckHb(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    const FuzzedStudy fuzzed = WriteFuzzedStudy(input, dir);
    ConversionRequest request = fuzzed.request;
    {
        const ConversionPlan plan = ReadInputsAhead(request.designPath, request.respondentPath,
                                                    DelimiterChars(request.delimiter), fuzzed.confirmControl);
        if (plan.list && plan.list->GetCount() > kLargestSampledRespondents) {
            return {};
        }
        // A design that could not be read skips this loop and the input goes on, because a refusal
        // by both sides is also worth comparing.
        for (std::int32_t v = 0; plan.design && v < plan.design->GetVersionCount(); ++v) {
            if (plan.design->VersionAt(v).GetNumItems() > kLargestSampledItems) {
                return {};
            }
        }
    }
    request.outputPath = dir.File("task.vek");
    RecordingUi conversionUi;
    ScriptConfirmation(conversionUi, fuzzed.confirmControl);
    const std::optional<ConversionSummary> conversion = BuildTaskFile(conversionUi, request);

    RecordingUi ui;
    ScriptConfirmation(ui, fuzzed.confirmControl);
    HbSettings settings;
    settings.burnIn = 20;
    settings.iterations = 10;
    settings.threads = 2;
    // Set inside the job once the study is read and checked, before sampling starts. It therefore
    // tells an accepted study from a refused one even when sampling itself gives no result.
    std::optional<std::int32_t> respondents;
    std::optional<HbResult> result;
    try {
        result = RunJob(ui, [&] {
            const Study study = ReadAndCheckStudy(ui, request);
            respondents = study.respondents.GetCount();
            return SampleHierarchicalBayes(study, request.answerType, request.answerCoding, settings);
        });
    } catch (const std::exception& error) {
        return std::string("the sampler let an exception through: ") + error.what();
    }
    if (respondents.has_value() != conversion.has_value()) {
        return "the sampler and the conversion disagree about the study";
    }
    if (result) {
        return CheckHbShape(*result, *respondents);
    }
    return {};
}

}  // namespace tallyforge::fuzz
