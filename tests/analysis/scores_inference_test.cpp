// Intervals, covariance, robust and weighted fits, segments and per-respondent counts of the bwsTools study
// (tests/data/peer/bwstools-vdata, MIT) against numbers computed outside Tallyforge: every expected value
// comes from tests/data/scores/reference_extras.R (R's survival::clogit on long data the script builds
// itself; intervals of the probability scale by the delta method with a numerical gradient), as
// tests/data/scores/README.md says.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "convert/conversion_job.h"
#include "convert/study.h"
#include "respondents/respondent_values.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::DataFile;
using testing::RecordingUi;

// R's intervals of the probability scale take a numerical gradient (central differences, h = 1e-6).
constexpr double kTolerance = 1e-6;

// The messages of the read go to the caller's recorder, so a test that then reads weights or
// segments with the same ui can check both reads at once by asserting that it is still empty. Only
// the two paths are set; the rest of the request keeps its defaults.
Study ReadVdata(RecordingUi& ui) {
    ConversionRequest request;
    request.designPath = DataFile("peer/bwstools-vdata/design_v1.txt");
    request.respondentPath = DataFile("peer/bwstools-vdata/answers_positions.csv");
    return ReadAndCheckStudy(ui, request);
}

// A row of reference numbers for one item. The scale fields are percentages that sum to 100 over
// the items. The last row is the reference item, and its standardError of 0.0 only fills the
// place: ExpectItems leaves the row before comparing it.
struct Expected {
    double estimate, standardError, scale, scaleLow, scaleHigh;
};

// Rows are matched by position, so the last row wanted has to be the reference item. A failed
// ASSERT here leaves only this helper; the test that called it carries on with its own checks.
void ExpectItems(const std::vector<ItemScore>& items, const std::vector<Expected>& want) {
    ASSERT_EQ(items.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const ItemScore& got = items[i];
        // An empty optional has to stop the helper before it is dereferenced below. The reference
        // item must pass as well: its estimate is 0, not absent.
        ASSERT_TRUE(got.estimate && got.probabilityScale && got.probabilityScaleCi95);
        EXPECT_NEAR(*got.estimate, want[i].estimate, kTolerance);
        EXPECT_NEAR(*got.probabilityScale, want[i].scale, kTolerance);
        EXPECT_NEAR(got.probabilityScaleCi95->low, want[i].scaleLow, kTolerance);
        EXPECT_NEAR(got.probabilityScaleCi95->high, want[i].scaleHigh, kTolerance);
        // The reference's estimate is fixed at 0, so it has no standard error and no interval of
        // its own. Its share of the probability scale still depends on the other estimates, which
        // is why its scale interval was checked above: 7.13 to 8.03 around 7.58 in the plain fit.
        if (i + 1 == want.size()) {
            EXPECT_FALSE(got.standardError.has_value());  // the reference
            EXPECT_FALSE(got.ci95.has_value());
            continue;
        }
        ASSERT_TRUE(got.standardError && got.ci95);
        EXPECT_NEAR(*got.standardError, want[i].standardError, kTolerance);
        // The multiplier is the 97.5% point of the standard normal distribution, so the interval
        // is symmetric around the estimate. Item 1 of the plain fit: -0.1739 less and plus 1.96 x
        // 0.0616 gives about -0.2947 to -0.0531.
        EXPECT_NEAR(got.ci95->low, want[i].estimate - 1.959963984540054 * want[i].standardError, kTolerance);
        EXPECT_NEAR(got.ci95->high, want[i].estimate + 1.959963984540054 * want[i].standardError, kTolerance);
    }
}

