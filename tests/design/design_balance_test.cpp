#include "design/design_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "design/design_loader.h"
#include "design/design_writer.h"
#include "support/design_text.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::RecordingUi;
using testing::TempDir;

Design Loaded(const std::string& v1Text) {
    const TempDir dir;
    RecordingUi ui;
    return LoadDesign(ui, dir.Write("design.txt", v1Text)).design;
}

TEST(DesignBalance, CountsOfSmallDesignsWorkedOutByHand) {
    struct Case {
        const char* name;
        std::string design;  // version 1
        CountSpread oneWay, pairs, positions;
        bool connected, bibd;
        double dEfficiency;
    };
    const Case cases[] = {
        // The Fano plane: each item 3 times, each pair once, each item once per position (a Youden square).
        {"Fano plane",
         "1 7 3 7 0\n1 2 4\n2 3 5\n3 4 6\n4 5 7\n5 6 1\n6 7 2\n7 1 3\n",
         {3, 3, 3, 0},
         {1, 1, 1, 0},
         {1, 1, 1, 0},
         true,
         true,
         1.0},
        // Two sets {1,2}, {3,4}: 6 pairs, 2 shown once (mean 1/3, sd sqrt(1/3 - 1/9)); items not linked.
        {"two halves",
         "1 2 2 4 0\n1 2\n3 4\n",
         {1, 1, 1, 0},
         {0, 1, 1.0 / 3, std::sqrt(2.0 / 9)},
         // 8 cells item x position: 1 at (1,1), (2,2), (3,1), (4,2): mean 1/2, sd 1/2.
         {0, 1, 0.5, 0.5},
         false,
         false,
         0.0},
        // A path {1,2}, {2,3}: the information matrix is a quarter of the path's Laplacian, eigenvalues 1/4 and
        // 3/4; a BIBD of two pairs would have both 1/2: D-efficiency sqrt(3/16) / (1/2) = sqrt(3)/2.
        {"path of three",
         "1 2 2 3 0\n1 2\n2 3\n",
         {1, 2, 4.0 / 3, std::sqrt(2.0) / 3},
         {0, 1, 2.0 / 3, std::sqrt(2.0) / 3},
         {0, 1, 2.0 / 3, std::sqrt(2.0) / 3},
         true,
         false,
         std::sqrt(3.0) / 2},
        // An item twice in a set is no BIBD, and its own pair adds nothing; item 9 is outside 1..3 and not
        // counted.
        {"repeat and out of range",
         "1 3 2 3 0\n1 1\n2 3\n3 9\n",
         {1, 2, 5.0 / 3, std::sqrt(2.0) / 3},
         {0, 1, 1.0 / 3, std::sqrt(2.0 / 9)},
         {0, 1, 5.0 / 6, std::sqrt(5.0) / 6},
         false,
         false,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesignBalance balance = MeasureBalance(Loaded(c.design));
        const auto expectSpread = [](const CountSpread& got, const CountSpread& want) {
            EXPECT_EQ(got.min, want.min);
            EXPECT_EQ(got.max, want.max);
            EXPECT_NEAR(got.mean, want.mean, 1e-12);
            EXPECT_NEAR(got.sd, want.sd, 1e-12);
        };
        expectSpread(balance.overall.oneWay, c.oneWay);
        ASSERT_TRUE(balance.overall.pairs && balance.overall.positions);
        expectSpread(*balance.overall.pairs, c.pairs);
        expectSpread(*balance.overall.positions, c.positions);
        EXPECT_EQ(balance.overall.connected, c.connected);
        EXPECT_EQ(balance.connectedVersions, c.connected ? 1 : 0);
        EXPECT_EQ(balance.overall.bibd, c.bibd);
        ASSERT_TRUE(balance.overall.dEfficiency);
        EXPECT_NEAR(*balance.overall.dEfficiency, c.dEfficiency, 1e-9);
    }
}

TEST(DesignBalance, VersionsAreMeasuredAloneAndTogether) {
    // Two versions, each the two halves of four items: neither is linked, together they are: {1,2},{3,4} and
    // {1,3},{2,4} form the cycle 1-2-4-3-1, whose Laplacian has eigenvalues 2, 2, 4; times 1/4: 1/2, 1/2, 1.
    // Four pairs of trace 4 x 1/4 x 2 = 2 would give a BIBD 2/3 each: D = (1/4)^(1/3) / (2/3).
    const DesignBalance balance = MeasureBalance(Loaded("1 2 2 4 0\n1 2\n3 4\n2 2 2 4 0\n1 3\n2 4\n"));
    ASSERT_EQ(balance.perVersion.size(), 2u);
    EXPECT_EQ(balance.perVersion[1].number, 2);
    EXPECT_FALSE(balance.perVersion[0].counts.connected);
    EXPECT_EQ(balance.connectedVersions, 0);
    EXPECT_TRUE(balance.overall.connected);
    EXPECT_EQ(balance.overall.pairs->max, 1);
    EXPECT_EQ(balance.overall.pairs->min, 0);
    EXPECT_NEAR(*balance.overall.dEfficiency, std::cbrt(0.25) / (2.0 / 3), 1e-9);
    EXPECT_NEAR(*balance.perVersion[0].counts.dEfficiency, 0.0, 1e-12);
}

TEST(DesignBalance, VersionsWithoutSetsCostNoPositions) {
    // The two halves of four items, then 800 versions that claim a million items per set but show none. The
    // positions are those of the sets shown: two, as in the two halves alone (8 cells: mean 1/2, sd 1/2), not
    // a million per item for every one of the 801 groups.
    std::string text = "1 2 2 4 0\n1 2\n3 4\n";
    for (int v = 2; v <= 801; ++v) {
        text += std::to_string(v) + " 0 1000000 4 0\n";
    }
    const DesignBalance balance = MeasureBalance(Loaded(text));
    ASSERT_EQ(balance.perVersion.size(), 801u);
    ASSERT_TRUE(balance.overall.positions);
    EXPECT_EQ(balance.overall.positions->min, 0);
    EXPECT_EQ(balance.overall.positions->max, 1);
    EXPECT_DOUBLE_EQ(balance.overall.positions->mean, 0.5);
    EXPECT_DOUBLE_EQ(balance.overall.positions->sd, 0.5);
    ASSERT_TRUE(balance.perVersion[800].counts.positions);
    EXPECT_EQ(balance.perVersion[800].counts.positions->max, 0);
}

// The pair counts of a group of sets as the test counts them: min, max, mean, sd over all pairs of 1..n.
CountSpread PairSpread(const std::vector<testing::DesignSets>& groups, int n) {
    std::vector<long long> counts(static_cast<std::size_t>(n * n), 0);
    for (const auto& sets : groups) {
        for (const auto& set : sets) {
            for (std::size_t a = 0; a < set.size(); ++a) {
                for (std::size_t b = a + 1; b < set.size(); ++b) {
                    ++counts[static_cast<std::size_t>((std::min(set[a], set[b]) - 1) * n + std::max(set[a], set[b]) -
                                                      1)];
                }
            }
        }
    }
    CountSpread spread{1LL << 40, 0, 0, 0};
    double sum = 0;
    double squares = 0;
    const double cells = n * (n - 1) / 2.0;
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            const long long c = counts[static_cast<std::size_t>(a * n + b)];
            spread.min = std::min<std::int64_t>(spread.min, c);
            spread.max = std::max<std::int64_t>(spread.max, c);
            sum += static_cast<double>(c);
            squares += static_cast<double>(c) * static_cast<double>(c);
        }
    }
    spread.mean = sum / cells;
    spread.sd = std::sqrt(squares / cells - spread.mean * spread.mean);
    return spread;
}

