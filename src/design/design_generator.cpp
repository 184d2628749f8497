#include "design/design_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

#include "base/messages.h"
#include "base/user_interaction.h"
#include "base/xoshiro.h"
#include "design/bibd_constructions.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// How far the making has come, in thousandths: the versions' search up to the half, the balancing between
// versions the rest; each report is also where the making stops once the user has asked it to. Reports are
// passed on only as the thousandths change, and the question asked every so often, so that the inner loops may
// report at every step.
class DesignProgress {
public:
    explicit DesignProgress(UserInteraction* user) : ui(user) {}

    void At(std::int64_t done, std::int64_t total, std::int64_t from, std::int64_t to) {
        if (ui == nullptr) {
            return;
        }
        const std::int64_t shown = from + (to - from) * std::min(done, total) / std::max<std::int64_t>(total, 1);
        if (shown != last) {
            last = shown;
            ui->ShowProgress(ProgressStage::Designing, shown, kWhole);
        } else if (++quiet < kAskEvery) {
            return;
        }
        quiet = 0;
        StopIfCancelled(*ui);
    }

    static constexpr std::int64_t kWhole = 1000;
    static constexpr std::int64_t kHalf = kWhole / 2;

private:
    static constexpr int kAskEvery = 1024;
    UserInteraction* ui;
    std::int64_t last = -1;
    int quiet = 0;
};

using Blocks = std::vector<std::vector<std::int32_t>>;

// The generator's draws, with their own bounded draw: the standard library's distributions differ between
// implementations, and the same seed must give the same bytes everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : bits(seed) {}
    std::uint64_t Next() { return bits.Next(); }
    // Uniform in 0..n-1, n >= 1.
    std::int32_t Below(std::int64_t n) {
        const auto bound = static_cast<std::uint64_t>(n);
        const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % bound);
        std::uint64_t value = Next();
        while (value >= limit) {
            value = Next();
        }
        return static_cast<std::int32_t>(value % bound);
    }
    template <class T>
    void Shuffle(std::vector<T>& values) {
        for (std::size_t i = values.size(); i > 1; --i) {
            std::swap(values[i - 1], values[static_cast<std::size_t>(Below(static_cast<std::int64_t>(i)))]);
        }
    }

private:
    Xoshiro256 bits;
};

// ---- Positions ----

// Puts the items of each set in an order such that every item is in every position equally often within 1:
// the sets and the items (each split into groups of at most k of its appearances) form a bipartite graph of
// largest degree k, whose edges k colours cover so that no two edges at a node share one (Konig).
void ArrangePositions(std::vector<std::vector<std::int32_t>>& sets, std::int32_t n, std::int32_t k) {
    const std::size_t s = sets.size();
    const auto width = static_cast<std::size_t>(k);
    std::vector<std::int32_t> seen(static_cast<std::size_t>(n), 0);
    std::vector<std::int32_t> firstNode(static_cast<std::size_t>(n), -1);
    // The item node of every place of every set.
    std::vector<std::vector<std::int32_t>> nodeOf(s, std::vector<std::int32_t>(width));
    std::int32_t nodes = 0;
    for (std::size_t i = 0; i < s; ++i) {
        for (std::size_t p = 0; p < width; ++p) {
            const auto item = static_cast<std::size_t>(sets[i][p]);
            if (seen[item] % k == 0) {
                firstNode[item] = nodes++;
            }
            ++seen[item];
            nodeOf[i][p] = firstNode[item];
        }
    }
    // colourAt[node][colour]: the node at the other end of the edge of that colour, or -1.
    std::vector<std::int32_t> leftAt(s * width, -1);
    std::vector<std::int32_t> rightAt(static_cast<std::size_t>(nodes) * width, -1);
    auto left = [&](std::size_t node, std::int32_t c) -> std::int32_t& {
        return leftAt[node * width + static_cast<std::size_t>(c)];
    };
    auto right = [&](std::size_t node, std::int32_t c) -> std::int32_t& {
        return rightAt[node * width + static_cast<std::size_t>(c)];
    };
    for (std::size_t i = 0; i < s; ++i) {
        for (std::size_t p = 0; p < width; ++p) {
            const auto v = static_cast<std::size_t>(nodeOf[i][p]);
            std::int32_t a = 0;
            while (left(i, a) >= 0) {
                ++a;
            }
            std::int32_t b = 0;
            while (right(v, b) >= 0) {
                ++b;
            }
            if (right(v, a) >= 0) {
                // Swap colours a and b along the path from v that alternates a, b, a, ...; it cannot reach i.
                std::vector<std::pair<std::size_t, std::size_t>> path;  // (set, item node) edges, colour a first
                std::size_t at = v;
                std::int32_t colour = a;
                bool onRight = true;
                for (;;) {
                    const std::int32_t next = onRight ? right(at, colour) : left(at, colour);
                    if (next < 0) {
                        break;
                    }
                    const auto other = static_cast<std::size_t>(next);
                    path.emplace_back(onRight ? other : at, onRight ? at : other);
                    at = other;
                    onRight = !onRight;
                    colour = colour == a ? b : a;
                }
                for (std::size_t e = 0; e < path.size(); ++e) {
                    const std::int32_t old = e % 2 == 0 ? a : b;
                    left(path[e].first, old) = -1;
                    right(path[e].second, old) = -1;
                }
                for (std::size_t e = 0; e < path.size(); ++e) {
                    const std::int32_t now = e % 2 == 0 ? b : a;
                    left(path[e].first, now) = static_cast<std::int32_t>(path[e].second);
                    right(path[e].second, now) = static_cast<std::int32_t>(path[e].first);
                }
            }
            left(i, a) = static_cast<std::int32_t>(v);
            right(v, a) = static_cast<std::int32_t>(i);
        }
    }
    // Each set's item node per colour, back to items: an item's nodes are distinct in a set.
    for (std::size_t i = 0; i < s; ++i) {
        std::vector<std::int32_t> ordered(width);
        for (std::size_t c = 0; c < width; ++c) {
            const std::int32_t node = left(i, static_cast<std::int32_t>(c));
            const auto place =
                static_cast<std::size_t>(std::find(nodeOf[i].begin(), nodeOf[i].end(), node) - nodeOf[i].begin());
            ordered[c] = sets[i][place];
        }
        sets[i] = std::move(ordered);
    }
}

// ---- The search for a version ----

// Pair counts of the version and of all versions so far, dense over the items.
class PairCounts {
public:
    explicit PairCounts(std::int32_t n) : size(static_cast<std::size_t>(n)), counts(size * size, 0) {}
    std::int32_t& At(std::int32_t a, std::int32_t b) {
        return counts[static_cast<std::size_t>(a) * size + static_cast<std::size_t>(b)];
    }
    void Change(std::int32_t a, std::int32_t b, std::int32_t by) {
        At(a, b) += by;
        At(b, a) += by;
    }
    // Back to zero at the pairs of the sets, which hold all that the counts hold; far cheaper than clearing all
    // items squared for a version.
    void ClearSets(const std::vector<std::vector<std::int32_t>>& sets) {
        for (const auto& set : sets) {
            for (std::size_t a = 0; a < set.size(); ++a) {
                for (std::size_t b = 0; b < a; ++b) {
                    At(set[a], set[b]) = 0;
                    At(set[b], set[a]) = 0;
                }
            }
        }
    }

private:
    std::size_t size;
    std::vector<std::int32_t> counts;
};

// Whether the sets link all items 0 to items - 1, by union-find over `parent`. With labelGroups, each item's
// entry is then its group's root, so that two items are linked when their entries are equal; the final pass,
// which asks only whether all are linked, leaves that out.
bool LinkItems(const Blocks& sets, std::int32_t items, std::vector<std::int32_t>& parent, bool labelGroups) {
    parent.resize(static_cast<std::size_t>(items));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](std::int32_t x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            x = parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        }
        return x;
    };
    std::int32_t joined = 0;
    for (const auto& set : sets) {
        for (std::size_t p = 1; p < set.size(); ++p) {
            const std::int32_t a = find(set[0]);
            const std::int32_t b = find(set[p]);
            if (a != b) {
                parent[static_cast<std::size_t>(a)] = b;
                ++joined;
            }
        }
    }
    if (labelGroups) {
        for (std::int32_t item = 0; item < items; ++item) {
            parent[static_cast<std::size_t>(item)] = find(item);
        }
    }
    return joined == items - 1;
}

