/*
 * Measures how evenly a design shows its items: how often each item, each item at each position
 * and each pair of items occurs, whether the items are linked through shared sets, whether the
 * sets form a BIBD, and a D-efficiency. MeasureBalance runs Measure over each version alone and
 * then over all of them together, through a Group that reads the sets in place. Measure walks the
 * sets several times, first for their shape, which decides what can be counted within the limits,
 * then for the counts and the links. GroupEfficiency makes its own pass to build a matrix.
 */
#include "design/design_balance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <unordered_map>

namespace tallyforge {

namespace {

// The spread over `cells` cells of counts given as one key per occurrence; keys sorted in place.
CountSpread SpreadOfKeys(std::vector<std::uint64_t>& keys, std::int64_t cells) {
    CountSpread spread;
    // A single item has no pairs, so its zero cells end here, before the divisions by the cell
    // count.
    if (cells <= 0) {
        return spread;
    }
    std::sort(keys.begin(), keys.end());
    std::int64_t distinct = 0;
    std::int64_t smallest = 0;
    std::int64_t largest = 0;
    double sumSquares = 0;
    // Each round takes one run of equal keys. Keys 3, 3, 8 over 3 cells give counts 2 and 1, so
    // max 2, mean 1 and sd sqrt(5/3 - 1), about 0.82.
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) {
            ++j;
        }
        const auto count = static_cast<std::int64_t>(j - i);
        smallest = distinct == 0 ? count : std::min(smallest, count);
        largest = std::max(largest, count);
        sumSquares += static_cast<double>(count) * static_cast<double>(count);
        ++distinct;
        i = j;
    }
    // A cell that never occurred has no key and so no run; fewer runs than cells means that the
    // true minimum is 0.
    spread.min = distinct < cells ? 0 : smallest;
    spread.max = largest;
    const double n = static_cast<double>(cells);
    spread.mean = static_cast<double>(keys.size()) / n;
    // Rounding can push equal counts slightly below zero here, and the square root would then be
    // NaN.
    spread.sd = std::sqrt(std::max(0.0, sumSquares / n - spread.mean * spread.mean));
    return spread;
}

// The weight of one pair of positions of a set of m items in the information matrix: the best choice at zero
// utilities gives 1/m^2, the worst among the other m-1 gives (m-2)/(m (m-1)^2) on average over the best.
double PairWeight(std::int64_t m) {
    // Needs m of at least 2, as m - 1 is a divisor. A set of 2 gives 1/4 + 0 = 0.25, a set of 4
    // gives 1/16 + 2/36, about 0.118.
    const auto size = static_cast<double>(m);
    return 1 / (size * size) + (size - 2) / (size * (size - 1) * (size - 1));
}

// Disjoint groups of items. Join returns true only when it merges two separate groups, so n items
// form one group exactly after n - 1 successful joins.
class UnionFind {
public:
    explicit UnionFind(std::int32_t n) : parent(static_cast<std::size_t>(n)) {
        std::iota(parent.begin(), parent.end(), 0);
    }
    std::int32_t Find(std::int32_t x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            // Points x at its grandparent on the way up, which shortens the path for later
            // searches; Join keeps no ranks, so this is what holds the chains down.
            parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
            x = parent[static_cast<std::size_t>(x)];
        }
        return x;
    }
    bool Join(std::int32_t a, std::int32_t b) {
        a = Find(a);
        b = Find(b);
        if (a == b) {
            return false;
        }
        parent[static_cast<std::size_t>(a)] = b;
        return true;
    }

private:
    std::vector<std::int32_t> parent;
};

// The spread of dense counts, one per cell.
CountSpread SpreadOfCounts(const std::vector<std::int64_t>& counts) {
    CountSpread spread;
    if (counts.empty()) {
        return spread;
    }
    const auto [low, high] = std::minmax_element(counts.begin(), counts.end());
    spread.min = *low;
    spread.max = *high;
    double sum = 0;
    double sumSquares = 0;
    for (const std::int64_t count : counts) {
        sum += static_cast<double>(count);
        sumSquares += static_cast<double>(count) * static_cast<double>(count);
    }
    const auto n = static_cast<double>(counts.size());
    spread.mean = sum / n;
    spread.sd = std::sqrt(std::max(0.0, sumSquares / n - spread.mean * spread.mean));
    return spread;
}

