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
        int overallPairSpread;  // over all versions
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
        // Sizes without one: r or lambda not whole, fewer sets than items, or none known here. Over all
        // versions the pairs come within 1 where the size allows: 30/5/12 x 300 shows 300 x 12 x 10 = 36000
        // pairs over 435, 82 or 83 each; 12/3/10 x 200 shows 6000 over 66, 90 or 91; 20/4/10 x 50 shows 3000
        // over 190, 15 or 16.
        {30, 5, 12, 300, false, 1},
        {8, 3, 6, 1, false, 1},
        {12, 3, 10, 200, false, 1},
        {20, 4, 10, 50, false, 1},
        {10, 4, 15, 7, false, 1},
        {6, 6, 2, 2, false, 0},
        {20, 4, 19, 1, false, 1},
        // Every item shown, some once more than others in a version: 30/5/8 x 300 shows 24000 pairs over 435,
        // 55 or 56 each; 40/4/15 x 200 shows 18000 over 780, 23 or 24.
        {30, 5, 8, 300, false, 1},
        {40, 4, 15, 200, false, 1},
        // Fewer places per version than items, where which items a version shows decides the pairs over all
        // versions: 20/4/1 x 500 shows 3000 pairs over 190, 15 or 16 each; 30/5/4 x 300 shows 12000 over 435,
        // 27 or 28; 1000/10/1 x 200 shows 9000 over 499500, none twice. 50/5/2 x 100 shows each item 20
        // times, 4 in each position, and 2000 pairs over 1225, 1 or 2 each. 60/4/6 x 200 shows 7200 over
        // 1770, 4 or 5.
        {20, 4, 1, 500, false, 1},
        {30, 5, 4, 300, false, 1},
        {1000, 10, 1, 200, false, 1},
        {50, 5, 2, 100, false, 1},
        {60, 4, 6, 200, false, 1},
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

TEST(DesignGenerator, PositionsComeWithinOneOverAllVersionsWhateverTheSeed) {
    // Sizes and seeds whose item-by-position counts over all versions the random refining alone left 2 apart.
    struct Case {
        int n, k, s, v;
        std::uint64_t seed;
    };
    const Case cases[] = {{20, 4, 10, 50, 1}, {20, 4, 10, 50, 9}, {30, 5, 8, 300, 6}, {40, 4, 15, 200, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.k) + "/" + std::to_string(c.s) + " x" +
                     std::to_string(c.v) + " seed " + std::to_string(c.seed));
        const std::map<int, Sets> versions =
            testing::ReadV2Sets(DesignV2Text(GenerateDesign({c.n, c.k, c.s, c.v, c.seed}).design));
        Counts all;
        for (const auto& [number, sets] : versions) {
            Counts own;
            Count(sets, own);
            Count(sets, all);
            EXPECT_LE(Spread(own.positions, static_cast<std::size_t>(c.n * c.k)), 1) << "version " << number;
        }
        EXPECT_LE(Spread(all.positions, static_cast<std::size_t>(c.n * c.k)), 1);
    }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(DesignGenerator, TheLargeSizeComesWithinOneOverAllVersions) {
    GTEST_SKIP() << "the large size takes minutes under the sanitizers; the other builds run it";
}
#else
TEST(DesignGenerator, TheLargeSizeComesWithinOneOverAllVersions) {
    // 100 items, 25 sets of 6, 1000 versions: 1000 x 25 x 15 = 375000 pairs over 4950, a mean of 75.76, so
    // 1200 pairs at 75 and 3750 at 76; each version's own pairs shown at most once (375 of 4950), each item
    // 1500 times over all versions.
    const std::map<int, Sets> versions =
        testing::ReadV2Sets(DesignV2Text(GenerateDesign({100, 6, 25, 1000, 1}).design));
    ASSERT_EQ(versions.size(), 1000u);
    Counts all;
    for (const auto& [number, sets] : versions) {
        Counts own;
        Count(sets, own);
        Count(sets, all);
        ASSERT_EQ(own.pairs.size(), 375u) << "version " << number << " shows a pair twice";
    }
    ASSERT_EQ(all.pairs.size(), 4950u);
    for (const auto& [pair, count] : all.pairs) {
        EXPECT_TRUE(count == 75 || count == 76) << pair[0] << "," << pair[1] << ": " << count;
    }
    for (const auto& [item, count] : all.oneWay) {
        EXPECT_EQ(count, 1500) << "item " << item[0];
    }
}
#endif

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

