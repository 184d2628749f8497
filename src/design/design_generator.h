#pragma once

// Makes best-worst designs: a balanced incomplete block design (BIBD) wherever its size admits one that a
// known construction gives (a projective or an affine plane over a finite field, a cyclic difference family,
// all subsets), otherwise a search that keeps every item's count within 1, spreads the pairs, links every
// version's items and puts each item in each position as evenly as possible. The same request gives the
// same design on every platform.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/design.h"

namespace tallyforge {

class UserInteraction;

struct DesignRequest {
    std::int32_t items = 0;     // N
    std::int32_t perSet = 0;    // K
    std::int32_t sets = 0;      // S, per version
    std::int32_t versions = 1;  // V
    std::uint64_t seed = 1;
};

inline constexpr std::int32_t kGeneratorItemLimit = 1000;
inline constexpr std::int32_t kGeneratorSetLimit = 100000;
inline constexpr std::int32_t kGeneratorVersionLimit = 100000;
// Item places of the whole design (versions x sets x items per set).
inline constexpr std::int64_t kGeneratorPlaceLimit = 10000000;
// Item places times items: the work of the search.
inline constexpr std::int64_t kGeneratorWorkLimit = 2000000000;

// What the generator could do about a BIBD of the size asked.
enum class BibdOutcome {
    Written,     // every version is one
    NoneExists,  // the size admits none: `reason` says why
    NoneKnown,   // the necessary conditions hold, but no construction here gives one
};

struct GeneratedDesign {
    Design design;
    BibdOutcome bibd = BibdOutcome::NoneKnown;
    std::u16string bibdText;               // what the report says about it
    std::vector<std::u16string> warnings;  // guidance on the size asked
};

// The first problem of the request, in the user's words; none when it can be made.
std::optional<std::u16string> DesignRequestProblem(const DesignRequest& request);

// Guidance on a request without a problem: too few showings per respondent, or too few sets to link the items.
std::vector<std::u16string> DesignRequestWarnings(const DesignRequest& request);

// The design; the request must have no problem. With ui, the making shows its progress there and stops, by
// ConversionAborted, once the user asks it to; the design is the same with it or without.
GeneratedDesign GenerateDesign(const DesignRequest& request, UserInteraction* ui = nullptr);

}  // namespace tallyforge
