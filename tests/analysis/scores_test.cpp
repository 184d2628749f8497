// Counts and estimates of whole studies against numbers computed outside Tallyforge: every expected value
// here comes from tests/data/scores/reference_fit.R (R's survival::clogit on long data the script builds
// itself from the design and the answers), as tests/data/scores/README.md says, or by hand where noted.

#include "analysis/best_worst_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/scores_report.h"
#include "base/messages.h"
#include "support/cancelling_ui.h"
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

// Cancelled once the study has been read, the scores stop between their passes and show nothing.
TEST(Scores, CancelStopsTheFitSilently) {
    testing::TempDir dir;
    ConversionRequest request;
    request.designPath = DataFile("../../examples/design_v1.txt");
    request.respondentPath = dir.Write("answers.csv", "101,1,1,3,2,1,1,3,2,1\n102,1,3,1,2,1,1,2,3,1\n");
    testing::CancelAfterReading ui;
    EXPECT_FALSE(ScoreStudy(ui, request).has_value());
    EXPECT_TRUE(ui.readAll);
    EXPECT_EQ(ui.asksAfterReading, 2);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{});
}

TEST(Scores, LongRunsOfItemNumbersNeverShownHaveNoRows) {
    // Rows for 1..N but for runs of more than 1,000 numbers that no answered set shows: a stray 4,000,000
    // costs four rows, not millions. By hand from the designs: the run between 2 and the last item is
    // 1,000 numbers long for 1003 (rows 1..1003) and 1,001 long for 1004 (rows 1, 2 and 1004).
    struct Case {
        const char* design;
        std::vector<std::int32_t> firstRows;
        std::size_t rows;
        std::vector<std::u16string> notes;
    };
    const Case cases[] = {
        {"Version,Set,A,B,C\n1,1,1,2,3\n1,2,2,3,4000000\n",
         {1, 2, 3, 4000000},
         4,
         {u"Items 4 to 3999999 have no row: none of them was shown in a set that was answered."}},
        {"Version,Set,A,B,C\n1,1,1,2,1003\n1,2,2,1,1003\n", {1, 2, 3, 4}, 1003, {}},
        {"Version,Set,A,B,C\n1,1,1,2,1004\n1,2,2,1,1004\n",
         {1, 2, 1004},
         3,
         {u"Items 3 to 1003 have no row: none of them was shown in a set that was answered."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        testing::TempDir dir;
        ConversionRequest request;
        request.designPath = dir.Write("design.csv", c.design);
        request.respondentPath = dir.Write("answers.csv", "1,1,1,3,3,1\n2,1,2,1,1,2\n");
        RecordingUi ui;
        const auto scores = ScoreStudy(ui, request);
        ASSERT_TRUE(scores.has_value());
        ASSERT_EQ(scores->items.size(), c.rows);
        for (std::size_t i = 0; i < c.firstRows.size(); ++i) {
            EXPECT_EQ(scores->items[i].item, c.firstRows[i]);
        }
        std::vector<std::u16string> rowNotes;
        for (const std::u16string& note : scores->notes) {
            if (note.find(u"have no row") != std::u16string::npos) {
                rowNotes.push_back(note);
            }
        }
        EXPECT_EQ(rowNotes, c.notes);
    }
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

// Small studies whose counts, estimates and sentences are worked by hand from the design and the answers (each
// case says how); no expected value is taken from Tallyforge.
TEST(Scores, EveryStatementHolds) {
    struct Row {
        std::int64_t shown, best, worst;
        std::optional<double> estimate;
    };
    struct Case {
        const char* name;
        const char* design;
        const char* answers;
        AnswerCoding coding;
        bool estimates;  // whether the rows' estimates were worked
        std::vector<Row> rows;
        std::vector<std::u16string> notes;
        std::string modelLines;  // as the text report ends, before the notes
    };
    const Case cases[] = {
        {// Version 1 shows {1, 2, 3}: best 1, worst 3. Version 2 shows {3, 4} to two respondents who trade
         // best and worst. Item 1 is always best and never worst. Once it is set aside, its best task is its
         // own, and its worst task leaves {2, 3}, where 3 is worst: item 2 has then no best task left and is
         // never worst, although it was never picked best. Item 3 against item 4 then wins one of two in each
         // kind: estimate 0, where the fit starts, information 4 x 1/2 x 1/2 = 1, standard error 1. The
         // log-likelihood is the limit, 4 log(1/2); with every estimate 0, -(2 log 3 + 4 log 2); rho-squared
         // 1 - 2.7726 / 4.9698. K = (2 x 3 + 4 x 2) / 6 = 2.33.
         "the issue's bwsTools agg item 32, by hand: a reason that holds only in the tasks left",
         "1 1 3 4 0\n1 2 3\n2 1 2 4 0\n3 4\n",
         "1,1,1,3\n2,2,1,2\n3,2,2,1\n",
         AnswerCoding::Positions,
         true,
         {{1, 1, 0, std::nullopt}, {1, 0, 0, std::nullopt}, {3, 1, 2, 0.0}, {2, 1, 1, 0.0}},
         {u"Item 1 has no finite estimate: it was picked best every time it was shown and never picked worst.",
          u"Item 2 has no finite estimate: once item 1 had been set aside, it was never picked worst in the tasks "
          u"left."},
         "Conditional logit on 6 tasks with a chosen alternative, item 4 the reference (0).\n"
         "Log-likelihood -2.7726, with every estimate 0 -4.9698, rho-squared 0.4421; 0 iterations, converged.\n"
         "Probability scale with K = 2.33 items per set, summing to 100 over the items with an estimate.\n"},
        {// One set {1, 2, 3}: best 1, worst 3. Item 1 rises and takes the best task; item 3 (the last item)
         // falls out of it and takes the worst task: item 2, shown beside both, is then alone everywhere.
         "set aside, the item shown beside them is left alone",
         "1 1 3 3 0\n1 2 3\n",
         "1,1,1,3\n",
         AnswerCoding::Positions,
         true,
         {{1, 1, 0, std::nullopt}, {1, 0, 0, std::nullopt}, {1, 0, 1, std::nullopt}},
         {u"Item 1 has no finite estimate: it was picked best every time it was shown and never picked worst.",
          u"Item 3 has no finite estimate: it was never picked best and was picked worst every time it was shown.",
          u"Item 2 has no estimate: once items 1 and 3 had been set aside, it was never shown beside another item in "
          u"the tasks left.",
          u"The model was not fitted: no item is left with an estimate."},
         "Conditional logit on 2 tasks with a chosen alternative.\n"},
        {// Three sets of one item each (K = 1): every task has one alternative, which says nothing.
         "sets of one alternative give no estimate to any item",
         "1 3 1 3 0\n1\n2\n3\n",
         "1,1,1,1,1,1,1,1\n",
         AnswerCoding::Positions,
         true,
         {{1, 1, 1, std::nullopt}, {1, 1, 1, std::nullopt}, {1, 1, 1, std::nullopt}},
         {u"Item 1 has no estimate: it was never shown beside another item in a task with a choice.",
          u"Item 2 has no estimate: it was never shown beside another item in a task with a choice.",
          u"Item 3 has no estimate: it was never shown beside another item in a task with a choice.",
          u"The model was not fitted: no item is left with an estimate."},
         "Conditional logit on 6 tasks with a chosen alternative.\n"},
        {// A study of one item, three sets of it alone; the second respondent leaves set 2 out: shown 5 times,
         // best and worst each time, and never beside another item.
         "a study of one item",
         "1 3 1 1 0\n1\n1\n1\n",
         "1,1,1,1,1,1,1,1\n2,1,1,1,0,0,1,1\n",
         AnswerCoding::Positions,
         true,
         {{5, 5, 5, std::nullopt}},
         {u"Item 1 has no estimate: it was never shown beside another item in a task with a choice.",
          u"The model was not fitted: no item is left with an estimate."},
         "Conditional logit on 10 tasks with a chosen alternative.\n"},
        {// Sets {1, 1, 2} and {2, 3, 1}, item numbers as answers: 1 best in both, 2 worst in the first, 3 in
         // the second. Items 1 and 2 are in both sets, 3 in one: shown counts sets. Item 1 is always best and
         // never worst, item 3 never best and always worst; item 2 is then alone in every task left.
         "an item repeated in a set is shown in one set",
         "1 2 3 3 0\n1 1 2\n2 3 1\n",
         "1,1,1,2,1,3\n",
         AnswerCoding::ItemNumbers,
         true,
         {{2, 2, 0, std::nullopt}, {2, 0, 1, std::nullopt}, {1, 0, 1, std::nullopt}},
         {u"Item 1 has no finite estimate: it was picked best every time it was shown and never picked worst.",
          u"Item 3 has no finite estimate: it was never picked best and was picked worst every time it was shown.",
          u"Item 2 has no estimate: once items 1 and 3 had been set aside, it was never shown beside another item in "
          u"the tasks left.",
          u"The model was not fitted: no item is left with an estimate."},
         "Conditional logit on 4 tasks with a chosen alternative.\n"},
        {// Sets {1, 2, 7} and {0, 2, 3} of a study of 3 items. Best answers: 7, 0, 1, 2; worst: 1, 3, 7, 0.
         // Items 7 and 0 have no row: 2 best and 2 worst answers are left out of the counts. Item 2 is in both
         // sets of both respondents: shown 4. (The estimates are not worked here.)
         "answers that pick an item outside 1..N are counted in a note",
         "1 2 3 3 0\n1 2 7\n0 2 3\n",
         "1,1,3,1,1,3\n2,1,1,3,2,1\n",
         AnswerCoding::Positions,
         false,
         {{2, 1, 1, std::nullopt}, {4, 1, 0, std::nullopt}, {2, 0, 1, std::nullopt}},
         {u"Left out of the counts: 2 best answers and 2 worst answers that pick an item numbered outside 1 to 3, "
          u"which the model codes like its version's last item."},
         ""},
        {// Every answer missing.
         "no task with a choice",
         "1 1 3 3 0\n1 2 3\n",
         "1,1,0,0\n",
         AnswerCoding::Positions,
         true,
         {{0, 0, 0, std::nullopt}, {0, 0, 0, std::nullopt}, {0, 0, 0, std::nullopt}},
         {u"Item 1 has no estimate: it was never shown in a set that was answered.",
          u"Item 2 has no estimate: it was never shown in a set that was answered.",
          u"Item 3 has no estimate: it was never shown in a set that was answered."},
         "No task has a chosen alternative, so no model was fitted.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        ConversionRequest request;
        request.designPath = dir.Write("design.txt", c.design);
        request.respondentPath = dir.Write("answers.csv", c.answers);
        request.answerCoding = c.coding;
        RecordingUi ui;
        const auto scores = ScoreStudy(ui, request);
        ASSERT_TRUE(scores.has_value());
        ASSERT_EQ(scores->items.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i + 1));
            const ItemScore& got = scores->items[i];
            EXPECT_EQ(got.shown, c.rows[i].shown);
            EXPECT_EQ(got.best, c.rows[i].best);
            EXPECT_EQ(got.worst, c.rows[i].worst);
            if (c.estimates) {
                ASSERT_EQ(got.estimate.has_value(), c.rows[i].estimate.has_value());
                if (got.estimate) {
                    EXPECT_NEAR(*got.estimate, *c.rows[i].estimate, 1e-6);
                }
                EXPECT_EQ(got.probabilityScale.has_value(), c.rows[i].estimate.has_value());
            }
        }
        // Without worked estimates, only the notes before those about the fit.
        EXPECT_EQ(c.estimates
                      ? scores->notes
                      : std::vector<std::u16string>(scores->notes.begin(),
                                                    scores->notes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                                c.notes.size(), scores->notes.size()))),
                  c.notes);
        const std::string text = ScoresText(*scores);
        const std::size_t model = text.find("\n\n", text.find("\n\n") + 2) + 2;
        if (!c.modelLines.empty()) {
            EXPECT_EQ(text.substr(model, c.modelLines.size()), c.modelLines);
        }
    }
}

TEST(Scores, StandardErrorsOfTheHandWorkedStudies) {
    // The study of the item 32 above: information 1, so the standard error of item 3 is 1.
    testing::TempDir dir;
    ConversionRequest request;
    request.designPath = dir.Write("design.txt", "1 1 3 4 0\n1 2 3\n2 1 2 4 0\n3 4\n");
    request.respondentPath = dir.Write("answers.csv", "1,1,1,3\n2,2,1,2\n3,2,2,1\n");
    RecordingUi ui;
    const auto scores = ScoreStudy(ui, request);
    ASSERT_TRUE(scores.has_value());
    EXPECT_NEAR(*scores->items[2].standardError, 1.0, 1e-9);
    EXPECT_NEAR(*scores->items[2].probabilityScale, 50.0, 1e-9);
    EXPECT_NEAR(*scores->items[3].probabilityScale, 50.0, 1e-9);
    EXPECT_NEAR(scores->model.logLikelihood, 4 * std::log(0.5), 1e-9);
    EXPECT_NEAR(scores->model.alternativesPerTask, 14.0 / 6.0, 1e-12);
}

}  // namespace
}  // namespace tallyforge
