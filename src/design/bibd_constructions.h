#pragma once

// Balanced incomplete block designs (BIBDs) from known constructions: the projective and affine planes over a
// finite field, cyclic difference families, all subsets, and the complements of these; and the conditions
// under which none can exist.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyforge {

// The blocks (0-based items) of a BIBD of n items in blocks of k whose number of blocks divides `sets`, from
// the constructions known here; empty when none is known.
std::vector<std::vector<std::int32_t>> KnownBibd(std::int32_t n, std::int32_t k, std::int32_t sets);

// Why no BIBD of n items, k per block and b blocks can exist, from the necessary conditions; none when they
// all hold.
std::optional<std::u16string> BibdImpossibility(std::int32_t n, std::int32_t k, std::int64_t b);

}  // namespace tallyforge
