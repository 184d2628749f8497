#pragma once

// How balanced a design is: how often each item is shown, each pair of items together, each item in each
// position; whether each version's items are connected through shared sets; whether the sets form a balanced
// incomplete block design; and the D-efficiency of the sets for the aggregate logit. Read from the design as
// it is, for a design from any source.

#include <cstdint>
#include <optional>
#include <vector>

#include "design/design.h"

namespace tallyforge {

// The spread of one kind of count over all of its cells (items, pairs of items, items by positions); cells
// never filled count as 0.
struct CountSpread {
    std::int64_t min = 0;
    std::int64_t max = 0;
    double mean = 0;
    double sd = 0;  // population standard deviation over the cells
};

// The counts of a group of sets: one version, or all versions together.
struct BalanceCounts {
    CountSpread oneWay;  // per item 1..N
    // Per unordered pair of two different items, and per item and position 1..K (K the largest number of
    // items of a set in the group); none when the design is too large to count them.
    std::optional<CountSpread> pairs;
    std::optional<CountSpread> positions;
    bool connected = false;  // every item shown, and all linked through sets that show two of them
    bool bibd = false;       // every set K different items, 2 <= K < N, every item and every pair equally often
    std::optional<double> dEfficiency;  // none when the size is beyond what is worked out
};

struct VersionBalance {
    std::int32_t number = 0;
    BalanceCounts counts;
};

struct DesignBalance {
    std::int32_t items = 0;  // N: the largest number of items of any version; items outside 1..N are not counted
    BalanceCounts overall;
    std::vector<VersionBalance> perVersion;
    std::int32_t connectedVersions = 0;
};

// Designs with more items than this get no pair, position or D-efficiency figures (their counts would not fit
// the memory a check may take); their one-way counts are still given.
inline constexpr std::int32_t kBalanceItemLimit = 5000;
// Nor do groups of sets that show more pairs than kBalancePairLimit in all, unless they have at most
// kBalanceDensePairItems items; nor positions when items times positions exceed kBalanceCellLimit.
inline constexpr std::int64_t kBalancePairLimit = 5000000;
inline constexpr std::int32_t kBalanceDensePairItems = 2000;
inline constexpr std::int64_t kBalanceCellLimit = 5000000;
// The D-efficiency of one group of sets is worked out for up to this many items, and per version only while
// the versions together take at most kDEfficiencyWork multiplications (items cubed per version).
inline constexpr std::int32_t kDEfficiencyItemLimit = 1000;
inline constexpr double kDEfficiencyWork = 2e9;

// The D-efficiency of a group of sets: the product of the n-1 non-zero eigenvalues of the information matrix
// of the best-worst logit at zero utilities, to the power 1/(n-1), over the same for a BIBD of the same number
// and size of sets; 0 when the items are not connected.
DesignBalance MeasureBalance(const Design& design);

}  // namespace tallyforge
