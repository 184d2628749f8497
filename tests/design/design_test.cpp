/*
 * Pins down the in-memory model of a design: a Design holds versions, a version holds sets of one
 * common size, and a set holds item numbers. MakeVersion builds a version from nested lists and
 * ItemsOf reads it back for comparison. The two counts may be set in either order, a refused
 * resize leaves the version as it was, and positions outside a container throw
 * InvalidArgumentError. VersionLookup turns a version number into a zero-based position, or -1.
 */
#include "design/design.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "base/errors.h"

namespace tallyforge {
namespace {

using Sets = std::vector<std::vector<std::int32_t>>;

// Every set's item numbers, read through the accessors the job uses.
Sets ItemsOf(const DesignVersion& version) {
    Sets sets;
    for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
        const DesignSet& set = version.GetSet(s);
        // Every set must have the size the version reports, whichever of the two counts was set
        // first.
        EXPECT_EQ(set.GetSize(), version.GetItemsPerSet());
        std::vector<std::int32_t> items;
        for (std::int32_t k = 0; k < set.GetSize(); ++k) {
            items.push_back(set.ItemAt(k));
        }
        sets.push_back(items);
    }
    return sets;
}

// The first list gives the size for all sets, so the lists must be equally long: a longer later
// one would make ItemAt throw, a shorter one would leave zeros at its end. The number of items is
// not set and stays 0.
DesignVersion MakeVersion(std::int32_t number, const Sets& sets) {
    DesignVersion version;
    version.SetNumber(number);
    version.SetNumSets(static_cast<std::int32_t>(sets.size()));
    version.SetItemsPerSet(sets.empty() ? 0 : static_cast<std::int32_t>(sets[0].size()));
    for (std::size_t s = 0; s < sets.size(); ++s) {
        for (std::size_t k = 0; k < sets[s].size(); ++k) {
            version.GetSet(static_cast<std::int32_t>(s)).ItemAt(static_cast<std::int32_t>(k)) = sets[s][k];
        }
    }
    return version;
}

TEST(DesignVersion, SetsMadeBeforeTheirSizeAreSizedWithZeros) {
    DesignVersion version;
    version.SetNumSets(3);
    // The sets exist before their size is known, so this call has to resize the three already
    // there as well as record the 4.
    version.SetItemsPerSet(4);
    EXPECT_EQ(version.GetNumSets(), 3);
    EXPECT_EQ(ItemsOf(version), (Sets{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
}

TEST(DesignVersion, GrowingTheSetsKeepsTheFilledOnes) {
    DesignVersion version = MakeVersion(1, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    version.SetNumSets(3);
    EXPECT_EQ(ItemsOf(version), (Sets{{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}}));
}

TEST(DesignVersion, ShrinkingTheSetsDropsTheLastOnes) {
    DesignVersion version = MakeVersion(1, {{1, 2}, {3, 4}, {5, 6}});
    version.SetNumSets(1);
    EXPECT_EQ(ItemsOf(version), (Sets{{1, 2}}));
    EXPECT_THROW(version.GetSet(1), InvalidArgumentError);
    // A set that comes back is new, not the one dropped.
    version.SetNumSets(2);
    EXPECT_EQ(ItemsOf(version), (Sets{{1, 2}, {0, 0}}));
}

TEST(DesignVersion, ItemsPerSetCutsThenRefillsWithZeros) {
    DesignVersion version = MakeVersion(1, {{5, 6, 7}, {5, 6, 7}});
    version.SetItemsPerSet(2);
    EXPECT_EQ(ItemsOf(version), (Sets{{5, 6}, {5, 6}}));
    // Cutting to 2 discarded the 7 for good: growing to 4 fills the new slots with 0 instead of
    // bringing it back.
    version.SetItemsPerSet(4);
    EXPECT_EQ(ItemsOf(version), (Sets{{5, 6, 0, 0}, {5, 6, 0, 0}}));
}

TEST(DesignVersion, SetsAddedOneByOneComeSizedToItemsPerSet) {
    // How the version-2 reader builds a version: size first, then one set per data line.
    DesignVersion version;
    version.SetItemsPerSet(3);
    version.SetNumSets(1);
    version.GetSet(0).ItemAt(2) = 9;
    version.SetNumSets(2);
    EXPECT_EQ(ItemsOf(version), (Sets{{0, 0, 9}, {0, 0, 0}}));
}

TEST(DesignVersion, NegativeCountsAreRefusedAndChangeNothing) {
    DesignVersion version = MakeVersion(1, {{1, 2}});
    EXPECT_THROW(version.SetNumSets(-1), InvalidArgumentError);
    EXPECT_THROW(version.SetItemsPerSet(-1), InvalidArgumentError);
    // A refused count must not be stored, or the version would report a size that its sets do not
    // have.
    EXPECT_EQ(version.GetNumSets(), 1);
    EXPECT_EQ(version.GetItemsPerSet(), 2);
    EXPECT_EQ(ItemsOf(version), (Sets{{1, 2}}));
}

TEST(DesignVersion, NegativeItemsPerSetIsKeptOnlyWhileThereAreNoSets) {
    DesignVersion version;
    // A negative size is refused only when there is a set to be sized. The version-1 reader's
    // tests depend on this: the block "4 0 -2 9 0" has no sets and is accepted with -2.
    EXPECT_NO_THROW(version.SetItemsPerSet(-3));
    EXPECT_EQ(version.GetItemsPerSet(), -3);
    version.SetNumSets(0);
    EXPECT_EQ(version.GetNumSets(), 0);
    // A set cannot be sized to a negative count.
    EXPECT_THROW(version.SetNumSets(2), InvalidArgumentError);
    EXPECT_EQ(version.GetNumSets(), 0);
    EXPECT_THROW(version.GetSet(0), InvalidArgumentError);
}

TEST(DesignVersion, ResizesBeyondTheBudgetAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(DesignVersion&)> resize;
    };
    // INT32_MAX items of 4 bytes are about 8.6 GB for a single set. In the last case the two sets
    // together need 1.6 GB, so the budget has to cover the version as a whole, not one set at a
    // time.
    const Case cases[] = {
        {"all the sets there can be", [](DesignVersion& v) { v.SetNumSets(INT32_MAX); }},
        {"all the items there can be", [](DesignVersion& v) { v.SetItemsPerSet(INT32_MAX); }},
        // 800 MB would fit for one set, but the version has two.
        {"items that fit one set but not two", [](DesignVersion& v) { v.SetItemsPerSet(200'000'000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignVersion version = MakeVersion(7, {{1, 2}, {3, 4}});
        // EXPECT_THROW alone would not look at the description, which the version-1 reader's tests
        // expect as the message to the user.
        try {
            c.resize(version);
            ADD_FAILURE() << "no OutOfMemoryError";
        } catch (const OutOfMemoryError& error) {
            EXPECT_EQ(error.GetDescription(), u"Out of memory.");
        }
        EXPECT_EQ(version.GetNumber(), 7);
        EXPECT_EQ(version.GetNumSets(), 2);
        EXPECT_EQ(ItemsOf(version).size(), 2u);
        EXPECT_EQ(ItemsOf(version)[1].back(), 4);
    }
}

TEST(DesignVersion, ItemsPerSetOfAnEmptyVersionIsBudgetedWhenTheFirstSetComes) {
    DesignVersion version;
    version.SetItemsPerSet(INT32_MAX);  // no set holds it yet
    // The size takes no memory while there are no sets; the first set brings the whole request,
    // and its refusal must leave the count at 0.
    EXPECT_THROW(version.SetNumSets(1), OutOfMemoryError);
    EXPECT_EQ(version.GetNumSets(), 0);
    EXPECT_THROW(version.GetSet(0), InvalidArgumentError);
}

TEST(DesignModel, PositionsOutsideTheContainersAreRefused) {
    Design design;
    design.AddVersion(MakeVersion(1, {{1, 2, 3}, {4, 5, 6}}));
    DesignVersion& version = design.VersionAt(0);
    DesignSet& set = version.GetSet(0);
    struct Case {
        const char* name;
        std::function<void()> access;
    };
    // Valid positions run from 0 to count - 1. With one version, two sets and three items, the
    // first refused positions are 1, 2 and 3. std::as_const selects the const ItemAt, which needs
    // the same check as the writable one.
    const Case cases[] = {
        {"version -1", [&] { design.VersionAt(-1); }},
        {"version past the end", [&] { design.VersionAt(1); }},
        {"set -1", [&] { version.GetSet(-1); }},
        {"set past the end", [&] { version.GetSet(2); }},
        {"item -1", [&] { set.ItemAt(-1); }},
        {"item past the end", [&] { set.ItemAt(3); }},
        {"read-only item past the end", [&] { std::as_const(set).ItemAt(3); }},
        {"version on an empty design", [] { Design().VersionAt(0); }},
        {"set of a new version", [] { DesignVersion().GetSet(0); }},
        {"item of a new set", [] { DesignSet().ItemAt(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.access();
            ADD_FAILURE() << "no InvalidArgumentError";
        } catch (const InvalidArgumentError& error) {
            EXPECT_EQ(error.GetDescription(), u"An invalid argument was encountered.");
        }
    }
    EXPECT_EQ(set.ItemAt(2), 3);
    EXPECT_EQ(design.VersionAt(0).GetSet(1).ItemAt(0), 4);
}

TEST(Design, AddVersionReturnsThePositionOfItsCopy) {
    Design design;
    DesignVersion version = MakeVersion(4, {{1, 2}});
    EXPECT_EQ(design.AddVersion(version), 0);
    EXPECT_EQ(design.AddVersion(version), 1);
    // Changing the source after both calls shows that AddVersion stored copies: the design still
    // has 1 where the source now has 99.
    version.GetSet(0).ItemAt(0) = 99;
    EXPECT_EQ(design.GetVersionCount(), 2);
    EXPECT_EQ(design.VersionAt(0).GetSet(0).ItemAt(0), 1);
}

TEST(VersionLookup, FindsNothingInAnEmptyDesign) {
    EXPECT_EQ(VersionLookup(Design()).Find(1), -1);
}

TEST(VersionLookup, FindsTheFirstVersionWithTheNumber) {
    Design design;
    design.AddVersion(MakeVersion(1, {{10}}));
    design.AddVersion(MakeVersion(3, {{30}}));
    design.AddVersion(MakeVersion(3, {{31}}));
    design.AddVersion(MakeVersion(-5, {{50}}));
    // Positions 1 and 2 both carry number 3, as a version-1 file may repeat a number, and the
    // lower position wins. Negative numbers are ordinary keys, so -5 is found at position 3.
    const VersionLookup lookup(design);
    EXPECT_EQ(lookup.Find(1), 0);
    EXPECT_EQ(lookup.Find(3), 1);
    EXPECT_EQ(lookup.Find(-5), 3);
    EXPECT_EQ(lookup.Find(2), -1);
    EXPECT_EQ(lookup.Find(0), -1);
}

TEST(Design, CopiesShareNothing) {
    Design source;
    source.AddVersion(MakeVersion(1, {{1, 2}, {3, 4}}));

    // Copy construction, assignment and the copy of a single version are tried in turn. The copies
    // are changed in different places, and the source must show none of it.
    Design copy(source);
    copy.VersionAt(0).GetSet(0).ItemAt(0) = 50;
    Design assigned;
    assigned = source;
    assigned.VersionAt(0).SetNumSets(1);
    assigned.VersionAt(0).SetNumItems(12);
    DesignVersion versionCopy = source.VersionAt(0);
    versionCopy.GetSet(1).ItemAt(1) = 40;

    EXPECT_EQ(ItemsOf(source.VersionAt(0)), (Sets{{1, 2}, {3, 4}}));
    EXPECT_EQ(source.VersionAt(0).GetNumItems(), 0);
    EXPECT_EQ(copy.VersionAt(0).GetSet(0).ItemAt(0), 50);
    EXPECT_EQ(assigned.VersionAt(0).GetNumSets(), 1);
}

TEST(Design, SelfAssignmentChangesNothing) {
    Design design;
    design.AddVersion(MakeVersion(2, {{1, 2}, {3, 4}}));
    const Design& sameDesign = design;
    // Assigning through a reference reaches the same object. At each level, an assignment that
    // released its own contents before copying them would lose the version, the sets or the items.
    design = sameDesign;
    DesignVersion& version = design.VersionAt(0);
    const DesignVersion& sameVersion = version;
    version = sameVersion;
    DesignSet& set = version.GetSet(1);
    const DesignSet& sameSet = set;
    set = sameSet;
    EXPECT_EQ(design.GetVersionCount(), 1);
    EXPECT_EQ(design.VersionAt(0).GetNumber(), 2);
    EXPECT_EQ(ItemsOf(design.VersionAt(0)), (Sets{{1, 2}, {3, 4}}));
}

TEST(Design, ALargeStudyFitsTheBudget) {
    // 10,000 versions of 100 sets of 50 items: about 240 MB.
    DesignVersion version;
    version.SetNumSets(100);
    version.SetItemsPerSet(50);
    version.SetNumItems(50);
    Design design;
    for (std::int32_t v = 1; v <= 10'000; ++v) {
        version.SetNumber(v);
        // The last item is stamped with the version number before each copy, so the first version
        // must still hold 1 when the last holds 10,000. The items alone are 10,000 * 100 * 50 = 50
        // million numbers of 4 bytes, 200 MB.
        version.GetSet(99).ItemAt(49) = v;
        ASSERT_NO_THROW(design.AddVersion(version)) << "version " << v;
    }
    EXPECT_EQ(design.GetVersionCount(), 10'000);
    EXPECT_EQ(design.VersionAt(9'999).GetSet(99).ItemAt(49), 10'000);
    EXPECT_EQ(design.VersionAt(0).GetSet(99).ItemAt(49), 1);
}

}  // namespace
}  // namespace tallyforge
