#include "design/design_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "design/bibd_constructions.h"
#include "design/design_balance.h"
#include "design/design_loader.h"
#include "design/design_writer.h"
#include "support/design_text.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using testing::RecordingUi;
using testing::TempDir;

using Sets = testing::DesignSets;

// max - min of a count over all its cells, zeros included.
int Spread(const std::map<std::vector<int>, int>& counts, std::size_t cells) {
    int low = counts.size() < cells ? 0 : 1 << 30;
    int high = 0;
    for (const auto& entry : counts) {
        low = std::min(low, entry.second);
        high = std::max(high, entry.second);
    }
    return high - low;
}

struct Counts {
    std::map<std::vector<int>, int> oneWay, pairs, positions;
};

void Count(const Sets& sets, Counts& counts) {
    for (const auto& set : sets) {
        for (std::size_t p = 0; p < set.size(); ++p) {
            ++counts.oneWay[{set[p]}];
            ++counts.positions[{set[p], static_cast<int>(p)}];
            for (std::size_t q = p + 1; q < set.size(); ++q) {
                ++counts.pairs[{std::min(set[p], set[q]), std::max(set[p], set[q])}];
            }
        }
    }
}

// Whether every item 1..n is reached from item 1 through sets that show both.
bool Linked(const Sets& sets, int n) {
    std::set<int> reached = {1};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& set : sets) {
            const bool touches = std::any_of(set.begin(), set.end(), [&](int item) { return reached.count(item); });
            for (const int item : set) {
                grew = (touches && reached.insert(item).second) || grew;
            }
        }
    }
    return static_cast<int>(reached.size()) == n;
}

TEST(DesignGenerator, CountsAreAtTheirOptimumAndBibdsExact) {
    struct Case {
        int n, k, s, v;
        bool bibd;
        int overallPairSpread;  // over all versions: what the search reaches, not within 1 in general
    };
    const Case cases[] = {
        // Sizes with a BIBD: the planes (7, 13, 21 items; 9, 16, 25), a cyclic difference set (11/5/11), the
        // complement of the Fano plane (7/4/7), two copies of one (7/3/14), all subsets (5/3/10).
        {7, 3, 7, 1, true, 0},
        {9, 3, 12, 1, true, 0},
        {13, 4, 13, 1, true, 0},
        {16, 4, 20, 1, true, 0},
        {21, 5, 21, 1, true, 0},
        {25, 5, 30, 1, true, 0},
        {11, 5, 11, 4, true, 0},
        {7, 4, 7, 2, true, 0},
        {7, 3, 14, 3, true, 0},
        {5, 3, 10, 1, true, 0},
        // Sizes without one: r or lambda not whole, fewer sets than items, or none known here.
        {30, 5, 12, 300, false, 2},
        {8, 3, 6, 1, false, 1},
        {12, 3, 10, 200, false, 2},
        {10, 4, 15, 7, false, 2},
        {6, 6, 2, 2, false, 0},
        {20, 4, 19, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.k) + "/" + std::to_string(c.s) + " x" +
                     std::to_string(c.v));
        const DesignRequest request{c.n, c.k, c.s, c.v, 7};
        ASSERT_FALSE(DesignRequestProblem(request));
        const GeneratedDesign made = GenerateDesign(request);
        EXPECT_EQ(made.bibd == BibdOutcome::Written, c.bibd);
        const std::map<int, Sets> versions = testing::ReadV2Sets(DesignV2Text(made.design));
        ASSERT_EQ(static_cast<int>(versions.size()), c.v);
        Counts all;
        const std::size_t pairCells = static_cast<std::size_t>(c.n * (c.n - 1) / 2);
        for (const auto& [number, sets] : versions) {
            SCOPED_TRACE("version " + std::to_string(number));
            ASSERT_EQ(static_cast<int>(sets.size()), c.s);
            for (const auto& set : sets) {
                ASSERT_EQ(static_cast<int>(set.size()), c.k);
                EXPECT_EQ(std::set<int>(set.begin(), set.end()).size(), set.size()) << "an item twice in a set";
                for (const int item : set) {
                    EXPECT_TRUE(item >= 1 && item <= c.n);
                }
            }
            Counts own;
            Count(sets, own);
            Count(sets, all);
            EXPECT_LE(Spread(own.oneWay, static_cast<std::size_t>(c.n)), 1);
            EXPECT_LE(Spread(own.pairs, pairCells), 1);
            EXPECT_LE(Spread(own.positions, static_cast<std::size_t>(c.n * c.k)), 1);
            if (c.bibd) {
                // Every pair exactly lambda = S K (K - 1) / (N (N - 1)) times.
                EXPECT_EQ(own.pairs.size(), pairCells);
                EXPECT_EQ(Spread(own.pairs, pairCells), 0);
                EXPECT_EQ(own.pairs.begin()->second, c.s * c.k * (c.k - 1) / (c.n * (c.n - 1)));
            }
            if (c.s * (c.k - 1) >= c.n - 1 && c.s * c.k >= c.n) {
                EXPECT_TRUE(Linked(sets, c.n));
            }
        }
        EXPECT_LE(Spread(all.oneWay, static_cast<std::size_t>(c.n)), 1);
        EXPECT_LE(Spread(all.positions, static_cast<std::size_t>(c.n * c.k)), 1);
        EXPECT_LE(Spread(all.pairs, pairCells), c.overallPairSpread);
        if (c.v > 1) {
            EXPECT_NE(versions.at(1), versions.at(2)) << "versions are copies";
        }
    }
}