TEST(ScoresInference, IntervalsAndCovarianceOfThePlainFit) {
    RecordingUi ui;
    const Study study = ReadVdata(ui);
    const BestWorstScores scores = ComputeScores(study, AnswerType::BestAndWorst, AnswerCoding::Positions);
    ExpectItems(scores.items,
                {
                    {-0.1738996033182369, 0.0616110300578311, 6.64796178089303, 6.21887838740476, 7.07704517438129},
                    {-1.3960220048608356, 0.0636703159930107, 2.33991580857966, 2.14403695230631, 2.53579466485302},
                    {-0.1208830250800023, 0.0608391509107401, 6.92282705018719, 6.48908507503485, 7.35656902533953},
                    {-0.0486477693494374, 0.0612182858143236, 7.30964876846794, 6.86120515242809, 7.75809238450780},
                    {-0.6461714346557410, 0.0619181874682622, 4.54048887990211, 4.21529066430453, 4.86568709549968},
                    {0.9097754318823691, 0.0622691067027127, 13.53307793114993, 12.95227997238674, 14.11387588991312},
                    {0.3285782192793634, 0.0605385393438284, 9.54761088429245, 9.03663591569292, 10.05858585289197},
                    {-0.8877289280964377, 0.0620362723299980, 3.69112535780193, 3.41244365433988, 3.96980706126397},
                    {0.0771119889024685, 0.0614956957975245, 8.01627564959799, 7.53866488973726, 8.49388640945872},
                    {1.0880651589551535, 0.0628356518214575, 14.81431031442469, 14.22462716704677, 15.40399346180262},
                    {0.2108141929941042, 0.0613295672737870, 8.81179497202944, 8.30999838094199, 9.31359156311689},
                    {-0.2540906655408650, 0.0618574466913901, 6.24690424891318, 5.83604189843851, 6.65776659938786},
                    {0.0, 0.0, 7.57805835376047, 7.12683010663039, 8.02928660089055},
                });
    EXPECT_EQ(scores.model.standardErrors, StandardErrors::Model);
    // The reference, item 13, has no row or column. The other twelve give 12 x 12 = 144 entries,
    // stored row after row, so the entry of items a and b is at (a - 1) x 12 + b - 1.
    EXPECT_EQ(scores.model.covarianceItems, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(scores.model.covariance.size(), 144U);
    // The diagonal holds the squares of the standard errors above: 0.0616110 squared is 0.00379592
    // for item 1, and 0.0636703 squared is 0.00405391 for item 2.
    const double firstRows[2][12] = {
        {0.00379591902478697, 0.00189001076046782, 0.00176650262517841, 0.00184969810165054, 0.00187370561394460,
         0.00183578912012359, 0.00182735604003230, 0.00186363694780385, 0.00184308154088399, 0.00185240427980511,
         0.00176202330920224, 0.00185040687761356},
        {0.00189001076046782, 0.00405390913864983, 0.00182776198931224, 0.00183270888076087, 0.00193718842034701,
         0.00181466937843365, 0.00180066285446576, 0.00195521477738351, 0.00183659655747866, 0.00180814037300117,
         0.00182608386700931, 0.00191420544402755},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 12; ++j) {
            // The entries lie near 0.002 to 0.004, where kTolerance would let through an error of
            // one part in two thousand; hence the much tighter bound.
            EXPECT_NEAR(scores.model.covariance[i * 12 + j], firstRows[i][j], 1e-12) << i << "," << j;
            // Compared exactly: the two halves of the matrix must hold equal doubles, not merely
            // close ones.
            EXPECT_EQ(scores.model.covariance[i * 12 + j], scores.model.covariance[j * 12 + i]);
        }
    }
    // sqrt(B/W) by hand from the counts of item 10 (731 best, 125 worst), the largest of them.
    EXPECT_NEAR(*scores.items[9].sqrtBestOverWorst, std::sqrt(731.0 / 125.0), 1e-12);
    // The largest root is divided by itself, which gives exactly 1, so no tolerance is needed.
    // Item 2, with 124 best and 808 worst, comes to 0.3917 / 2.4183, about 0.162.
    EXPECT_EQ(*scores.items[9].sqrtBestOverWorstStandardized, 1.0);
    EXPECT_NEAR(*scores.items[1].sqrtBestOverWorstStandardized, std::sqrt(124.0 / 808.0) / std::sqrt(731.0 / 125.0),
                1e-12);
}