class VersionSearch {
public:
    VersionSearch(const DesignRequest& req, Random& rng, PairCounts& all, std::vector<std::int64_t>& allShown)
        : request(req),
          random(rng),
          overall(all),
          overallShown(allShown),
          version(req.items),
          addCost(static_cast<std::size_t>(req.items), 0) {
        // The swaps of all versions together (each changes about 4K pair counts, in making a version and in
        // polishing it) stay within a bound, whatever the size.
        constexpr double kSwapWork = 4e8;
        const double perVersion = kSwapWork / (static_cast<double>(req.versions) * 8.0 * req.perSet);
        swapTries = static_cast<std::int64_t>(
            std::min(40.0 * static_cast<double>(req.sets) * req.perSet, std::max(perVersion, 0.0)));
    }

    Blocks Make();

private:
    // A version's own balance comes first: a respondent sees only it.
    static constexpr std::int64_t kVersionWeight = 16;
    // The change in cost, the sum of squares of the pair counts (the version's weighted), of one more (by = 1)
    // or one fewer (by = -1) showing of a pair; applied to the counts.
    std::int64_t ChangePair(std::int32_t a, std::int32_t b, std::int32_t by) {
        const std::int64_t c = version.At(a, b);
        const std::int64_t total = overall.At(a, b);
        const std::int64_t delta =
            by > 0 ? kVersionWeight * (2 * c + 1) + (2 * total + 1) : kVersionWeight * (1 - 2 * c) + (1 - 2 * total);
        version.Change(a, b, by);
        overall.Change(a, b, by);
        return delta;
    }
    std::int64_t ReplaceInSet(std::vector<std::int32_t>& set, std::size_t place, std::int32_t item) {
        std::int64_t delta = 0;
        const std::int32_t old = set[place];
        for (std::size_t p = 0; p < set.size(); ++p) {
            if (p != place) {
                delta += ChangePair(old, set[p], -1);
                delta += ChangePair(item, set[p], 1);
            }
        }
        set[place] = item;
        return delta;
    }
    // How often the version shows each item: `copies` each at least, and one more to `spare` of the items marked
    // `optional`, whichever the search finds best.
    struct Showings {
        std::vector<std::int32_t> copies;
        std::vector<char> optional;
        std::int32_t spare = 0;
    };
    Showings Copies();
    // An item joins the set: the cost of every other item grows by its pairs with it; the item itself is
    // marked taken (a negative cost).
    void AddToCosts(std::int32_t item) {
        for (std::int32_t other = 0; other < request.items; ++other) {
            addCost[static_cast<std::size_t>(other)] +=
                kVersionWeight * version.At(item, other) + overall.At(item, other);
        }
        addCost[static_cast<std::size_t>(item)] = std::numeric_limits<std::int64_t>::min() / 2;
    }
    Blocks Fill(Showings showings);
    void Improve(Blocks& sets);
    // Whether all items are linked; leaves each item's group in `component`.
    bool Connected(const Blocks& sets);
    void Connect(Blocks& sets);

    const DesignRequest& request;
    Random& random;
    PairCounts& overall;
    std::vector<std::int64_t>& overallShown;
    PairCounts version;
    std::int64_t swapTries = 0;
    std::vector<std::int64_t> addCost;
    std::vector<std::int32_t> component;
};

// How often each item is shown in the version: all equally, within 1, and the extra showings to the items
// shown least over the versions so far. Of the items tied at the last level that gets them, which ones do is
// left to the filling, by their pairs: when a version shows fewer places than items, that choice is all there
// is to the pairs over all versions.
VersionSearch::Showings VersionSearch::Copies() {
    const std::int64_t places = static_cast<std::int64_t>(request.sets) * request.perSet;
    const auto base = static_cast<std::int32_t>(places / request.items);
    const auto extra = static_cast<std::int32_t>(places % request.items);
    std::vector<std::int32_t> order(static_cast<std::size_t>(request.items));
    std::iota(order.begin(), order.end(), 0);
    random.Shuffle(order);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return overallShown[static_cast<std::size_t>(a)] < overallShown[static_cast<std::size_t>(b)];
    });
    Showings showings{std::vector<std::int32_t>(static_cast<std::size_t>(request.items), base),
                      std::vector<char>(static_cast<std::size_t>(request.items), 0), 0};
    if (base > 0 || extra == 0) {
        // Every item is shown anyway: the extras go to the first in the order, as one left its base copies for
        // the last set could not take its extra one as well.
        for (std::int32_t i = 0; i < extra; ++i) {
            ++showings.copies[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        }
        return showings;
    }
    const std::int64_t level = overallShown[static_cast<std::size_t>(order[static_cast<std::size_t>(extra - 1)])];
    showings.spare = extra;
    for (std::size_t item = 0; item < overallShown.size(); ++item) {
        if (overallShown[item] < level) {
            ++showings.copies[item];
            --showings.spare;
        } else if (overallShown[item] == level) {
            showings.optional[item] = 1;
        }
    }
    return showings;
}

