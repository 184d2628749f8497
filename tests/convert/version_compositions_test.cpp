/*
 * Checks that VersionCompositions keeps what fits its budget, returns null for the rest, and gives
 * the same answer when asked again.
 */
#include "convert/version_compositions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyforge {
namespace {

TEST(VersionCompositions, VersionsAreComposedOnceWhileTheBudgetLastsAndTheRestStreamed) {
    // A budget of 10: 6 fits, then 6 does not (4 left), then 4 does, then a version that is never composed.
    const std::vector<std::optional<std::uint64_t>> need = {6, 6, 4, std::nullopt, 0};
    const std::vector<bool> kept = {true, false, true, false, true};
    VersionCompositions<int> compositions(static_cast<std::int32_t>(need.size()), 10);
    std::vector<int> composedTimes(need.size());
    for (int round = 0; round < 2; ++round) {
        for (std::int32_t v = 0; v < static_cast<std::int32_t>(need.size()); ++v) {
            const auto i = static_cast<std::size_t>(v);
            // The composed value records how often its version was composed: version 2 gives 1 x
            // 100 + 2 = 102, and composing it again in round 1 would give 202. Version 4 needs 0,
            // so it still fits after 6 and 4 have used up the 10.
            const int* composed = compositions.Get(
                v, [&] { return need[i]; }, [&](int& value) { value = ++composedTimes[i] * 100 + v; });
            EXPECT_EQ(composed != nullptr, kept[i]) << "version " << v << ", round " << round;
            if (composed != nullptr) {
                EXPECT_EQ(*composed, 100 + v) << "version " << v << " is composed once and kept";
            }
        }
    }
}

}  // namespace
}  // namespace tallyforge