TEST(ScoresInference, RobustStandardErrorsAreClusteredByRespondent) {
    RecordingUi ui;
    const Study study = ReadVdata(ui);
    ScoresSettings settings;
    settings.robust = true;
    // Clustering changes the errors and not the fit: the estimates and scale values below equal
    // those of the plain fit, while item 1's standard error grows from 0.0616 to 0.1109 and its
    // scale interval widens with it.
    const BestWorstScores scores = ComputeScores(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings);
    EXPECT_EQ(scores.model.standardErrors, StandardErrors::Robust);
    // Asking for robust errors does not make a fit weighted, although weights do bring robust
    // errors with them, as the next test checks.
    EXPECT_FALSE(scores.model.weighted);
    ExpectItems(scores.items,
                {
                    {-0.1738996033182369, 0.1109173303274061, 6.64796178089303, 5.83817120331375, 7.45775235847230},
                    {-1.3960220048608356, 0.1129090700687417, 2.33991580857966, 1.97020134888959, 2.70963026826973},
                    {-0.1208830250800023, 0.1020783602046361, 6.92282705018719, 6.18180310695696, 7.66385099341743},
                    {-0.0486477693494374, 0.0981801235840512, 7.30964876846794, 6.67466077695833, 7.94463675997756},
                    {-0.6461714346557410, 0.1010688792719956, 4.54048887990211, 4.05963653719095, 5.02134122261326},
                    {0.9097754318823691, 0.0805815890258654, 13.53307793114993, 12.67287470990928, 14.39328115239058},
                    {0.3285782192793634, 0.0965918233601910, 9.54761088429245, 8.74189430512565, 10.35332746345924},
                    {-0.8877289280964377, 0.1025013423112707, 3.69112535780193, 3.25092403997318, 4.13132667563068},
                    {0.0771119889024685, 0.1115319047561810, 8.01627564959799, 7.15854081723084, 8.87401048196514},
                    {1.0880651589551535, 0.1044485358268228, 14.81431031442469, 13.81123076170133, 15.81738986714806},
                    {0.2108141929941042, 0.0920182021423240, 8.81179497202944, 8.04192614527191, 9.58166379878697},
                    {-0.2540906655408650, 0.1256088824721712, 6.24690424891318, 5.49383465205821, 6.99997384576815},
                    {0.0, 0.0, 7.57805835376047, 6.82811322714438, 8.32800348037656},
                });
}

TEST(ScoresInference, WeightsSumInTheCountsAndWeighTheFit) {
    RecordingUi ui;
    const Study study = ReadVdata(ui);
    ScoresSettings settings;
    settings.weights = ReadWeights(ui, DataFile("scores/vdata_weights.csv"), study.respondents);
    // Covers the study and the weights, which share this recorder. It stops the test, since the
    // numbers below mean nothing if either file was not read cleanly.
    ASSERT_TRUE(ui.messages.empty());
    const BestWorstScores scores = ComputeScores(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings);
    EXPECT_TRUE(scores.model.weighted);
    EXPECT_EQ(scores.model.standardErrors, StandardErrors::Robust);  // always with weights
    // R's log-likelihood less the w log w per task that coxph's weighted denominators add (the script says so).
    EXPECT_NEAR(scores.model.logLikelihood, -18863.6832078175, 1e-6);
    // With every estimate 0, each task adds its weight times log(1/4), for four alternatives. The
    // best counts below sum to 7566.663 and so do the worst counts, which gives -(2 x 7566.663) x
    // log 4 = -20979.244.
    EXPECT_NEAR(scores.model.nullLogLikelihood, -20979.2444987892, 1e-6);
    EXPECT_EQ(scores.model.tasks, 9100);  // tasks, not weights
    // Unlike robust errors alone, weights move the estimates too: item 9 goes from 0.0771 to
    // -0.0099 and so falls below the reference.
    ExpectItems(scores.items,
                {
                    {-0.26220837127952579, 0.1253781649396803, 6.51578234557599, 5.63244176507037, 7.39912292608161},
                    {-1.39901416359098230, 0.1295835120993569, 2.46900695122250, 2.02404514170326, 2.91396876074175},
                    {-0.20757220210990579, 0.1177375511292058, 6.79555329331824, 5.98203948388353, 7.60906710275294},
                    {-0.07399008887928760, 0.1110539734157841, 7.51396067893089, 6.78617896361993, 8.24174239424185},
                    {-0.69826132657259044, 0.1143871332993589, 4.57818604320187, 4.04180076007922, 5.11457132632453},
                    {0.86276387054862147, 0.0916936359905488, 13.65742012090575, 12.67419350014522, 14.64064674166627},
                    {0.21761224164432447, 0.1117126595527393, 9.24341076668185, 8.33864422799872, 10.14817730536498},
                    {-0.88649559849631265, 0.1165334455648764, 3.89874877119638, 3.38684207314923, 4.41065546924354},
                    {-0.00990596289884044, 0.1215240804440059, 7.87558682739118, 6.95186836732059, 8.79930528746176},
                    {1.00521172337402831, 0.1123833203234638, 14.68471948173212, 13.60063267763151, 15.76880628583273},
                    {0.14341997571306994, 0.1065719993562771, 8.78354751478072, 7.92154663365973, 9.64554839590170},
                    {-0.35665982336720375, 0.1419827585643173, 6.05163061850693, 5.21947677907003, 6.88378445794384},
                    {0.0, 0.0, 7.93244658655558, 7.05375173476106, 8.81114143835009},
                });
    // Each count is the sum of the weights of the respondents who made that pick, hence the
    // fractions.
    const double best[] = {487.673, 231.978, 510.112,  495.538, 277.778, 1069.611, 752.364,
                           214.716, 565.349, 1195.592, 607.847, 484.629, 673.476};
    const double worst[] = {598.408, 1328.178, 590.526, 457.617, 774.470, 200.936, 441.372,
                            871.444, 483.672,  205.176, 377.554, 677.598, 559.712};
    for (std::size_t i = 0; i < 13; ++i) {
        // Sums of decimal weights are not exact in binary, so these counts need a small tolerance
        // where unweighted ones could be compared exactly.
        EXPECT_NEAR(scores.items[i].best, best[i], 1e-9) << i + 1;
        EXPECT_NEAR(scores.items[i].worst, worst[i], 1e-9) << i + 1;
    }
}