// The sets of versions [from, to) of a design, read in place: each as its 0-based item numbers, -1 for an
// item outside 1..n.
struct Group {
    // Held by reference, so the design must outlive the group and keep its sets unchanged during a
    // visit.
    const Design& design;
    std::int32_t from;
    std::int32_t to;
    std::int32_t n;

    template <class Visit>
    void ForEachSet(Visit&& visit) const {
        // One buffer serves all the sets, so a visitor must not keep a reference to it after it
        // returns.
        std::vector<std::int32_t> items;
        for (std::int32_t v = from; v < to; ++v) {
            const DesignVersion& version = design.VersionAt(v);
            for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
                const DesignSet& set = version.GetSet(s);
                items.resize(static_cast<std::size_t>(set.GetSize()));
                for (std::int32_t p = 0; p < set.GetSize(); ++p) {
                    const std::int32_t item = set.ItemAt(p);
                    items[static_cast<std::size_t>(p)] = item >= 1 && item <= n ? item - 1 : -1;
                }
                visit(static_cast<const std::vector<std::int32_t>&>(items));
            }
        }
    }
};

// D-efficiency of the group: the geometric mean of the non-zero eigenvalues of the pair matrix
// over the value they would share in a BIBD. It is 1 for full balance and 0 when the items are not
// connected. Needs n of at least 2, since n - 1 is a divisor. One set of all 3 items with weight w
// has minor 4w² - w² = 3w², so the mean is sqrt(3 · 3w²) = 3w, and the ideal is 6w / 2 = 3w.
double GroupEfficiency(const Group& group) {
    const std::int32_t n = group.n;
    const auto size = static_cast<std::size_t>(n);
    std::vector<double> laplacian(size * size, 0.0);
    double trace = 0;
    group.ForEachSet([&](const std::vector<std::int32_t>& set) {
        if (set.size() < 2) {
            return;
        }
        const double weight = PairWeight(static_cast<std::int64_t>(set.size()));
        // Counts every pair of positions, also those skipped below for a repeated or out-of-range
        // item, so such pairs lower the efficiency instead of dropping out of the comparison.
        trace += weight * static_cast<double>(set.size() * (set.size() - 1));
        for (std::size_t a = 0; a < set.size(); ++a) {
            for (std::size_t b = a + 1; b < set.size(); ++b) {
                const std::int32_t i = set[a];
                const std::int32_t j = set[b];
                if (i < 0 || j < 0 || i == j) {
                    continue;
                }
                const auto ui = static_cast<std::size_t>(i);
                const auto uj = static_cast<std::size_t>(j);
                laplacian[ui * size + ui] += weight;
                laplacian[uj * size + uj] += weight;
                laplacian[ui * size + uj] -= weight;
                laplacian[uj * size + ui] -= weight;
            }
        }
    });
    if (trace <= 0) {
        return 0;
    }
    // The product of the non-zero eigenvalues is n times the determinant of the matrix without its last row and
    // column (the matrix-tree theorem); Cholesky gives that determinant, and fails when the items are not
    // connected.
    const std::size_t m = size - 1;
    double logDet = 0;
    // Factors in place, column by column: each column needs the finished ones to its left. Only
    // the lower triangle is read and overwritten.
    for (std::size_t j = 0; j < m; ++j) {
        double diagonal = laplacian[j * size + j];
        for (std::size_t k = 0; k < j; ++k) {
            diagonal -= laplacian[j * size + k] * laplacian[j * size + k];
        }
        // The threshold scales with the average diagonal, so the set weights do not affect it.
        // Written as a negation so that a NaN also ends here.
        if (!(diagonal > 1e-9 * trace / static_cast<double>(size))) {
            return 0;
        }
        const double root = std::sqrt(diagonal);
        laplacian[j * size + j] = root;
        // Summed as logarithms because the product of many pivots could overflow or underflow a
        // double.
        logDet += std::log(root) * 2;
        for (std::size_t i = j + 1; i < m; ++i) {
            double value = laplacian[i * size + j];
            for (std::size_t k = 0; k < j; ++k) {
                value -= laplacian[i * size + k] * laplacian[j * size + k];
            }
            laplacian[i * size + j] = value / root;
        }
    }
    const double p = static_cast<double>(m);
    const double ideal = trace / p;  // every non-zero eigenvalue of a BIBD of the same sets
    return std::exp((std::log(static_cast<double>(n)) + logDet) / p) / ideal;
}

