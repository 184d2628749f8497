#include "design/design_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/design_loader.h"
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

}  // namespace
}  // namespace tallyforge