TEST(ScoresInference, EqualWeightsScaleTheCountsAndNothingElse) {
    // By algebra: a common weight c multiplies the counts and the log-likelihood by c, and leaves the estimates
    // and the robust covariance C/c (c^2 M) C/c as they are.
    RecordingUi ui;
    const Study study = ReadVdata(ui);
    ScoresSettings robust;
    // A weighted fit reports robust errors whether or not they are asked for, so the unweighted
    // fit has to ask for them, or the standard errors compared below would be of two kinds.
    robust.robust = true;
    const BestWorstScores plain = ComputeScores(study, AnswerType::BestAndWorst, AnswerCoding::Positions, robust);
    ScoresSettings weighted;
    // One weight per respondent. 2.5 is exact in binary, which the exact comparisons of the counts
    // below rely on.
    weighted.weights.assign(static_cast<std::size_t>(study.respondents.GetCount()), 2.5);
    const BestWorstScores scaled = ComputeScores(study, AnswerType::BestAndWorst, AnswerCoding::Positions, weighted);
    EXPECT_NEAR(scaled.model.logLikelihood, 2.5 * plain.model.logLikelihood, 1e-6);
    for (std::size_t i = 0; i < plain.items.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Whole counts times 2.5 are exact in a double, so equality is fair: item 1's 302 best
        // answers become 755.
        EXPECT_EQ(scaled.items[i].best, 2.5 * plain.items[i].best);
        EXPECT_EQ(scaled.items[i].shown, 2.5 * plain.items[i].shown);
        EXPECT_NEAR(*scaled.items[i].estimate, *plain.items[i].estimate, 1e-9);
        // The reference has no standard error in either fit and compares as 0 with 0. For another
        // item, an error missing from one fit alone would still fail, as 0 against about 0.1.
        EXPECT_NEAR(scaled.items[i].standardError.value_or(0), plain.items[i].standardError.value_or(0), 1e-9);
    }
}