TEST(DesignGenerator, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
    const DesignRequest request{30, 5, 12, 20, 42};
    const std::string first = DesignV2Text(GenerateDesign(request).design);
    EXPECT_EQ(DesignV2Text(GenerateDesign(request).design), first);
    DesignRequest other = request;
    other.seed = 43;
    EXPECT_NE(DesignV2Text(GenerateDesign(other).design), first);
}

TEST(DesignGenerator, BothFormatsReadBackThroughTheLoaderAsWritten) {
    const TempDir dir;
    const GeneratedDesign made = GenerateDesign({12, 4, 9, 3, 5});
    for (const bool v2 : {true, false}) {
        SCOPED_TRACE(v2 ? "version 2" : "version 1");
        const std::u16string path = dir.Write("design.txt", v2 ? DesignV2Text(made.design) : DesignV1Text(made.design));
        RecordingUi ui;
        const LoadedDesign loaded = LoadDesign(ui, path);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(loaded.formatVersion, v2 ? 2 : 1);
        ASSERT_EQ(loaded.design.GetVersionCount(), 3);
        for (std::int32_t v = 0; v < 3; ++v) {
            const DesignVersion& read = loaded.design.VersionAt(v);
            const DesignVersion& written = made.design.VersionAt(v);
            EXPECT_EQ(read.GetNumber(), v + 1);
            EXPECT_EQ(read.GetNumItems(), 12);
            ASSERT_EQ(read.GetNumSets(), 9);
            ASSERT_EQ(read.GetItemsPerSet(), 4);
            for (std::int32_t s = 0; s < 9; ++s) {
                for (std::int32_t p = 0; p < 4; ++p) {
                    EXPECT_EQ(read.GetSet(s).ItemAt(p), written.GetSet(s).ItemAt(p));
                }
            }
        }
    }
}

TEST(DesignGenerator, RefusesSizesItCannotMake) {
    struct Case {
        DesignRequest request;
        std::u16string message;
    };
    const Case cases[] = {
        {{0, 2, 3, 1, 1}, u"The number of items must be from 2 to 1000."},
        {{1, 1, 3, 1, 1}, u"The number of items must be from 2 to 1000."},
        {{1001, 5, 3, 1, 1}, u"The number of items must be from 2 to 1000."},
        {{5, 6, 3, 1, 1}, u"The number of items per set must be from 2 to the number of items (5)."},
        {{5, 1, 3, 1, 1}, u"The number of items per set must be from 2 to the number of items (5)."},
        {{5, 2, 0, 1, 1}, u"The number of sets must be from 1 to 100000."},
        {{5, 2, 3, 0, 1}, u"The number of versions must be from 1 to 100000."},
        {{1000, 10, 1000, 1000, 1},
         u"The design would show 10000000 items in all (versions times sets times items per set); with 1000 items "
         u"at most 2000000 are made."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesignRequestProblem(c.request).value_or(u""), c.message);
    }
}

TEST(DesignGenerator, SaysWhyNoBibdExistsAndWarnsOfTooFewSets) {
    // 30/5/12: r = 2, r (K - 1) = 8 is not a multiple of 29.
    EXPECT_EQ(GenerateDesign({30, 5, 12, 1, 1}).bibdText,
              u"No balanced incomplete block design of this size exists: the pairs cannot be shown equally often "
              u"(each item is shown 8 times, which is not a multiple of 29).  The design is as balanced as the "
              u"search found.");
    // 16/6/16 would be symmetric with K - lambda = 6 - 2 = 4, a square: the conditions hold; 22/7/22 has
    // K - lambda = 5.
    EXPECT_FALSE(BibdImpossibility(16, 6, 16));
    EXPECT_TRUE(BibdImpossibility(22, 7, 22));
    EXPECT_TRUE(BibdImpossibility(16, 4, 15));  // Fisher: fewer sets than items

    // 20 items in 3 sets of 4: shown fewer than three times (15 sets would do) and not linkable (7 sets).
    const GeneratedDesign few = GenerateDesign({20, 4, 3, 1, 1});
    ASSERT_EQ(few.warnings.size(), 2u);
    EXPECT_NE(few.warnings[0].find(u"15 sets would do"), std::u16string::npos);
    EXPECT_NE(few.warnings[1].find(u"At least 7 sets would do"), std::u16string::npos);
}

}  // namespace
}  // namespace tallyforge
