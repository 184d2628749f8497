// Individual utilities by hierarchical Bayes on a simulated study whose true utilities are known
// (tests/data/hb, written by simulate.py there), against the truth and against bayesm's rhierMnlRwMixture
// run on the same study with the same priors (reference_bayesm.R there; how it was run is in its README).

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/hb_report.h"
#include "analysis/hierarchical_bayes.h"
#include "base/errors.h"
#include "base/failure.h"
#include "convert/conversion_job.h"
#include "convert/study.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::DataFile;
using testing::ReadBytes;
using testing::RecordingUi;
using testing::TempDir;

constexpr std::size_t kItems = 8;

Study ReadStudy(const std::u16string& design, const std::u16string& respondents, bool bestOnly = false) {
    RecordingUi ui;
    ConversionRequest request;
    request.designPath = design;
    request.respondentPath = respondents;
    if (bestOnly) {
        request.answerType = AnswerType::BestOnly;
    }
    return ReadAndCheckStudy(ui, request);
}

// Rows of numbers of a CSV file with a header, the first column dropped.
std::vector<std::vector<double>> CsvRows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<double> row;
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, ',');
        while (std::getline(fields, field, ',')) {
            row.push_back(std::stod(field));
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<double> ZeroCentred(std::vector<double> u) {
    double mean = 0;
    for (const double x : u) {
        mean += x / static_cast<double>(u.size());
    }
    for (double& x : u) {
        x -= mean;
    }
    return u;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0;
    double mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / static_cast<double>(a.size());
        mb += b[i] / static_cast<double>(b.size());
    }
    double ab = 0;
    double aa = 0;
    double bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

HbSettings Short(int threads = 2) {
    HbSettings settings;
    settings.burnIn = 3000;
    settings.iterations = 3000;
    settings.threads = threads;
    return settings;
}

class SimulatedStudy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        study = new Study(ReadStudy(DataFile("hb/design.csv"), DataFile("hb/respondents.csv")));
        result =
            new HbResult(SampleHierarchicalBayes(*study, AnswerType::BestAndWorst, AnswerCoding::Positions, Short()));
    }
    static void TearDownTestSuite() {
        delete result;
        delete study;
    }
    static Study* study;
    static HbResult* result;
};

Study* SimulatedStudy::study = nullptr;
HbResult* SimulatedStudy::result = nullptr;

// bayesm's figures from reference_bayesm.R (40,000 iterations, the second half kept, every 10th draw): the
// zero-centred posterior mean of the population mean, with its Monte Carlo error by batch means, and of each
// free item's population variance.
constexpr double kBayesmMean[kItems] = {1.0458, 0.5574, 0.1061, -0.1927, -0.6671, -1.1104, 0.4089, -0.1481};
constexpr double kBayesmMeanError[kItems] = {0.0029, 0.0024, 0.0033, 0.0033, 0.0021, 0.0026, 0.0021, 0.0044};
constexpr double kBayesmVariance[kItems - 1] = {1.1137, 0.7658, 1.6181, 0.4360, 0.8784, 0.5762, 0.9801};

TEST_F(SimulatedStudy, RecoversTheTrueUtilities) {
    const std::vector<std::vector<double>> truth = CsvRows(ReadBytes(DataFile("hb/truth.csv")));
    ASSERT_EQ(truth.size(), result->respondents.size());
    double sum = 0;
    std::vector<double> trueMean(kItems, 0.0);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const std::vector<double> u = ZeroCentred(truth[i]);
        sum += Correlation(u, result->respondents[i].utilities);
        for (std::size_t k = 0; k < kItems; ++k) {
            trueMean[k] += u[k] / static_cast<double>(truth.size());
        }
    }
    // 24 tasks per respondent tell each one's order of items well but not exactly: the sampler reaches 0.86,
    // and a worst task taken with the sign of a best one falls below 0.3.
    EXPECT_GT(sum / static_cast<double>(truth.size()), 0.8);
    // The posterior of the population mean is about 0.07 wide per item around the respondents' mean.
    for (std::size_t k = 0; k < kItems; ++k) {
        EXPECT_NEAR(result->populationMean[k], trueMean[k], 0.2) << "item " << k + 1;
    }
}

