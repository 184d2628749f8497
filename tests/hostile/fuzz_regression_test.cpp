// Replays, through the fuzzers' own checks, every input with which a fuzzer once found a problem
// (tests/data/fuzz/<target>/) and the fuzzers' seed corpus (fuzz/corpus/<target>/), so that each finding
// stays fixed in the ordinary test run, also where no fuzzer can be built.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/fuzz_checks.h"
#include "testing/temp_dir.h"

namespace tallyforge::fuzz {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

using Check = std::function<Finding(std::string_view, const TempDir&)>;

// Gathers a target's inputs from both folders, leaving out the .md files.
std::vector<fs::path> InputsOf(const std::string& target) {
    const fs::path data(TALLYFORGE_TEST_DATA);
    std::vector<fs::path> inputs;
    // The test data lies two levels below the source root (tests/data), so going up twice leads to
    // the folder that holds fuzz/corpus.
    for (const fs::path& folder :
         {data / "fuzz" / target, data.parent_path().parent_path() / "fuzz" / "corpus" / target}) {
        // With an error code the iterator of an absent folder is simply empty instead of throwing,
        // so a target may have inputs in just one of the two places.
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(folder, missing)) {
            if (entry.is_regular_file() && entry.path().extension() != ".md") {
                inputs.push_back(entry.path());
            }
        }
    }
    // Directory order is unspecified; sorting makes each run replay the inputs in the same order.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string Contents(const fs::path& path) {
    // Binary mode keeps line ends and other bytes exactly as the fuzzer stored them.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReplayAll(const std::string& target, const Check& check) {
    const std::vector<fs::path> inputs = InputsOf(target);
    // Since absent folders are passed over silently, a misspelt target would otherwise pass
    // without checking anything.
    ASSERT_FALSE(inputs.empty()) << "no inputs for " << target;
    const TempDir dir;
    for (const fs::path& input : inputs) {
        // An empty finding means that the check passed. EXPECT lets the remaining inputs run after
        // a failure, and the file name tells which input caused it.
        EXPECT_EQ(check(Contents(input), dir), "") << input.filename();
    }
}

TEST(FuzzRegression, RespondentReaderInputsPassTheChecks) {
    ReplayAll("respondent_reader", CheckRespondentReader);
}

TEST(FuzzRegression, DesignLoaderInputsPassTheChecks) {
    ReplayAll("design_loader", CheckDesignLoader);
}

TEST(FuzzRegression, TextOperationInputsPassTheChecks) {
    // CheckTextOps needs no folder, so the lambda drops that argument to fit Check.
    ReplayAll("text_ops", [](std::string_view input, const TempDir&) { return CheckTextOps(input); });
}

TEST(FuzzRegression, ConversionInputsPassTheChecks) {
    ReplayAll("conversion", CheckConversion);
}

TEST(FuzzRegression, StudyCheckAgreesWithTheConversionOnItsInputs) {
    // The conversion inputs serve a second time here, now through the study check.
    ReplayAll("conversion", CheckStudyCheck);
    ReplayAll("study_check", CheckStudyCheck);
}

TEST(FuzzRegression, DesignOptionInputsPassTheChecks) {
    ReplayAll("design_options", CheckDesignOptions);
}

TEST(FuzzRegression, ScoresAndExportInputsPassTheChecks) {
    ReplayAll("scores", CheckScoresAndExport);
}

TEST(FuzzRegression, HierarchicalBayesInputsPassTheChecks) {
    ReplayAll("hb", CheckHb);
}

}  // namespace
}  // namespace tallyforge::fuzz