// Gathers the counts of one group. When n is outside the dense range only the one-way counts are
// filled; otherwise position and pair counts are added where their tables fit, and then the
// connection, BIBD and efficiency results that build on them.
BalanceCounts Measure(const Group& group, bool withEfficiency) {
    const std::int32_t n = group.n;
    BalanceCounts counts;
    std::int64_t pairPlaces = 0;
    std::int64_t sets = 0;
    std::optional<std::size_t> k;
    std::size_t widest = 0;  // the positions: as many as the largest set has
    bool blocksOk = true;
    group.ForEachSet([&](const std::vector<std::int32_t>& set) {
        ++sets;
        // For an empty set size() - 1 wraps around, but the cast makes it -1 and the product with
        // 0 is still 0.
        pairPlaces += static_cast<std::int64_t>(set.size()) * static_cast<std::int64_t>(set.size() - 1) / 2;
        // k holds the size of the previous set, and the first set is compared with itself.
        // blocksOk never turns true again, so comparing neighbours is enough to prove all sizes
        // equal.
        blocksOk = blocksOk && set.size() == k.value_or(set.size());
        k = set.size();
        widest = std::max(widest, set.size());
    });
    const bool dense = n >= 1 && n <= kBalanceItemLimit;
    if (!dense) {
        // Only the items shown have a count; the others are 0.
        std::unordered_map<std::int32_t, std::int64_t> shown;
        group.ForEachSet([&](const std::vector<std::int32_t>& set) {
            for (const std::int32_t item : set) {
                if (item >= 0) {
                    ++shown[item];
                }
            }
        });
        if (n > 0) {
            std::int64_t total = 0;
            std::vector<std::int64_t> values;
            for (const auto& entry : shown) {
                values.push_back(entry.second);
                total += entry.second;
            }
            const double cells = n;
            double sumSquares = 0;
            for (const std::int64_t value : values) {
                sumSquares += static_cast<double>(value) * static_cast<double>(value);
            }
            // As in SpreadOfKeys, an item without an entry was shown 0 times and sets the minimum.
            counts.oneWay.min = static_cast<std::int64_t>(shown.size()) < n
                                    ? 0
                                    : (values.empty() ? 0 : *std::min_element(values.begin(), values.end()));
            counts.oneWay.max = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
            counts.oneWay.mean = static_cast<double>(total) / cells;
            counts.oneWay.sd = std::sqrt(std::max(0.0, sumSquares / cells - counts.oneWay.mean * counts.oneWay.mean));
        }
        return counts;
    }
    const auto items = static_cast<std::size_t>(n);
    std::vector<std::int64_t> oneWay(items, 0);
    // Multiplied as doubles, so a large product cannot overflow before it meets the limit.
    const bool countPositions = static_cast<double>(n) * static_cast<double>(widest) <= kBalanceCellLimit;
    std::vector<std::int64_t> itemPositions(countPositions ? items * widest : 0, 0);
    // A key per pair shown, sorted, or beyond the limit a count per pair of items, where that fits.
    const bool pairKeys = pairPlaces <= kBalancePairLimit;
    // Keys take memory by the pairs shown, the table by items squared. When neither fits, pairs
    // are not counted, and the BIBD and efficiency results are not worked out either.
    const bool countPairs = pairKeys || n <= kBalanceDensePairItems;
    std::vector<std::uint64_t> pairs;
    std::vector<std::int32_t> pairCounts(pairKeys || !countPairs ? 0 : items * items, 0);
    group.ForEachSet([&](const std::vector<std::int32_t>& set) {
        for (std::size_t a = 0; a < set.size(); ++a) {
            const std::int32_t item = set[a];
            if (item < 0) {
                blocksOk = false;
                continue;
            }
            ++oneWay[static_cast<std::size_t>(item)];
            if (countPositions) {
                // One row per item, one column per position: item 2 at position 1 with widest 4 is
                // cell 9.
                ++itemPositions[static_cast<std::size_t>(item) * widest + a];
            }
            for (std::size_t b = a + 1; countPairs && b < set.size(); ++b) {
                const std::int32_t other = set[b];
                // An item paired with itself is no cell of the pair table, but a repeat within a
                // set rules out a BIBD.
                if (other == item) {
                    blocksOk = false;
                } else if (other >= 0) {
                    const auto low = static_cast<std::uint64_t>(std::min(item, other));
                    const auto high = static_cast<std::uint64_t>(std::max(item, other));
                    if (pairKeys) {
                        // Ordering the two gives both directions one key, and high < items keeps
                        // keys distinct: among 10 items, 7 with 3 and 3 with 7 are both 37.
                        pairs.push_back(low * items + high);
                    } else {
                        ++pairCounts[low * items + high];
                    }
                }
            }
        }
    });
    counts.oneWay = SpreadOfCounts(oneWay);
    if (countPositions) {
        counts.positions = SpreadOfCounts(itemPositions);
    }
    if (pairKeys) {
        const std::int64_t n64 = n;
        // Widened to 64 bits before multiplying; 5 items give 10 cells.
        counts.pairs = SpreadOfKeys(pairs, n64 * (n64 - 1) / 2);
    } else if (countPairs) {
        // Only cells with low < high were counted, so the diagonal and lower half must stay out or
        // their zeros would distort the spread.
        std::vector<std::int64_t> upper;
        upper.reserve(items * (items - 1) / 2);
        for (std::size_t i = 0; i < items; ++i) {
            for (std::size_t j = i + 1; j < items; ++j) {
                upper.push_back(pairCounts[i * items + j]);
            }
        }
        counts.pairs = SpreadOfCounts(upper);
    }
    // An item never shown cannot be linked to the others, so the search is skipped.
    if (counts.oneWay.min > 0) {
        UnionFind components(n);
        std::int32_t joined = 0;
        // Each set links its items to its first one in range.
        group.ForEachSet([&](const std::vector<std::int32_t>& set) {
            const auto first = std::find_if(set.begin(), set.end(), [](std::int32_t item) { return item >= 0; });
            // Starts at the first item itself; joining it to itself returns false and adds
            // nothing.
            for (auto other = first; first != set.end() && other != set.end(); ++other) {
                if (*other >= 0 && components.Join(*first, *other)) {
                    ++joined;
                }
            }
        });
        counts.connected = joined == n - 1;
    }
    const std::size_t size = k.value_or(0);
    // countPairs comes first because the pair spread is dereferenced further on and is set only
    // when pairs were counted. For 7 items in 7 sets of 3, a BIBD shows each item 3 times and each
    // pair once.
    counts.bibd = countPairs && sets > 0 && blocksOk && size >= 2 && size < items &&
                  counts.oneWay.min == counts.oneWay.max && counts.pairs->min == counts.pairs->max &&
                  counts.pairs->min >= 1;
    if (withEfficiency && countPairs && n >= 2 && n <= kDEfficiencyItemLimit) {
        counts.dEfficiency = GroupEfficiency(group);
    }
    return counts;
}

}  // namespace

// Every version is measured against the largest item count of any version, so one that leaves out
// some of those items gets a one-way minimum of 0 and does not count as connected.
DesignBalance MeasureBalance(const Design& design) {
    DesignBalance balance;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        balance.items = std::max(balance.items, design.VersionAt(v).GetNumItems());
    }
    const std::int32_t n = balance.items;
    // The factorisation takes about n³ steps per version; computed as a double, since 3000 items
    // already give 27 billion.
    const double cube = static_cast<double>(n) * n * n;
    const bool perVersionEfficiency = cube * design.GetVersionCount() <= kDEfficiencyWork;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        VersionBalance entry{design.VersionAt(v).GetNumber(),
                             Measure(Group{design, v, v + 1, n}, perVersionEfficiency)};
        balance.connectedVersions += entry.counts.connected ? 1 : 0;
        balance.perVersion.push_back(std::move(entry));
    }
    // Pools all the sets, so versions that are each unconnected can still form a connected whole.
    // Efficiency is requested here whatever the per-version work, subject to the limits in
    // Measure.
    balance.overall = Measure(Group{design, 0, design.GetVersionCount(), n}, true);
    return balance;
}

}  // namespace tallyforge