TEST_F(SimulatedStudy, AgreesWithBayesm) {
    const std::vector<std::vector<double>> bayesm = CsvRows(ReadBytes(DataFile("hb/bayesm_means.csv")));
    ASSERT_EQ(bayesm.size(), result->respondents.size());
    std::vector<double> theirs;
    std::vector<double> ours;
    for (std::size_t i = 0; i < bayesm.size(); ++i) {
        ASSERT_EQ(bayesm[i].size(), kItems);
        theirs.insert(theirs.end(), bayesm[i].begin(), bayesm[i].end());
        ours.insert(ours.end(), result->respondents[i].utilities.begin(), result->respondents[i].utilities.end());
    }
    EXPECT_GE(Correlation(theirs, ours), 0.97);
    // Our shorter chain's Monte Carlo error is about three times bayesm's; both together stay below 0.05.
    for (std::size_t k = 0; k < kItems; ++k) {
        EXPECT_NEAR(result->populationMean[k], kBayesmMean[k], 0.05 + 4 * kBayesmMeanError[k]) << "item " << k + 1;
    }
    // The variances' Monte Carlo error is about 0.01 for bayesm and 0.04 for ours; a wrong inverse Wishart
    // scale moves them by far more than 15 %.
    for (std::size_t k = 0; k + 1 < kItems; ++k) {
        EXPECT_NEAR(result->populationCovariance[k * (kItems - 1) + k], kBayesmVariance[k], 0.15 * kBayesmVariance[k])
            << "item " << k + 1;
    }
}

TEST_F(SimulatedStudy, Diagnostics) {
    EXPECT_NEAR(result->acceptanceRate, 0.3, 0.05);
    ASSERT_TRUE(result->largestRhat.has_value());
    EXPECT_LT(*result->largestRhat, kHbRhatLimit);
    EXPECT_FALSE(result->convergenceDoubtful);
    EXPECT_EQ(result->respondentsWithoutChoice, 0);
    // Chance is 1/4; 24 tasks that fit each respondent lift the mean RLH well above it.
    EXPECT_GT(result->meanRlh, 0.33);
    EXPECT_EQ(result->respondents.front().number, 101);
    EXPECT_EQ(result->respondents.front().version, 6);
    for (const HbRespondent& respondent : result->respondents) {
        double scale = 0;
        double sum = 0;
        for (std::size_t k = 0; k < kItems; ++k) {
            scale += respondent.probabilityScale[k];
            sum += respondent.utilities[k];
        }
        ASSERT_NEAR(scale, 100, 1e-9);
        ASSERT_NEAR(sum, 0, 1e-9);
    }
}

TEST(HierarchicalBayes, TheSameForEveryNumberOfThreads) {
    const Study study = ReadStudy(DataFile("hb/design.csv"), DataFile("hb/respondents.csv"));
    HbSettings settings = Short(1);
    settings.burnIn = 200;
    settings.iterations = 100;
    settings.seed = 77;
    settings.respondentsPerThread = 1;  // this small study on as many threads as asked
    std::vector<std::string> outputs;
    for (const int threads : {1, 2, 8}) {
        settings.threads = threads;
        const HbResult result =
            SampleHierarchicalBayes(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings);
        outputs.push_back(HbJson(result, settings, {}));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0], outputs[2]);
    settings.seed = 78;
    EXPECT_NE(HbJson(SampleHierarchicalBayes(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings),
                     settings, {}),
              outputs[0]);
}

// Asked to stop, the sampler stops before the next iteration on any number of threads, ending its threads;
// a question that is never answered yes changes nothing.
TEST(HierarchicalBayes, StopsBetweenIterationsWhenCancelled) {
    const Study study = ReadStudy(DataFile("hb/design.csv"), DataFile("hb/respondents.csv"));
    HbSettings settings = Short(1);
    settings.burnIn = 50;
    settings.iterations = 50;
    settings.respondentsPerThread = 1;
    const std::string uncancelled = HbJson(
        SampleHierarchicalBayes(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings), settings, {});
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        settings.threads = threads;
        int asked = 0;
        std::int64_t lastIteration = 0;
        settings.progressEvery = 1;
        settings.progress = [&](const HbProgress& progress) { lastIteration = progress.iteration; };
        settings.cancelRequested = [&] { return ++asked == 5; };
        EXPECT_THROW(SampleHierarchicalBayes(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings),
                     ConversionAborted);
        EXPECT_EQ(asked, 5);
        EXPECT_EQ(lastIteration, 4);

        settings.progress = nullptr;
        settings.cancelRequested = [] { return false; };
        EXPECT_EQ(HbJson(SampleHierarchicalBayes(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings),
                         settings, {}),
                  uncancelled);
        settings.cancelRequested = nullptr;
    }
}