TEST(DesignBalance, PairsCountedByKeyAndInAMatrixAgreeWithAReadingApart) {
    // Two versions of sets of 100 of 200 items, each window of the items' circle: each version shows fewer
    // pairs than the key limit (counted by key), both together more (counted in a matrix).
    constexpr int n = 200;
    constexpr int k = 100;
    Design design;
    for (int v = 1; v <= 2; ++v) {
        const int sets = v == 1 ? 506 : 505;
        DesignVersion version;
        version.SetNumber(v);
        version.SetItemsPerSet(k);
        version.SetNumItems(n);
        version.SetNumSets(sets);
        for (int i = 0; i < sets; ++i) {
            for (int p = 0; p < k; ++p) {
                version.GetSet(i).ItemAt(p) = (i * 37 + v * 11 + p) % n + 1;
            }
        }
        design.AddVersion(std::move(version));
    }
    const std::int64_t perSet = k * (k - 1) / 2;
    ASSERT_LE(506 * perSet, kBalancePairLimit);
    ASSERT_GT(1011 * perSet, kBalancePairLimit);
    ASSERT_LE(n, kBalanceDensePairItems);

    const std::map<int, testing::DesignSets> read = testing::ReadV2Sets(DesignV2Text(design));
    const DesignBalance balance = MeasureBalance(design);
    const struct {
        const char* name;
        const std::optional<CountSpread>& measured;
        CountSpread expected;
    } groups[] = {
        {"version 1 (keys)", balance.perVersion[0].counts.pairs, PairSpread({read.at(1)}, n)},
        {"version 2 (keys)", balance.perVersion[1].counts.pairs, PairSpread({read.at(2)}, n)},
        {"both (matrix)", balance.overall.pairs, PairSpread({read.at(1), read.at(2)}, n)},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group.name);
        ASSERT_TRUE(group.measured);
        EXPECT_EQ(group.measured->min, group.expected.min);
        EXPECT_EQ(group.measured->max, group.expected.max);
        EXPECT_NEAR(group.measured->mean, group.expected.mean, 1e-9);
        EXPECT_NEAR(group.measured->sd, group.expected.sd, 1e-6);
    }
    // The counts vary, so that min and max tell the paths apart.
    EXPECT_LT(groups[2].expected.min, groups[2].expected.max);
}

}  // namespace
}  // namespace tallyforge