TEST(ScoresInference, EachSegmentIsFittedAloneAndTestedAgainstThePool) {
    RecordingUi ui;
    const Study study = ReadVdata(ui);
    const RespondentSegments segments = ReadSegments(ui, DataFile("scores/vdata_segments.csv"), study.respondents);
    ASSERT_TRUE(ui.messages.empty());
    ScoresSettings settings;
    // The settings hold only a pointer, so the segments must outlive the call to ComputeScores.
    settings.segments = &segments;
    const BestWorstScores scores = ComputeScores(study, AnswerType::BestAndWorst, AnswerCoding::Positions, settings);
    EXPECT_NEAR(scores.model.logLikelihood, -11280.7177302898, 1e-6);  // the whole study as without segments
    struct Segment {
        std::string name;
        std::int32_t respondents;
        double logLikelihood;
        double item2, item6, item10;  // estimates
        double scale10Low, scale10High;
    };
    // The segments split the 350 respondents without overlap: 117 + 117 + 116. The quotes and the
    // comma in two of the names must survive the reading of the CSV, and the order is checked
    // along with the numbers.
    const Segment want[] = {
        {"South", 117, -3725.09674588855, -1.3572482301908564, 0.9169357683924877, 1.2933892759372561,
         14.57999337842545, 16.62237875519261},
        {"West \"coast\"", 117, -3800.22283834466, -1.2506500787706354, 1.0168237466678096, 0.9655189447282800,
         12.99782014168247, 15.02671427964771},
        {"North, east", 116, -3722.01613863647, -1.5974189711002280, 0.7978924277016730, 1.0137686598814226,
         13.79359961170184, 15.83511081794038},
    };
    ASSERT_EQ(scores.segments.size(), 3U);
    for (std::size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(want[s].name);
        const SegmentScores& got = scores.segments[s];
        EXPECT_EQ(got.segment, want[s].name);
        EXPECT_EQ(got.respondents, want[s].respondents);
        EXPECT_NEAR(got.model.logLikelihood, want[s].logLikelihood, 1e-6);
        // The rows run from item 1 without gaps, so item n is at index n - 1.
        EXPECT_NEAR(*got.items[1].estimate, want[s].item2, kTolerance);
        EXPECT_NEAR(*got.items[5].estimate, want[s].item6, kTolerance);
        EXPECT_NEAR(*got.items[9].estimate, want[s].item10, kTolerance);
        EXPECT_NEAR(got.items[9].probabilityScaleCi95->low, want[s].scale10Low, kTolerance);
        EXPECT_NEAR(got.items[9].probabilityScaleCi95->high, want[s].scale10High, kTolerance);
    }
    ASSERT_TRUE(scores.segmentTest.has_value());
    // Twice the gain in log-likelihood from fitting the segments apart: they sum to -11247.3357
    // against -11280.7177 for the pool, and 2 x 33.3820 = 66.7640.
    EXPECT_NEAR(scores.segmentTest->chiSquare, 66.7640148403152, 1e-6);
    // Three fits of 12 free estimates each, less the 12 of the pooled fit: 36 - 12 = 24.
    EXPECT_EQ(scores.segmentTest->df, 24);
    // The value is itself only about 7e-06, so kTolerance would accept an error of some 15%.
    EXPECT_NEAR(scores.segmentTest->pValue, 6.68430752573638e-06, 1e-12);  // R's pchisq
}

TEST(ScoresInference, ChiSquareTailsAgreeWithR) {
    // R: pchisq(x, df, lower.tail = FALSE), printed to 17 digits.
    struct Case {
        double x, df, tail;
    };
    // The cases take in both ends of the range: x of 0 and a tail that rounds to 1, and tails as
    // small as 1e-196, which 1 minus the lower tail would lose to rounding. With 2 degrees of
    // freedom the tail is exp(-x / 2), so x = 1e-08 gives 0.999999995.
    const Case cases[] = {
        {0.5, 1, 0.47950012218695348},
        {3.84145882069412, 1, 0.050000000000000183},
        {66.764014840315198, 24, 6.6843075257364187e-06},
        {10, 10, 0.44049328506521246},
        {200, 12, 3.2614563667204693e-36},
        {1, 100, 1},
        {150, 100, 0.00090393204235400938},
        {1e-08, 2, 0.99999999500000003},
        {1000, 24, 8.9107575734735236e-196},
        {0, 3, 1},
    };
    for (const Case& c : cases) {
        // std::to_string prints six decimals, so the case with x = 1e-08 shows up as 0.000000 in a
        // failure.
        SCOPED_TRACE(std::to_string(c.x) + " on " + std::to_string(c.df));
        // The ratio tests the relative error. An absolute bound of 1e-12 would accept 0 for the
        // tail of 3.3e-36.
        EXPECT_NEAR(ChiSquareUpperTail(c.x, c.df) / c.tail, 1, 1e-12);
    }
}

TEST(ScoresInference, BestMinusWorstPerRespondent) {
    RecordingUi ui;
    const Study study = ReadVdata(ui);
    // Each cell is the item's best picks less its worst picks for one respondent. With a best and
    // a worst answer in every set, a row sums to 0, as the three rows below do.
    const std::string csv = PerRespondentCounts(study, AnswerType::BestAndWorst, AnswerCoding::Positions);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "respondent,version,i1,i2,i3,i4,i5,i6,i7,i8,i9,i10,i11,i12,i13");
    // The leading line break ties the match to the start of a row, and the one inside it requires
    // respondent 2 to follow respondent 1 directly.
    EXPECT_NE(csv.find("\n1,1,-3,1,-2,2,1,2,-2,-1,1,-3,3,1,0\n2,1,-4,0,0,1,0,2,0,0,0,1,0,-1,1\n"), std::string::npos);
    // The search starts before the final line break, so it finds the one that ends the row before
    // the last.
    EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1), "350,1,0,-4,-1,2,-1,0,0,-2,3,2,2,2,-3\n");
    // A header and 350 respondents, the last row ending in a line break too.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 351);
}

}  // namespace
}  // namespace tallyforge