// Every respondent picks the lowest-numbered item shown best and the highest worst: the answers separate
// the items completely, and bayesm stops at its start ("Error in chol.default(H): the leading minor of
// order 4 is not positive definite"; tests/data/hb/README.md). The sampler goes on: the utilities keep the
// answers' order, grow large, and stay finite.
TEST(HierarchicalBayes, AStudyThatSeparatesTheItems) {
    const Study study = ReadStudy(DataFile("hb/separated/design.csv"), DataFile("hb/separated/respondents.csv"));
    HbSettings settings = Short(2);
    settings.burnIn = 1000;
    settings.iterations = 1000;
    const HbResult result = SampleHierarchicalBayes(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings);
    ASSERT_EQ(result.respondents.size(), 60U);
    for (std::size_t k = 0; k + 1 < result.populationMean.size(); ++k) {
        EXPECT_GT(result.populationMean[k], result.populationMean[k + 1] + 1) << "item " << k + 1;
    }
    EXPECT_GT(result.meanRlh, 0.95);
    for (const HbRespondent& respondent : result.respondents) {
        for (const double u : respondent.utilities) {
            ASSERT_TRUE(std::isfinite(u));
        }
    }
}

TEST(HierarchicalBayes, SmallStudies) {
    const TempDir dir;
    const std::u16string threeItems = dir.Write("design.csv", "Version,Set,Item1,Item2\n1,1,1,2\n1,2,2,3\n1,3,1,3\n");
    HbSettings settings = Short(2);
    settings.burnIn = 500;
    settings.iterations = 500;
    {
        SCOPED_TRACE("one respondent, and one whose answers are all missing");
        const Study study = ReadStudy(threeItems, dir.Write("answers.csv", "1,1,1,2,1,2,1,2\n2,1,0,0,0,0,0,0\n"));
        const HbResult result =
            SampleHierarchicalBayes(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings);
        ASSERT_EQ(result.respondents.size(), 2U);
        EXPECT_TRUE(result.respondents[0].rlh.has_value());
        EXPECT_FALSE(result.respondents[1].rlh.has_value());
        EXPECT_EQ(result.respondentsWithoutChoice, 1);
        // Item 1 always best, item 3 always worst.
        EXPECT_GT(result.respondents[0].utilities[0], result.respondents[0].utilities[2]);
        ASSERT_FALSE(HbNotes(result).empty());
        EXPECT_EQ(HbNotes(result)[0],
                  u"1 respondent has no answer with a choice: it is kept, with the population's utilities.");
    }
    {
        SCOPED_TRACE("two items, best answers only");
        const Study study = ReadStudy(dir.Write("two.csv", "Version,Set,Item1,Item2\n1,1,1,2\n1,2,2,1\n"),
                                      dir.Write("best.csv", "1,1,1,2\n2,1,1,2\n3,1,2,1\n"), true);
        const HbResult result = SampleHierarchicalBayes(study, AnswerType::BestOnly, AnswerCoding::Positions, settings);
        ASSERT_EQ(result.items, 2);
        EXPECT_GT(result.populationMean[0], 0);  // item 1 was picked in 5 of 6 tasks
        EXPECT_EQ(result.respondentsWithoutChoice, 0);
        EXPECT_EQ(result.rhat.size(), 1U);
    }
    {
        SCOPED_TRACE("one item");
        const Study study = ReadStudy(dir.Write("one.csv", "Version,Set,Item1\n1,1,1\n"),
                                      dir.Write("one_answers.csv", "1,1,1\n"), true);
        try {
            SampleHierarchicalBayes(study, AnswerType::BestOnly, AnswerCoding::Positions, settings);
            ADD_FAILURE() << "no error";
        } catch (const DescribedError& error) {
            EXPECT_EQ(error.GetDescription(), u"Individual utilities need at least two items: the design has fewer.");
        }
    }
}

}  // namespace
}  // namespace tallyforge
