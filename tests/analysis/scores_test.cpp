// Counts and estimates of whole studies against numbers computed outside Tallyforge: every expected value
// here comes from tests/data/scores/reference_fit.R (R's survival::clogit on long data the script builds
// itself from the design and the answers), as tests/data/scores/README.md says, or by hand where noted.

#include "analysis/best_worst_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::DataFile;
using testing::RecordingUi;

constexpr double kTolerance = 1e-6;

struct ExpectedItem {
    std::int64_t shown, best, worst;
    std::optional<double> estimate, standardError;
};

struct StudyCase {
    const char* name;
    const char* design;
    const char* answers;
    AnswerType answerType;
    std::vector<ExpectedItem> items;
    double logLikelihood;
    double nullLogLikelihood;  // -(tasks with a choice) x log(alternatives): by hand
    std::int64_t tasks;
    std::int32_t reference;
};

std::optional<BestWorstScores> Score(const char* design, const char* answers, AnswerType answerType, RecordingUi& ui) {
    ConversionRequest request;
    request.designPath = DataFile(design);
    request.respondentPath = DataFile(answers);
    request.answerType = answerType;
    return ScoreStudy(ui, request);
}

TEST(Scores, AgreeWithAnIndependentFit) {
    const StudyCase cases[] = {
        {"the example study",
         "../../examples/design_v1.txt",
         "../../examples/answers_positions.csv",
         AnswerType::BestAndWorst,
         {{12, 4, 5, -0.611240207000662, 0.559229561382131},
          {12, 4, 5, -0.686882904079217, 0.595897535662299},
          {12, 4, 4, -0.497755130732982, 0.571088100757785},
          {12, 4, 4, -0.497755130732982, 0.571088100757785},
          {12, 4, 5, -0.686882904079217, 0.595897535662299},
          {12, 4, 1, 0.0, std::nullopt}},
         -51.7497464588648,
         -48 * std::log(3.0),
         48,
         6},
        {"bwsTools vdata (MIT)",
         "peer/bwstools-vdata/design_v1.txt",
         "peer/bwstools-vdata/answers_positions.csv",
         AnswerType::BestAndWorst,
         {{1400, 302, 352, -0.1738996033182369, 0.0616110300578311},
          {1400, 124, 808, -1.3960220048608356, 0.0636703159930107},
          {1400, 318, 351, -0.1208830250800023, 0.0608391509107401},
          {1400, 286, 282, -0.0486477693494374, 0.0612182858143236},
          {1400, 163, 463, -0.6461714346557410, 0.0619181874682622},
          {1400, 634, 119, 0.9097754318823691, 0.0622691067027127},
          {1400, 467, 252, 0.3285782192793634, 0.0605385393438284},
          {1400, 121, 545, -0.8877289280964377, 0.0620362723299980},
          {1400, 354, 290, 0.0771119889024685, 0.0614956957975245},
          {1400, 731, 125, 1.0880651589551535, 0.0628356518214575},
          {1400, 364, 221, 0.2108141929941042, 0.0613295672737870},
          {1400, 300, 392, -0.2540906655408650, 0.0618574466913901},
          {1400, 386, 350, 0.0, std::nullopt}},
         -11280.7177302898,
         -9100 * std::log(4.0),
         9100,
         13},
        {"item 2 never best and always worst: no finite estimate",
         "scores/design_4items.txt",
         "scores/answers_item2_always_worst.csv",
         AnswerType::BestAndWorst,
         {{24, 11, 5, -0.446347761945832, 0.426967191041485},
          {24, 0, 24, std::nullopt, std::nullopt},
          {24, 8, 1, -0.357088213824519, 0.425408230209378},
          {24, 13, 2, 0.0, std::nullopt}},
         -33.5920847445305,
         -64 * std::log(3.0),
         64,
         4},
        {"best answers only",
         "scores/design_4items.txt",
         "scores/answers_best_only.csv",
         AnswerType::BestOnly,
         {{24, 12, 0, 0.640083973496906, 0.518068552601061},
          {24, 7, 0, 0.0, 0.557747239087806},
          {24, 6, 0, -0.166066933326111, 0.577395271848425},
          {24, 7, 0, 0.0, std::nullopt}},
         -33.6872987256268,
         -32 * std::log(3.0),
         32,
         4},
        {"one item, by hand: every task has a single alternative",
         "scores/design_one_item.txt",
         "scores/answers_one_item.csv",
         AnswerType::BestAndWorst,
         {{5, 5, 5, 0.0, std::nullopt}},
         0.0,
         0.0,
         10,
         1},
    };
    for (const StudyCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUi ui;
        const std::optional<BestWorstScores> scores = Score(c.design, c.answers, c.answerType, ui);
        ASSERT_TRUE(scores.has_value());
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_EQ(scores->items.size(), c.items.size());
        double sumOfScales = 0;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i + 1));
            const ItemScore& got = scores->items[i];
            const ExpectedItem& want = c.items[i];
            EXPECT_EQ(got.item, static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(got.shown, want.shown);
            EXPECT_EQ(got.best, want.best);
            EXPECT_EQ(got.worst, want.worst);
            ASSERT_EQ(got.estimate.has_value(), want.estimate.has_value());
            ASSERT_EQ(got.standardError.has_value(), want.standardError.has_value());
            if (want.estimate) {
                EXPECT_NEAR(*got.estimate, *want.estimate, kTolerance);
                sumOfScales += got.probabilityScale.value_or(0);
            }
            if (want.standardError) {
                EXPECT_NEAR(*got.standardError, *want.standardError, kTolerance);
            }
        }
        EXPECT_NEAR(sumOfScales, 100, 1e-9);
        EXPECT_NEAR(scores->model.logLikelihood, c.logLikelihood, kTolerance);
        EXPECT_NEAR(scores->model.nullLogLikelihood, c.nullLogLikelihood, kTolerance);
        EXPECT_EQ(scores->model.tasks, c.tasks);
        EXPECT_TRUE(scores->model.converged);
        EXPECT_EQ(scores->model.reference, c.reference);
    }
}