// Set by set, each place the item that adds the least pair cost; an item with as many copies left as sets
// left goes in first, so that no set ever has to show an item twice.
Blocks VersionSearch::Fill(Showings showings) {
    const std::int32_t k = request.perSet;
    std::vector<std::int32_t>& copies = showings.copies;
    Blocks sets;
    std::vector<std::int32_t> candidates;
    for (std::int32_t s = 0; s < request.sets; ++s) {
        const std::int32_t setsLeft = request.sets - s;
        std::vector<std::int32_t> set;
        for (std::int32_t item = 0; item < request.items; ++item) {
            if (copies[static_cast<std::size_t>(item)] >= setsLeft) {
                set.push_back(item);
            }
        }
        for (std::size_t a = 0; a < set.size(); ++a) {
            for (std::size_t b = 0; b < a; ++b) {
                ChangePair(set[a], set[b], 1);
            }
        }
        // The pair cost each item would add to the set, kept up to date as the set grows.
        std::fill(addCost.begin(), addCost.end(), 0);
        for (const std::int32_t item : set) {
            AddToCosts(item);
        }
        while (static_cast<std::int32_t>(set.size()) < k) {
            std::int64_t best = 0;
            candidates.clear();
            for (std::int32_t item = 0; item < request.items; ++item) {
                const auto at = static_cast<std::size_t>(item);
                if ((copies[at] == 0 && (showings.optional[at] == 0 || showings.spare == 0)) || addCost[at] < 0) {
                    continue;
                }
                // Items with more copies left go first among equals, which keeps the last sets free.
                const std::int64_t cost = addCost[at] * (request.sets + 1) - copies[at];
                if (candidates.empty() || cost < best) {
                    candidates.assign(1, item);
                    best = cost;
                } else if (cost == best) {
                    candidates.push_back(item);
                }
            }
            const std::int32_t chosen =
                candidates[static_cast<std::size_t>(random.Below(static_cast<std::int64_t>(candidates.size())))];
            const auto at = static_cast<std::size_t>(chosen);
            if (copies[at] == 0) {
                // One of the spare showings: the item's one copy, taken off below with the others.
                showings.optional[at] = 0;
                --showings.spare;
                copies[at] = 1;
            }
            for (const std::int32_t other : set) {
                ChangePair(chosen, other, 1);
            }
            set.push_back(chosen);
            AddToCosts(chosen);
        }
        for (const std::int32_t item : set) {
            --copies[static_cast<std::size_t>(item)];
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// Swaps of two items between two sets, kept when they do not raise the pair cost.
void VersionSearch::Improve(Blocks& sets) {
    if (sets.size() < 2) {
        return;
    }
    const std::int64_t tries = swapTries;
    const auto s = static_cast<std::int64_t>(sets.size());
    for (std::int64_t t = 0; t < tries; ++t) {
        const auto a = static_cast<std::size_t>(random.Below(s));
        const auto b = static_cast<std::size_t>(random.Below(s));
        if (a == b) {
            continue;
        }
        const auto pa = static_cast<std::size_t>(random.Below(request.perSet));
        const auto pb = static_cast<std::size_t>(random.Below(request.perSet));
        const std::int32_t x = sets[a][pa];
        const std::int32_t y = sets[b][pb];
        if (x == y || std::find(sets[a].begin(), sets[a].end(), y) != sets[a].end() ||
            std::find(sets[b].begin(), sets[b].end(), x) != sets[b].end()) {
            continue;
        }
        const std::int64_t delta = ReplaceInSet(sets[a], pa, y) + ReplaceInSet(sets[b], pb, x);
        if (delta > 0) {
            ReplaceInSet(sets[b], pb, y);
            ReplaceInSet(sets[a], pa, x);
        }
    }
}

bool VersionSearch::Connected(const Blocks& sets) {
    return LinkItems(sets, request.items, component, true);
}

// Swaps between sets of different groups of linked items until all are linked, when the size allows it:
// of a few swaps tried, the one that adds the least pair cost.
void VersionSearch::Connect(Blocks& sets) {
    const std::int64_t places = static_cast<std::int64_t>(request.sets) * request.perSet;
    if (places < request.items || static_cast<std::int64_t>(request.sets) * (request.perSet - 1) < request.items - 1) {
        return;
    }
    const auto s = static_cast<std::int64_t>(sets.size());
    for (std::int32_t attempt = 0; attempt < 4 * request.items && !Connected(sets); ++attempt) {
        const auto a = static_cast<std::size_t>(random.Below(s));
        std::int64_t best = 0;
        std::optional<std::array<std::size_t, 3>> chosen;
        for (std::int32_t t = 0; t < 40; ++t) {
            const auto b = static_cast<std::size_t>(random.Below(s));
            const auto pa = static_cast<std::size_t>(random.Below(request.perSet));
            const auto pb = static_cast<std::size_t>(random.Below(request.perSet));
            const std::int32_t x = sets[a][pa];
            const std::int32_t y = sets[b][pb];
            if (a == b || component[static_cast<std::size_t>(x)] == component[static_cast<std::size_t>(y)] ||
                std::find(sets[a].begin(), sets[a].end(), y) != sets[a].end() ||
                std::find(sets[b].begin(), sets[b].end(), x) != sets[b].end()) {
                continue;
            }
            const std::int64_t delta = ReplaceInSet(sets[a], pa, y) + ReplaceInSet(sets[b], pb, x);
            ReplaceInSet(sets[b], pb, y);
            ReplaceInSet(sets[a], pa, x);
            if (!chosen || delta < best) {
                chosen = {b, pa, pb};
                best = delta;
            }
        }
        if (chosen) {
            const auto [b, pa, pb] = *chosen;
            const std::int32_t x = sets[a][pa];
            ReplaceInSet(sets[a], pa, sets[b][pb]);
            ReplaceInSet(sets[b], pb, x);
        }
    }
}

Blocks VersionSearch::Make() {
    Blocks sets = Fill(Copies());
    Improve(sets);
    Connect(sets);
    version.ClearSets(sets);
    return sets;
}

// ---- Pairs over all versions ----

// The work of the final pass (pair counts looked at): so much per item place, and a few seconds at most
// whatever the size.
inline constexpr std::int64_t kBalanceWorkPerPlace = 150000;
inline constexpr std::int64_t kBalanceWork = 2500000000;

// How far a count lies outside lo..hi, squared: the cost the final pass lowers. Counts inside cost nothing, so
// that moves among them are free and the search can wander to the ones that mend a count outside.
struct Band {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    // The change in cost of one more (by = 1) or one fewer (by = -1) at count c.
    std::int64_t Step(std::int64_t c, std::int32_t by) const {
        if (by > 0) {
            return c >= hi ? 2 * (c - hi) + 1 : c < lo ? -(2 * (lo - c) - 1) : 0;
        }
        return c <= lo ? 2 * (lo - c) + 1 : c > hi ? -(2 * (c - hi) - 1) : 0;
    }
    static Band Of(std::int64_t total, std::int64_t cells) {
        return {total / cells, total / cells + (total % cells != 0 ? 1 : 0)};
    }
};

std::int64_t PairsOutside(PairCounts& counts, std::int32_t n, const Band& band) {
    std::int64_t outside = 0;
    for (std::int32_t a = 0; a < n; ++a) {
        for (std::int32_t b = 0; b < a; ++b) {
            const std::int32_t c = counts.At(a, b);
            outside += c < band.lo || c > band.hi ? 1 : 0;
        }
    }
    return outside;
}

// The change in cost of a move: over all versions, and within the version moved in.
struct CostChange {
    std::int64_t overall = 0;
    std::int64_t version = 0;
};

// Puts `item` at `place` of the set: its pairs with the set's other items change in `overall` and, when given,
// in the version's own counts `own`; the change in cost of each against its band.
CostChange PutInSet(std::vector<std::int32_t>& set, std::size_t place, std::int32_t item, PairCounts& overall,
                    const Band& overallBand, PairCounts* own, const Band& ownBand) {
    CostChange change;
    const std::int32_t old = set[place];
    auto count = [&](std::int32_t a, std::int32_t b, std::int32_t by) {
        change.overall += overallBand.Step(overall.At(a, b), by);
        overall.Change(a, b, by);
        if (own != nullptr) {
            change.version += ownBand.Step(own->At(a, b), by);
            own->Change(a, b, by);
        }
    };
    for (std::size_t p = 0; p < set.size(); ++p) {
        if (p != place) {
            count(old, set[p], -1);
            count(item, set[p], 1);
        }
    }
    set[place] = item;
    return change;
}

// Ends a search whose rounds have stopped lowering the number of pairs outside their band: so many rounds
// without a new low. The wandering between (free moves, the rare uphill one) may take hundreds of rounds, each
// cheap once few pairs are outside.
class StallWatch {
public:
    bool Stalled(std::int64_t outside) {
        if (outside < fewest) {
            fewest = outside;
            idle = 0;
            return false;
        }
        return ++idle > kRounds;
    }

private:
    static constexpr std::int32_t kRounds = 500;
    std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
    std::int32_t idle = 0;
};

// Swaps of two items between two sets of a version that bring every pair's count over all versions within 1,
// each version's own pair counts staying as even as they are, its one-way counts unchanged and its items still
// linked. A swap that mends nothing may still be taken now and then, to leave a state no single swap mends.
class PairBalancer {
public:
    PairBalancer(const DesignRequest& req, std::vector<Blocks>& all, PairCounts& counts, Random& rng)
        : request(req),
          versions(all),
          overall(counts),
          version(req.items),
          random(rng),
          shownHere(static_cast<std::size_t>(req.items), 0),
          slot(static_cast<std::size_t>(req.items), 0),
          mark(static_cast<std::size_t>(req.items), 0) {
        const std::int64_t cells = static_cast<std::int64_t>(req.items) * (req.items - 1) / 2;
        const std::int64_t perVersion = static_cast<std::int64_t>(req.sets) * req.perSet * (req.perSet - 1) / 2;
        overallBand = Band::Of(perVersion * req.versions, cells);
        versionBand = Band::Of(perVersion, cells);
        const std::int64_t places = static_cast<std::int64_t>(req.sets) * req.perSet;
        base = static_cast<std::int32_t>(places / req.items);
        if (places % req.items != 0 && req.versions > 1) {
            setsOf.resize(static_cast<std::size_t>(req.items));
            for (std::size_t v = 0; v < versions.size(); ++v) {
                for (std::size_t a = 0; a < versions[v].size(); ++a) {
                    for (const std::int32_t item : versions[v][a]) {
                        setsOf[static_cast<std::size_t>(item)].push_back(
                            {static_cast<std::int32_t>(v), static_cast<std::int32_t>(a)});
                    }
                }
            }
        }
    }

    // Stops when all pairs are within 1, or after about `work` pair count changes.
    void Run(std::int64_t work, DesignProgress& progress);

private:
    // When no swap at hand keeps the cost, one in so many that raise it by the least step is taken: enough to
    // leave a state no single swap mends, seldom enough not to undo what was mended.
    static constexpr std::int64_t kUphill = 400;
    // Weighs a change of the version's own cost above any change of the overall one.
    static constexpr std::int64_t kVersionFirst = std::int64_t{1} << 32;
    static constexpr std::int64_t kSetLookCost = 16;
    using Delta = CostChange;
    // Puts `item` at `place` of the set; the change in cost. `own`: the pair counts of the version the set
    // belongs to, or none (its change in cost left out).
    Delta Replace(std::vector<std::int32_t>& set, std::size_t place, std::int32_t item, PairCounts* own = nullptr) {
        return PutInSet(set, place, item, overall, overallBand, own, versionBand);
    }
    Delta Swap(Blocks& sets, std::size_t a, std::size_t pa, std::size_t b, std::size_t pb) {
        const std::int32_t x = sets[a][pa];
        const Delta first = Replace(sets[a], pa, sets[b][pb], &version);
        const Delta second = Replace(sets[b], pb, x, &version);
        evaluations += 8 * (request.perSet - 1);
        return {first.overall + second.overall, first.version + second.version};
    }
    static bool Holds(const std::vector<std::int32_t>& set, std::int32_t item) {
        return std::find(set.begin(), set.end(), item) != set.end();
    }
    bool Linked(const Blocks& sets);
    // Weighs the swap of the items at (a, pa) and (b, pb) among the candidates of one mend.
    void Consider(Blocks& sets, std::size_t a, std::size_t pa, std::size_t b, std::size_t pb);
    // Takes the best candidate if it lowers or keeps the cost, seldom one that raises it.
    void Commit(Blocks& sets, bool linked);
    // Where a version shows some items once more than others: the item at (a, pa) of the version swept, shown
    // once more there, changes places with an item y of a set B of another version that shows y once more and
    // it once less, which keeps every one-way count. B is sought among the sets that share most of the other
    // items of set a, whose pairs with both items then stay as they are: such an exchange changes few pair
    // counts, where a swap within a version changes 4(K - 1), which the band seldom leaves room for. Whether
    // an exchange that lowers or keeps the cost was taken.
    // With `want`, only that item may come in.
    bool MendAcross(Blocks& sets, std::size_t a, std::size_t pa, bool linked, std::int32_t want = -1);
    void CountShown(const Blocks& sets, std::vector<std::int32_t>& shown, std::int32_t by) {
        for (const auto& set : sets) {
            for (const std::int32_t item : set) {
                shown[static_cast<std::size_t>(item)] += by;
            }
        }
    }
    // Keeps the sets of each item as the item moves from set `from` to set `to`.
    void Relocate(std::int32_t item, std::array<std::int32_t, 2> from, std::array<std::int32_t, 2> to) {
        if (setsOf.empty()) {
            return;
        }
        for (auto& at : setsOf[static_cast<std::size_t>(item)]) {
            if (at == from) {
                at = to;
                return;
            }
        }
    }
    void Sweep(std::size_t v);

    const DesignRequest& request;
    std::vector<Blocks>& versions;
    PairCounts& overall;
    PairCounts version;
    Random& random;
    Band overallBand;
    Band versionBand;
    std::int64_t evaluations = 0;
    std::int64_t limit = 0;  // of evaluations
    // Whether the version's own pair counts are all within their band (pairs it never shows aside, which only
    // a version showing every pair more than once could push below it).
    bool versionEven = false;
    std::int64_t unevenVersions = 0;  // of the last round
    std::size_t current = 0;          // the version swept
    std::int32_t base = 0;            // showings of an item in a version, at least
    std::vector<std::int32_t> shownHere;
    std::vector<std::int32_t> slot;  // 1 + an item's place in the set weighed, or 0
    std::vector<std::int32_t> mark;
    std::int32_t stamp = 0;
    // Per item, the (version, set) of each of its showings; empty when every item is shown equally often in a
    // version, where no exchange keeps the one-way counts.
    std::vector<std::vector<std::array<std::int32_t, 2>>> setsOf;
    std::vector<std::int32_t> parent;
    std::int64_t bestDelta = 0;
    std::vector<std::array<std::size_t, 4>> best;
};

bool PairBalancer::Linked(const Blocks& sets) {
    return LinkItems(sets, request.items, parent, false);
}

void PairBalancer::Consider(Blocks& sets, std::size_t a, std::size_t pa, std::size_t b, std::size_t pb) {
    const std::vector<std::int32_t>& setA = sets[a];
    const std::vector<std::int32_t>& setB = sets[b];
    const std::int32_t x = setA[pa];
    const std::int32_t y = setB[pb];
    if (a == b || Holds(setA, y) || Holds(setB, x)) {
        return;
    }
    // x leaves a for b and y the other way. An item w that both sets show keeps its pairs with x and y; every
    // other pair changed is changed once, so the counts as they stand give the change in cost. The pairs gained
    // first: in a version whose own counts are even, the first that would pass its band ends the weighing.
    Delta delta;
    auto change = [&](std::int32_t u, std::int32_t w, std::int32_t by) {
        evaluations += 4;
        delta.overall += overallBand.Step(overall.At(u, w), by);
        const std::int64_t step = versionBand.Step(version.At(u, w), by);
        delta.version += step;
        return step <= 0 || !versionEven;
    };
    evaluations += 2 * request.perSet * request.perSet;
    for (const std::int32_t w : setA) {
        if (w != x && !Holds(setB, w) && !change(y, w, 1)) {
            return;
        }
    }
    for (const std::int32_t w : setB) {
        if (w != y && !Holds(setA, w) && !change(x, w, 1)) {
            return;
        }
    }
    for (const std::int32_t w : setA) {
        if (w != x && !Holds(setB, w) && !change(x, w, -1)) {
            return;
        }
    }
    for (const std::int32_t w : setB) {
        if (w != y && !Holds(setA, w) && !change(y, w, -1)) {
            return;
        }
    }
    if (delta.version > 0) {
        return;
    }
    // The version's own balance first: a respondent sees only it. Its change is never above 0 here, so a
    // positive key is a rise in the overall cost alone.
    const std::int64_t key = delta.version * kVersionFirst + delta.overall;
    if (best.empty() || key < bestDelta) {
        best.assign(1, {a, pa, b, pb});
        bestDelta = key;
    } else if (key == bestDelta) {
        best.push_back({a, pa, b, pb});
    }
}

void PairBalancer::Commit(Blocks& sets, bool linked) {
    if (best.empty() || (bestDelta > 0 && (bestDelta > 1 || random.Below(kUphill) != 0))) {
        best.clear();
        return;
    }
    const auto [a, pa, b, pb] = best[static_cast<std::size_t>(random.Below(static_cast<std::int64_t>(best.size())))];
    best.clear();
    Swap(sets, a, pa, b, pb);
    if (linked && !Linked(sets)) {
        Swap(sets, a, pa, b, pb);
        return;
    }
    const auto v = static_cast<std::int32_t>(current);
    Relocate(sets[b][pb], {v, static_cast<std::int32_t>(a)}, {v, static_cast<std::int32_t>(b)});
    Relocate(sets[a][pa], {v, static_cast<std::int32_t>(b)}, {v, static_cast<std::int32_t>(a)});
}

bool PairBalancer::MendAcross(Blocks& sets, std::size_t a, std::size_t pa, bool linked, std::int32_t want) {
    const std::int32_t x = sets[a][pa];
    if (shownHere[static_cast<std::size_t>(x)] != base + 1) {
        return false;
    }
    if (want >= 0 && shownHere[static_cast<std::size_t>(want)] != base) {
        return false;
    }
    // The sets of other versions that share at least K/2 of the other items of set a, found through those
    // items (each set once, at the first it shares); with `want`, the sets of `want` that share one fewer.
    const std::int32_t enough = std::max(1, request.perSet / 2) - (want >= 0 ? 1 : 0);
    ++stamp;
    for (const std::int32_t item : sets[a]) {
        mark[static_cast<std::size_t>(item)] = stamp;
    }
    auto shares = [&](std::int32_t item) { return mark[static_cast<std::size_t>(item)] == stamp && item != x; };
    std::vector<std::int32_t> through;
    if (want >= 0) {
        through.push_back(want);
    } else {
        std::copy_if(sets[a].begin(), sets[a].end(), std::back_inserter(through), shares);
    }
    std::vector<std::array<std::int32_t, 2>> near;
    for (const std::int32_t item : through) {
        for (const auto& at : setsOf[static_cast<std::size_t>(item)]) {
            const auto& set = versions[static_cast<std::size_t>(at[0])][static_cast<std::size_t>(at[1])];
            if (static_cast<std::size_t>(at[0]) != current && std::count_if(set.begin(), set.end(), shares) >= enough &&
                (want >= 0 || *std::find_if(set.begin(), set.end(), shares) == item)) {
                near.push_back(at);
            }
        }
        // A set looked at elsewhere is, besides its K items, a miss of the cache: more than K pair counts.
        evaluations +=
            static_cast<std::int64_t>(setsOf[static_cast<std::size_t>(item)].size()) * (request.perSet + kSetLookCost);
    }
    const auto width = static_cast<std::size_t>(request.perSet);
    // In the other version: how often it shows x with each item of set b, and each two of them together (each
    // one's own showings on the diagonal).
    std::vector<std::int32_t> withX(width);
    std::vector<std::int32_t> together(width * width);
    std::vector<std::size_t> in;
    std::int64_t bestKey = 0;
    std::vector<std::array<std::size_t, 3>> chosen;
    for (const auto& [wv, wb] : near) {
        const auto w = static_cast<std::size_t>(wv);
        const auto b = static_cast<std::size_t>(wb);
        Blocks& there = versions[w];
        std::vector<std::int32_t>& setB = there[b];
        if (Holds(setB, x)) {
            continue;
        }
        for (std::size_t i = 0; i < width; ++i) {
            slot[static_cast<std::size_t>(setB[i])] = static_cast<std::int32_t>(i) + 1;
        }
        std::fill(withX.begin(), withX.end(), 0);
        std::fill(together.begin(), together.end(), 0);
        std::int32_t xShown = 0;
        for (const auto& set : there) {
            in.clear();
            bool hasX = false;
            for (const std::int32_t item : set) {
                hasX = hasX || item == x;
                if (slot[static_cast<std::size_t>(item)] > 0) {
                    in.push_back(static_cast<std::size_t>(slot[static_cast<std::size_t>(item)] - 1));
                }
            }
            xShown += hasX ? 1 : 0;
            for (const std::size_t i : in) {
                withX[i] += hasX ? 1 : 0;
                for (const std::size_t j : in) {
                    ++together[i * width + j];
                }
            }
        }
        for (const std::int32_t item : setB) {
            slot[static_cast<std::size_t>(item)] = 0;
        }
        evaluations += static_cast<std::int64_t>(there.size()) * request.perSet * 2;
        if (xShown != base) {
            continue;
        }
        for (std::size_t pb = 0; pb < width; ++pb) {
            const std::int32_t y = setB[pb];
            if ((want >= 0 && y != want) || shownHere[static_cast<std::size_t>(y)] != base ||
                together[pb * width + pb] != base + 1 || Holds(sets[a], y)) {
                continue;
            }
            // The other version's own pairs: y leaves set b, x joins it.
            std::int64_t versionThere = 0;
            for (std::size_t j = 0; j < width; ++j) {
                if (j != pb) {
                    versionThere += versionBand.Step(together[pb * width + j], -1) + versionBand.Step(withX[j], 1);
                }
            }
            const Delta first = Replace(sets[a], pa, y, &version);
            const Delta second = Replace(setB, pb, x);
            Replace(setB, pb, y);
            Replace(sets[a], pa, x, &version);
            evaluations += 16 * (request.perSet - 1);
            const Delta delta{first.overall + second.overall, first.version + versionThere};
            const std::int64_t key = delta.version * kVersionFirst + delta.overall;
            if (delta.version > 0 || key > 0) {
                continue;
            }
            if (chosen.empty() || key < bestKey) {
                chosen.assign(1, {w, b, pb});
                bestKey = key;
            } else if (key == bestKey) {
                chosen.push_back({w, b, pb});
            }
        }
    }
    if (chosen.empty()) {
        return false;
    }
    const auto [w, b, pb] = chosen[static_cast<std::size_t>(random.Below(static_cast<std::int64_t>(chosen.size())))];
    Blocks& there = versions[w];
    const bool linkedThere = Linked(there);
    const std::int32_t y = there[b][pb];
    Replace(sets[a], pa, y, &version);
    Replace(there[b], pb, x);
    if ((linked && !Linked(sets)) || (linkedThere && !Linked(there))) {
        Replace(there[b], pb, y);
        Replace(sets[a], pa, x, &version);
        return false;
    }
    const std::array<std::int32_t, 2> here{static_cast<std::int32_t>(current), static_cast<std::int32_t>(a)};
    const std::array<std::int32_t, 2> away{static_cast<std::int32_t>(w), static_cast<std::int32_t>(b)};
    Relocate(x, here, away);
    Relocate(y, away, here);
    --shownHere[static_cast<std::size_t>(x)];
    ++shownHere[static_cast<std::size_t>(y)];
    return true;
}

void PairBalancer::Sweep(std::size_t v) {
    current = v;
    Blocks& sets = versions[v];
    CountShown(sets, shownHere, 1);
    for (const auto& set : sets) {
        for (std::size_t p = 0; p < set.size(); ++p) {
            for (std::size_t q = 0; q < p; ++q) {
                version.Change(set[p], set[q], 1);
            }
        }
    }
    const bool linked = Linked(sets);
    versionEven = true;
    if (versionBand.lo > 0) {
        // Every pair is due at least once, so pairs the version never shows count as well.
        for (std::int32_t x = 0; x < request.items; ++x) {
            for (std::int32_t y = 0; y < x; ++y) {
                const std::int32_t c = version.At(x, y);
                versionEven = versionEven && c >= versionBand.lo && c <= versionBand.hi;
            }
        }
    } else {
        for (const auto& set : sets) {
            for (std::size_t p = 0; p < set.size(); ++p) {
                for (std::size_t q = 0; q < p; ++q) {
                    versionEven = versionEven && version.At(set[p], set[q]) <= versionBand.hi;
                }
            }
        }
    }
    unevenVersions += versionEven ? 0 : 1;
    const std::size_t width = static_cast<std::size_t>(request.perSet);
    // Pairs shown too often: one of the two leaves the set. A version's mends stop where the work ends, as one
    // version's may be many.
    for (std::size_t a = 0; a < sets.size() && evaluations < limit; ++a) {
        for (std::size_t p = 0; p < width; ++p) {
            for (std::size_t q = 0; q < p; ++q) {
                if (overall.At(sets[a][p], sets[a][q]) <= overallBand.hi &&
                    version.At(sets[a][p], sets[a][q]) <= versionBand.hi) {
                    continue;
                }
                for (std::size_t b = 0; b < sets.size(); ++b) {
                    for (std::size_t pb = 0; pb < width; ++pb) {
                        Consider(sets, a, p, b, pb);
                        Consider(sets, a, q, b, pb);
                    }
                }
                if (!setsOf.empty() && (best.empty() || bestDelta > 0) &&
                    (MendAcross(sets, a, p, linked) || MendAcross(sets, a, q, linked))) {
                    best.clear();
                    continue;
                }
                Commit(sets, linked);
            }
        }
    }
    // Pairs shown too seldom: one joins the other's set in place of a third item.
    for (std::size_t b = 0; b < sets.size() && evaluations < limit; ++b) {
        for (std::size_t px = 0; px < width; ++px) {
            evaluations += request.items;
            for (std::int32_t u = 0; u < request.items; ++u) {
                const std::int32_t x = sets[b][px];
                if (u == x || Holds(sets[b], u) ||
                    (overall.At(x, u) >= overallBand.lo && version.At(x, u) >= versionBand.lo)) {
                    continue;
                }
                for (std::size_t a = 0; a < sets.size(); ++a) {
                    for (std::size_t pu = 0; pu < width; ++pu) {
                        if (sets[a][pu] != u) {
                            continue;
                        }
                        for (std::size_t pz = 0; pz < width; ++pz) {
                            if (pz != px) {
                                Consider(sets, b, pz, a, pu);
                            }
                        }
                    }
                }
                if (!setsOf.empty() && (best.empty() || bestDelta > 0)) {
                    bool taken = false;
                    for (std::size_t pz = 0; pz < width && !taken; ++pz) {
                        taken = pz != px && MendAcross(sets, b, pz, linked, u);
                    }
                    if (taken) {
                        best.clear();
                        continue;
                    }
                }
                Commit(sets, linked);
            }
        }
    }
    version.ClearSets(sets);
    CountShown(sets, shownHere, -1);
}

void PairBalancer::Run(std::int64_t work, DesignProgress& progress) {
    limit = work;
    std::vector<std::size_t> order(versions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    unevenVersions = 1;  // not yet known
    while (evaluations < work) {
        const std::int64_t outside = unevenVersions + PairsOutside(overall, request.items, overallBand);
        evaluations += static_cast<std::int64_t>(request.items) * request.items / 2;
        if (outside == 0) {
            break;
        }
        random.Shuffle(order);
        unevenVersions = 0;
        for (const std::size_t v : order) {
            Sweep(v);
            progress.At(evaluations, work, DesignProgress::kHalf, DesignProgress::kWhole);
            if (evaluations >= work) {
                break;
            }
        }
    }
}

// Exchanges of items between versions, for sizes where a version shows fewer places than items: which items a
// version shows then decides the pairs over all versions, and no swap within a version changes that. Item x
// at a place of version v and item y at a place of version w change places when neither version shows the
// other's item, which keeps every count of one item, in each version and over all.
class ItemExchange {
public:
    ItemExchange(const DesignRequest& req, std::vector<Blocks>& all, PairCounts& counts, Random& rng)
        : request(req),
          versions(all),
          overall(counts),
          random(rng),
          words((static_cast<std::size_t>(req.items) + 63) / 64),
          shows(static_cast<std::size_t>(req.versions) * words, 0),
          placesOf(static_cast<std::size_t>(req.items)) {
        mark.assign(static_cast<std::size_t>(req.items), 0);
        const std::int64_t cells = static_cast<std::int64_t>(req.items) * (req.items - 1) / 2;
        band = Band::Of(static_cast<std::int64_t>(req.sets) * req.perSet * (req.perSet - 1) / 2 * req.versions, cells);
        for (std::size_t v = 0; v < versions.size(); ++v) {
            for (std::size_t a = 0; a < versions[v].size(); ++a) {
                for (std::size_t p = 0; p < versions[v][a].size(); ++p) {
                    const std::int32_t item = versions[v][a][p];
                    Mark(v, item, true);
                    placesOf[static_cast<std::size_t>(item)].push_back(
                        {static_cast<std::int32_t>(v), static_cast<std::int32_t>(a), static_cast<std::int32_t>(p)});
                }
            }
        }
    }

    // Stops when all pairs are within 1, when rounds stop mending, or after about `work` pair count changes.
    void Run(std::int64_t work, DesignProgress& progress);

private:
    struct Place {
        std::int32_t version;
        std::int32_t set;
        std::int32_t position;
    };
    static constexpr std::int64_t kUphill = 400;
    static constexpr std::int32_t kVersionsDrawn = 32;
    static constexpr std::size_t kPlacesDrawn = 64;
    static constexpr std::size_t kPlacesLooked = 1024;
    std::size_t Draw(std::size_t n) { return static_cast<std::size_t>(random.Below(static_cast<std::int64_t>(n))); }
    std::vector<std::int32_t> mark;
    std::int32_t stamp = 0;
    std::vector<std::int32_t>& SetAt(const Place& at) {
        return versions[static_cast<std::size_t>(at.version)][static_cast<std::size_t>(at.set)];
    }
    bool Shows(std::size_t version, std::int32_t item) const {
        return (shows[version * words + static_cast<std::size_t>(item) / 64] >> (item % 64) & 1U) != 0;
    }
    void Mark(std::size_t version, std::int32_t item, bool on) {
        std::uint64_t& word = shows[version * words + static_cast<std::size_t>(item) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (item % 64);
        word = on ? word | bit : word & ~bit;
    }
    // Puts `item` at the place; the change in cost.
    std::int64_t Replace(const Place& at, std::int32_t item) {
        evaluations += 4 * request.perSet;
        return PutInSet(SetAt(at), static_cast<std::size_t>(at.position), item, overall, band, nullptr, band).overall;
    }
    std::int64_t Exchange(const Place& first, const Place& second) {
        const std::int32_t x = SetAt(first)[static_cast<std::size_t>(first.position)];
        const std::int32_t y = SetAt(second)[static_cast<std::size_t>(second.position)];
        return Replace(first, y) + Replace(second, x);
    }
    // Weighs the exchange of the items at the two places among the candidates of one mend.
    void Consider(const Place& first, const Place& second) {
        const std::int32_t x = SetAt(first)[static_cast<std::size_t>(first.position)];
        const std::int32_t y = SetAt(second)[static_cast<std::size_t>(second.position)];
        ++evaluations;
        // Within a version (each item shown once) a swap between two of its sets; between versions, neither
        // may show the other's item.
        if (first.version == second.version ? first.set == second.set
                                            : Shows(static_cast<std::size_t>(first.version), y) ||
                                                  Shows(static_cast<std::size_t>(second.version), x)) {
            return;
        }
        const std::int64_t delta = Exchange(first, second);
        Exchange(first, second);
        if (best.empty() || delta < bestDelta) {
            best.assign(1, {first, second});
            bestDelta = delta;
        } else if (delta == bestDelta) {
            best.push_back({first, second});
        }
    }
    // Takes the best candidate if it lowers or keeps the cost, seldom one that raises it by the least step.
    void Commit();
    void MendOften(std::int32_t a, std::int32_t b);
    void MendSeldom(std::int32_t a, std::int32_t b);

    const DesignRequest& request;
    std::vector<Blocks>& versions;
    PairCounts& overall;
    Random& random;
    Band band;
    std::size_t words;
    std::vector<std::uint64_t> shows;  // per version, a bit per item
    std::vector<std::vector<Place>> placesOf;
    std::int64_t evaluations = 0;
    std::int64_t bestDelta = 0;
    std::vector<std::pair<Place, Place>> best;
};

void ItemExchange::Commit() {
    if (best.empty() || (bestDelta > 0 && (bestDelta > 1 || random.Below(kUphill) != 0))) {
        best.clear();
        return;
    }
    const auto [first, second] = best[static_cast<std::size_t>(random.Below(static_cast<std::int64_t>(best.size())))];
    best.clear();
    const std::int32_t x = SetAt(first)[static_cast<std::size_t>(first.position)];
    const std::int32_t y = SetAt(second)[static_cast<std::size_t>(second.position)];
    Exchange(first, second);
    if (first.version != second.version) {
        Mark(static_cast<std::size_t>(first.version), x, false);
        Mark(static_cast<std::size_t>(first.version), y, true);
        Mark(static_cast<std::size_t>(second.version), y, false);
        Mark(static_cast<std::size_t>(second.version), x, true);
    }
    auto move = [&](std::int32_t item, const Place& from, const Place& to) {
        for (Place& at : placesOf[static_cast<std::size_t>(item)]) {
            if (at.version == from.version && at.set == from.set && at.position == from.position) {
                at = to;
                return;
            }
        }
    };
    move(x, first, second);
    move(y, second, first);
}

// A pair shown too often: one of its two items leaves one set that shows both, for any item at any place of
// another version.
void ItemExchange::MendOften(std::int32_t a, std::int32_t b) {
    std::vector<Place> together;
    for (const Place& at : placesOf[static_cast<std::size_t>(a)]) {
        const std::vector<std::int32_t>& set = SetAt(at);
        if (std::find(set.begin(), set.end(), b) != set.end()) {
            together.push_back(at);
        }
    }
    if (together.empty()) {
        return;
    }
    const Place at = together[static_cast<std::size_t>(random.Below(static_cast<std::int64_t>(together.size())))];
    const std::vector<std::int32_t>& set = SetAt(at);
    const Place places[] = {
        at, {at.version, at.set, static_cast<std::int32_t>(std::find(set.begin(), set.end(), b) - set.begin())}};
    // Places in the version itself and in a few others drawn at random: enough to choose from, and a mend's
    // cost does not grow with the number of versions.
    for (std::int32_t draw = 0; draw <= kVersionsDrawn; ++draw) {
        const auto w = draw == 0 ? static_cast<std::size_t>(at.version)
                                 : static_cast<std::size_t>(random.Below(static_cast<std::int64_t>(versions.size())));
        for (std::size_t s = 0; s < versions[w].size(); ++s) {
            for (std::size_t p = 0; p < versions[w][s].size(); ++p) {
                const Place other{static_cast<std::int32_t>(w), static_cast<std::int32_t>(s),
                                  static_cast<std::int32_t>(p)};
                Consider(places[0], other);
                Consider(places[1], other);
            }
        }
    }
    Commit();
}

// A pair shown too seldom: one item joins a set of the other's, in place of an item there that goes to one of
// the first item's places.
void ItemExchange::MendSeldom(std::int32_t a, std::int32_t b) {
    for (const auto& [x, u] : {std::pair{a, b}, std::pair{b, a}}) {
        const std::vector<Place>& ofU = placesOf[static_cast<std::size_t>(u)];
        const std::vector<Place>& ofX = placesOf[static_cast<std::size_t>(x)];
        if (ofU.empty() || ofX.empty()) {
            continue;
        }
        // Some of u's places and a run of x's from a random start: a mend's cost stays bounded.
        const std::size_t uPlaces = std::min(ofU.size(), kPlacesDrawn);
        const std::size_t xPlaces = std::min(ofX.size(), kPlacesLooked);
        for (std::size_t i = 0; i < uPlaces; ++i) {
            const Place at = ofU.size() <= kPlacesDrawn ? ofU[i] : ofU[Draw(ofU.size())];
            // x from a set that shares an item with u's: its pairs with x and with the item that leaves stay.
            ++stamp;
            for (const std::int32_t item : SetAt(at)) {
                mark[static_cast<std::size_t>(item)] = stamp;
            }
            const std::size_t start = Draw(ofX.size());
            for (std::size_t j = 0; j < xPlaces; ++j) {
                const Place& from = ofX[(start + j) % ofX.size()];
                const std::vector<std::int32_t>& set = SetAt(from);
                evaluations += request.perSet;
                if (std::none_of(set.begin(), set.end(),
                                 [&](std::int32_t item) { return mark[static_cast<std::size_t>(item)] == stamp; })) {
                    continue;
                }
                for (std::int32_t p = 0; p < request.perSet; ++p) {
                    if (p != at.position) {
                        Consider({at.version, at.set, p}, from);
                    }
                }
            }
        }
    }
    Commit();
}

void ItemExchange::Run(std::int64_t work, DesignProgress& progress) {
    const std::int32_t n = request.items;
    StallWatch watch;
    std::vector<std::pair<std::int32_t, std::int32_t>> outside;
    while (evaluations < work) {
        outside.clear();
        for (std::int32_t a = 0; a < n; ++a) {
            for (std::int32_t b = 0; b < a; ++b) {
                const std::int32_t c = overall.At(a, b);
                if (c < band.lo || c > band.hi) {
                    outside.emplace_back(a, b);
                }
            }
        }
        evaluations += static_cast<std::int64_t>(n) * n / 2;
        if (outside.empty() || watch.Stalled(static_cast<std::int64_t>(outside.size()))) {
            break;
        }
        random.Shuffle(outside);
        for (const auto& [a, b] : outside) {
            const std::int32_t c = overall.At(a, b);
            if (c > band.hi) {
                MendOften(a, b);
            } else if (c < band.lo) {
                MendSeldom(a, b);
            }
            progress.At(evaluations, work, DesignProgress::kHalf, DesignProgress::kWhole);
            if (evaluations >= work) {
                break;
            }
        }
    }
}

// A copy of a BIBD under a random naming of its items, its sets in random order.
Blocks Relabelled(const Blocks& bibd, std::int32_t n, std::int32_t copies, Random& random) {
    Blocks sets;
    for (std::int32_t c = 0; c < copies; ++c) {
        std::vector<std::int32_t> names(static_cast<std::size_t>(n));
        std::iota(names.begin(), names.end(), 0);
        random.Shuffle(names);
        for (const auto& block : bibd) {
            std::vector<std::int32_t> set;
            for (const std::int32_t item : block) {
                set.push_back(names[static_cast<std::size_t>(item)]);
            }
            sets.push_back(std::move(set));
        }
    }
    random.Shuffle(sets);
    return sets;
}

// Renames the positions of a whole version (which keeps its balance) so that all versions together come out
// most even: the order, of those tried, that least raises the sum of squares of the item-by-position counts.
void BalanceAcrossVersions(Blocks& sets, std::int32_t k, std::vector<std::int64_t>& positionCounts, Random& random) {
    const auto width = static_cast<std::size_t>(k);
    std::vector<std::int32_t> order(width);
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::int32_t> best = order;
    std::int64_t bestCost = -1;
    constexpr std::int32_t kTries = 60;
    for (std::int32_t t = 0; t < kTries; ++t) {
        std::int64_t cost = 0;
        for (const auto& set : sets) {
            for (std::size_t p = 0; p < width; ++p) {
                cost += positionCounts[static_cast<std::size_t>(set[p]) * width + static_cast<std::size_t>(order[p])];
            }
        }
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = order;
        }
        random.Shuffle(order);
    }
    for (auto& set : sets) {
        std::vector<std::int32_t> moved(width);
        for (std::size_t p = 0; p < width; ++p) {
            moved[static_cast<std::size_t>(best[p])] = set[p];
        }
        set = std::move(moved);
        for (std::size_t p = 0; p < width; ++p) {
            ++positionCounts[static_cast<std::size_t>(set[p]) * width + p];
        }
    }
}

// Swaps of two items' positions within a set that even out all versions' item-by-position counts, each
// item's counts within the version staying within 1. positionCounts already holds the version.
void RefinePositions(Blocks& sets, std::int32_t n, std::int32_t k, std::vector<std::int64_t>& positionCounts,
                     Random& random) {
    const auto width = static_cast<std::size_t>(k);
    std::vector<std::int32_t> own(static_cast<std::size_t>(n) * width, 0);
    std::vector<std::int32_t> shown(static_cast<std::size_t>(n), 0);
    for (const auto& set : sets) {
        for (std::size_t p = 0; p < width; ++p) {
            ++own[static_cast<std::size_t>(set[p]) * width + p];
            ++shown[static_cast<std::size_t>(set[p])];
        }
    }
    auto at = [&](std::int32_t item, std::size_t p) { return static_cast<std::size_t>(item) * width + p; };
    // Whether the item may move from position p to q and stay within 1 in the version.
    auto mayMove = [&](std::int32_t item, std::size_t p, std::size_t q) {
        const std::int32_t low = shown[static_cast<std::size_t>(item)] / k;
        const std::int32_t high = low + (shown[static_cast<std::size_t>(item)] % k != 0 ? 1 : 0);
        return own[at(item, q)] + 1 <= high && own[at(item, p)] - 1 >= low;
    };
    const auto s = static_cast<std::int64_t>(sets.size());
    const std::int64_t tries = 50 * s * k;
    for (std::int64_t t = 0; t < tries && k >= 2; ++t) {
        auto& set = sets[static_cast<std::size_t>(random.Below(s))];
        const auto p = static_cast<std::size_t>(random.Below(k));
        const auto q = static_cast<std::size_t>(random.Below(k));
        const std::int32_t a = set[p];
        const std::int32_t b = set[q];
        if (p == q || !mayMove(a, p, q) || !mayMove(b, q, p)) {
            continue;
        }
        const std::int64_t delta = 2 * (positionCounts[at(a, q)] - positionCounts[at(a, p)]) + 2 +
                                   2 * (positionCounts[at(b, p)] - positionCounts[at(b, q)]) + 2;
        if (delta > 0) {
            continue;
        }
        for (const auto& [item, from, to] : {std::tuple{a, p, q}, std::tuple{b, q, p}}) {
            --own[at(item, from)];
            ++own[at(item, to)];
            --positionCounts[at(item, from)];
            ++positionCounts[at(item, to)];
        }
        std::swap(set[p], set[q]);
    }
}

// Swaps of two items' positions within a set, in sweeps over every set of every version, that bring each
// item's counts per position over all versions within 1 where the random refining left some 2 apart; each
// item's counts within its version stay within 1. Swaps that change nothing are taken half the time, to move
// on from a state no single swap mends.
void MendPositions(std::vector<Blocks>& versions, std::int32_t n, std::int32_t k,
                   std::vector<std::int64_t>& positionCounts, Random& random, std::int64_t work) {
    const auto width = static_cast<std::size_t>(k);
    auto at = [&](std::int32_t item, std::size_t p) { return static_cast<std::size_t>(item) * width + p; };
    std::vector<Band> bands(static_cast<std::size_t>(n));
    auto outside = [&] {
        std::int64_t count = 0;
        for (std::int32_t item = 0; item < n; ++item) {
            std::int64_t total = 0;
            for (std::size_t p = 0; p < width; ++p) {
                total += positionCounts[at(item, p)];
            }
            const Band band = Band::Of(total, k);
            bands[static_cast<std::size_t>(item)] = band;
            for (std::size_t p = 0; p < width; ++p) {
                const std::int64_t c = positionCounts[at(item, p)];
                count += c < band.lo || c > band.hi ? 1 : 0;
            }
        }
        return count;
    };
    // Whether the item may move from position p to q within its version and stay within 1 there.
    auto mayMove = [&](const Blocks& sets, std::int32_t item, std::size_t p, std::size_t q) {
        std::int32_t shown = 0;
        std::int32_t atP = 0;
        std::int32_t atQ = 0;
        for (const auto& set : sets) {
            for (std::size_t r = 0; r < width; ++r) {
                if (set[r] == item) {
                    ++shown;
                    atP += r == p ? 1 : 0;
                    atQ += r == q ? 1 : 0;
                }
            }
        }
        work -= static_cast<std::int64_t>(sets.size()) * k;
        const std::int32_t low = shown / k;
        const std::int32_t high = low + (shown % k != 0 ? 1 : 0);
        return atQ + 1 <= high && atP - 1 >= low;
    };
    while (outside() > 0 && work > 0) {
        std::int64_t moves = 0;
        for (Blocks& sets : versions) {
            for (auto& set : sets) {
                for (std::size_t p = 0; p < width; ++p) {
                    for (std::size_t q = 0; q < p; ++q) {
                        const std::int32_t a = set[p];
                        const std::int32_t b = set[q];
                        const Band& bandA = bands[static_cast<std::size_t>(a)];
                        const Band& bandB = bands[static_cast<std::size_t>(b)];
                        const std::int64_t delta =
                            bandA.Step(positionCounts[at(a, p)], -1) + bandA.Step(positionCounts[at(a, q)], 1) +
                            bandB.Step(positionCounts[at(b, q)], -1) + bandB.Step(positionCounts[at(b, p)], 1);
                        if (delta > 0 || (delta == 0 && random.Below(2) != 0) || !mayMove(sets, a, p, q) ||
                            !mayMove(sets, b, q, p)) {
                            continue;
                        }
                        --positionCounts[at(a, p)];
                        ++positionCounts[at(a, q)];
                        --positionCounts[at(b, q)];
                        ++positionCounts[at(b, p)];
                        std::swap(set[p], set[q]);
                        ++moves;
                    }
                }
                work -= static_cast<std::int64_t>(width * width);
            }
        }
        if (moves == 0) {
            break;
        }
    }
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

std::optional<std::u16string> DesignRequestProblem(const DesignRequest& request) {
    if (request.items < 2 || request.items > kGeneratorItemLimit) {
        return FormatText(messages::kDesignItemsRange, {kGeneratorItemLimit});
    }
    if (request.perSet < 2 || request.perSet > request.items) {
        return FormatText(messages::kDesignPerSetRange, {request.items});
    }
    if (request.sets < 1 || request.sets > kGeneratorSetLimit) {
        return FormatText(messages::kDesignSetsRange, {kGeneratorSetLimit});
    }
    if (request.versions < 1 || request.versions > kGeneratorVersionLimit) {
        return FormatText(messages::kDesignVersionsRange, {kGeneratorVersionLimit});
    }
    const std::int64_t places = static_cast<std::int64_t>(request.versions) * request.sets * request.perSet;
    // Each place of the search weighs every item.
    const std::int64_t limit = std::min(kGeneratorPlaceLimit, kGeneratorWorkLimit / request.items);
    if (places > limit) {
        return FormatText(messages::kDesignTooLarge, {places, std::int64_t{request.items}, limit});
    }
    return std::nullopt;
}

std::vector<std::u16string> DesignRequestWarnings(const DesignRequest& request) {
    const std::int32_t n = request.items;
    const std::int32_t k = request.perSet;
    const std::int32_t s = request.sets;
    std::vector<std::u16string> warnings;
    if (static_cast<std::int64_t>(s) * k < 3LL * n) {
        warnings.push_back(FormatText(messages::kDesignFewShowings, {s, k, n, CeilDiv(3LL * n, k)}));
    }
    const std::int64_t linking = std::max(CeilDiv(n - 1, k - 1), CeilDiv(n, k));
    if (s < linking) {
        warnings.push_back(FormatText(messages::kDesignNotConnectable, {s, k, n, linking}));
    }
    return warnings;
}

GeneratedDesign GenerateDesign(const DesignRequest& request, UserInteraction* ui) {
    DesignProgress progress(ui);
    GeneratedDesign result;
    const std::int32_t n = request.items;
    const std::int32_t k = request.perSet;
    const std::int32_t s = request.sets;
    const std::int64_t places = static_cast<std::int64_t>(s) * k;
    result.warnings = DesignRequestWarnings(request);

    Random random(request.seed);
    const Blocks bibd = k < n ? KnownBibd(n, k, s) : Blocks{};
    if (!bibd.empty()) {
        result.bibd = BibdOutcome::Written;
        const std::int64_t lambda = places * (k - 1) / (static_cast<std::int64_t>(n) * (n - 1));
        result.bibdText = FormatText(messages::kDesignBibdWritten, {lambda});
    } else if (const std::optional<std::u16string> reason =
                   k == n ? std::optional<std::u16string>(messages::kBibdAllItems) : BibdImpossibility(n, k, s)) {
        result.bibd = BibdOutcome::NoneExists;
        result.bibdText = FormatText(messages::kDesignBibdNoneExists, {*reason});
    } else {
        result.bibd = BibdOutcome::NoneKnown;
        result.bibdText = std::u16string(messages::kDesignBibdNoneKnown);
    }

    PairCounts overall(n);
    std::vector<std::int64_t> shown(static_cast<std::size_t>(n), 0);
    std::vector<std::int64_t> positionCounts(static_cast<std::size_t>(n) * static_cast<std::size_t>(k), 0);
    VersionSearch search(request, random, overall, shown);
    // First the items of every version's sets, then (as the versions together are known) the pairs once more,
    // then the positions.
    std::vector<Blocks> versions(static_cast<std::size_t>(request.versions));
    for (std::size_t made = 0; made < versions.size(); ++made) {
        progress.At(static_cast<std::int64_t>(made), request.versions, 0, DesignProgress::kHalf);
        Blocks& sets = versions[made];
        if (!bibd.empty()) {
            sets = Relabelled(bibd, n, s / static_cast<std::int32_t>(bibd.size()), random);
        } else {
            sets = search.Make();
            random.Shuffle(sets);
        }
        for (const auto& set : sets) {
            for (const std::int32_t item : set) {
                ++shown[static_cast<std::size_t>(item)];
            }
        }
    }
    if (bibd.empty() && request.versions > 1) {
        const std::int64_t work = std::min(kBalanceWork, kBalanceWorkPerPlace * request.versions * s * k);
        if (places < n) {
            ItemExchange(request, versions, overall, random).Run(work, progress);
        } else {
            PairBalancer(request, versions, overall, random).Run(work, progress);
        }
    }
    if (places < n) {
        // No version shows an item twice, so each is within 1 of itself in every position whatever the order;
        // the colouring of all versions' sets together brings all versions' counts within 1 at once.
        Blocks all;
        for (Blocks& sets : versions) {
            std::move(sets.begin(), sets.end(), std::back_inserter(all));
        }
        ArrangePositions(all, n, k);
        auto from = all.begin();
        for (Blocks& sets : versions) {
            std::move(from, from + s, sets.begin());
            from += s;
        }
    } else {
        for (Blocks& sets : versions) {
            ArrangePositions(sets, n, k);
            BalanceAcrossVersions(sets, k, positionCounts, random);
            RefinePositions(sets, n, k, positionCounts, random);
        }
    }
    if (request.versions > 1 && places >= n) {
        for (Blocks& sets : versions) {
            RefinePositions(sets, n, k, positionCounts, random);
        }
        MendPositions(versions, n, k, positionCounts, random, kBalanceWork / 10);
    }
    for (std::int32_t v = 1; v <= request.versions; ++v) {
        Blocks& sets = versions[static_cast<std::size_t>(v - 1)];
        DesignVersion version;
        version.SetNumber(v);
        version.SetItemsPerSet(k);
        version.SetNumItems(n);
        version.SetNumSets(s);
        for (std::int32_t i = 0; i < s; ++i) {
            for (std::int32_t p = 0; p < k; ++p) {
                version.GetSet(i).ItemAt(p) = sets[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)] + 1;
            }
        }
        Blocks().swap(sets);
        result.design.AddVersion(std::move(version));
    }
    return result;
}

}  // namespace tallyforge