TEST(DesignGenerator, SymmetricSizesMeetTheSquareConditions) {
    // Sizes with as many sets as items (so K items per set is also each item's count, lambda = K (K - 1) /
    // (N - 1)), each worked out by hand.
    struct Case {
        int n, k;
        const char16_t* ruledOut;  // the end of the reason, or none
    };
    const Case cases[] = {
        // Even N: K - lambda must be a square. 22/7: lambda 2, 5 is not; 16/6: lambda 2, 4 is.
        {22, 7, u"with an even number of items and as many sets, 5 must be a square."},
        {16, 6, nullptr},
        // Odd N: x^2 = (K - lambda) y^2 + (-1)^((N-1)/2) lambda z^2 must have a solution other than 0, 0, 0.
        // 29/8: lambda 2, x^2 = 6 y^2 + 2 z^2; mod 3, x^2 = 2 z^2 needs 3 | x and 3 | z (2 is no square mod 3),
        // then 9 | 6 y^2 needs 3 | y: only 0, 0, 0 by descent.
        {29, 8,
         u"with an odd number of items and as many sets, x^2 = 6 y^2 + 2 z^2 would need a solution in whole "
         u"numbers other than 0, 0, 0, and it has none."},
        // 211/15 (a plane of order 14): lambda 1, x^2 + z^2 = 14 y^2, and 7 is 3 mod 4.
        {211, 15,
         u"with an odd number of items and as many sets, x^2 = 14 y^2 - 1 z^2 would need a solution in whole "
         u"numbers other than 0, 0, 0, and it has none."},
        // Solutions by hand: 111/11 (order 10): x^2 + z^2 = 10 y^2 has 1 + 9 = 10; 7/3: 1 + 1 = 2;
        // 11/5 (lambda 2): x^2 = 3 y^2 - 2 z^2 has 1 = 3 - 2; 15/7 (lambda 3): x^2 = 4 y^2 - 3 z^2 has 1 = 4 - 3;
        // 37/9 (lambda 2): x^2 = 7 y^2 + 2 z^2 has 9 = 7 + 2.
        {111, 11, nullptr},
        {7, 3, nullptr},
        {11, 5, nullptr},
        {15, 7, nullptr},
        {37, 9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.k));
        const std::optional<std::u16string> reason = BibdImpossibility(c.n, c.k, c.n);
        if (c.ruledOut) {
            EXPECT_EQ(reason.value_or(u"none"), c.ruledOut);
        } else {
            EXPECT_FALSE(reason);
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
    EXPECT_TRUE(BibdImpossibility(16, 4, 15));  // Fisher: fewer sets than items

    // A plane of order 6 (43 items, 7 per set, 43 sets, lambda 1) would need x^2 + z^2 = 6 y^2 in whole
    // numbers: a sum of two squares has every prime 3 mod 4 to an even power, 6 y^2 has 3 to an odd one.
    EXPECT_EQ(GenerateDesign({43, 7, 43, 1, 1}).bibdText,
              u"No balanced incomplete block design of this size exists: with an odd number of items and as many "
              u"sets, x^2 = 6 y^2 - 1 z^2 would need a solution in whole numbers other than 0, 0, 0, and it has "
              u"none.  The design is as balanced as the search found.");

    // 20 items in 3 sets of 4: shown fewer than three times (15 sets would do) and not linkable (7 sets).
    const GeneratedDesign few = GenerateDesign({20, 4, 3, 1, 1});
    ASSERT_EQ(few.warnings.size(), 2u);
    EXPECT_NE(few.warnings[0].find(u"15 sets would do"), std::u16string::npos);
    EXPECT_NE(few.warnings[1].find(u"At least 7 sets would do"), std::u16string::npos);
}

// A user interaction that notes the making's progress and asks it to stop after a number of reports.
class WatchingUi : public RecordingUi {
public:
    explicit WatchingUi(int stopAfter) : reportsBeforeStop(stopAfter) {}
    void ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) override {
        stages.insert(stage);
        shown.push_back(done);
        totals.insert(total);
    }
    bool CancelRequested() const override {
        return reportsBeforeStop >= 0 && static_cast<int>(shown.size()) >= reportsBeforeStop;
    }

    int reportsBeforeStop;
    std::set<ProgressStage> stages;
    std::vector<std::int64_t> shown;
    std::set<std::int64_t> totals;
};

TEST(DesignGenerator, ShowsItsProgressAndStopsWhenAskedWithTheSameDesign) {
    // A search size, a BIBD size, and one with fewer places than items: each of the three ways of making.
    const DesignRequest requests[] = {{30, 5, 12, 40, 3}, {7, 3, 7, 5, 1}, {20, 4, 1, 100, 2}};
    for (const DesignRequest& request : requests) {
        SCOPED_TRACE(request.items);
        WatchingUi watching(-1);
        EXPECT_EQ(DesignV2Text(GenerateDesign(request, &watching).design),
                  DesignV2Text(GenerateDesign(request).design));
        EXPECT_EQ(watching.stages, std::set<ProgressStage>{ProgressStage::Designing});
        EXPECT_EQ(watching.totals, std::set<std::int64_t>{1000});
        ASSERT_FALSE(watching.shown.empty());
        EXPECT_TRUE(std::is_sorted(watching.shown.begin(), watching.shown.end()));
        EXPECT_GE(watching.shown.front(), 0);
        EXPECT_LE(watching.shown.back(), 1000);

        WatchingUi stopping(2);
        EXPECT_THROW(GenerateDesign(request, &stopping), ConversionAborted);
        EXPECT_EQ(stopping.shown.size(), 2U);
    }
}

}  // namespace
}  // namespace tallyforge