TEST(Scores, ProbabilityScaleFollowsTheZeroCentredEstimates) {
    // Item 1 of the example study, by hand from the estimates above: the mean estimate is -0.49662...,
    // and each score is exp(z) / (exp(z) + 2) over their sum.
    RecordingUi ui;
    const auto scores =
        Score("../../examples/design_v1.txt", "../../examples/answers_positions.csv", AnswerType::BestAndWorst, ui);
    ASSERT_TRUE(scores.has_value());
    const double estimates[] = {-0.611240207000662, -0.686882904079217, -0.497755130732982,
                                -0.497755130732982, -0.686882904079217, 0.0};
    double mean = 0;
    for (const double b : estimates) {
        mean += b / 6;
    }
    double sum = 0;
    for (const double b : estimates) {
        sum += std::exp(b - mean) / (std::exp(b - mean) + 2);
    }
    const double z1 = estimates[0] - mean;
    EXPECT_NEAR(*scores->items[0].zeroCentred, z1, kTolerance);
    EXPECT_NEAR(*scores->items[0].probabilityScale, 100 * std::exp(z1) / (std::exp(z1) + 2) / sum, kTolerance);
    EXPECT_NEAR(*scores->model.rho2, 1 - (-51.7497464588648) / (-48 * std::log(3.0)), kTolerance);
}

TEST(Scores, ItemsWithoutAFiniteEstimateAreNamedInWords) {
    RecordingUi ui;
    const auto scores =
        Score("scores/design_4items.txt", "scores/answers_item2_always_worst.csv", AnswerType::BestAndWorst, ui);
    ASSERT_TRUE(scores.has_value());
    EXPECT_EQ(scores->items[1].fit, ColumnFit::BelowAll);
    EXPECT_FALSE(scores->items[1].zeroCentred.has_value());
    EXPECT_FALSE(scores->items[1].probabilityScale.has_value());
    EXPECT_EQ(scores->notes, std::vector<std::u16string>{u"Item 2 has no finite estimate: it was never picked best and "
                                                         u"was picked worst every time it was shown."});
}

TEST(Scores, RefusesAStudyWithTheConversionsMessage) {
    testing::TempDir dir;
    ConversionRequest request;
    request.designPath = DataFile("../../examples/design_v1.txt");
    request.respondentPath = dir.Write("answers.csv", "101,1,1,3,2,1\n");
    RecordingUi ui;
    EXPECT_FALSE(ScoreStudy(ui, request).has_value());
    EXPECT_EQ(ui.messages,
              std::vector<std::u16string>{u"Respondent 101 does not have the correct number of answers [Expected 8, "
                                          u"Found 4]."});
}

TEST(Scores, ADesignClaimingMillionsOfItemsIsOutOfMemoryNotACrash) {
    testing::TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.csv", "Version,Set,A,B,C\n1,1,1,2,32147483\n");
    request.respondentPath = dir.Write("answers.csv", "1,1,1,2\n");
    RecordingUi ui;
    EXPECT_FALSE(ScoreStudy(ui, request).has_value());
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"Out of memory."});
}

TEST(Scores, AnswersThatPickNothingCountNothing) {
    // Respondent 102 answers set 1 with an item the set does not show (9) and leaves set 2 out entirely;
    // by hand, only respondent 101's sets count, and set 1 still counts as shown for 102, whose worst
    // answer picks an alternative.
    testing::TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 3 4\n");
    request.respondentPath = dir.Write("answers.txt", "101,1,1,2,3,4\n102,1,9,3,0,0\n");
    request.answerCoding = AnswerCoding::ItemNumbers;
    RecordingUi ui;
    const auto scores = ScoreStudy(ui, request);
    ASSERT_TRUE(scores.has_value());
    EXPECT_EQ(scores->study.answersPickingNothing, 1);
    EXPECT_EQ(scores->study.answersMissing, 2);
    EXPECT_EQ(scores->study.tasksWithoutChoice, 3);
    EXPECT_EQ(scores->model.tasks, 5);
    const std::int64_t shown[] = {2, 3, 3, 1};
    const std::int64_t best[] = {1, 0, 1, 0};
    const std::int64_t worst[] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(scores->items[static_cast<std::size_t>(i)].shown, shown[i]);
        EXPECT_EQ(scores->items[static_cast<std::size_t>(i)].best, best[i]);
        EXPECT_EQ(scores->items[static_cast<std::size_t>(i)].worst, worst[i]);
    }
}

}  // namespace
}  // namespace tallyforge
