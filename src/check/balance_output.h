#pragma once

// The balance of a design, as the check's text and JSON give it.

#include <cstddef>
#include <string>
#include <string_view>

#include "design/design_balance.h"
#include "design/design_generator.h"

namespace tallyforge {

class JsonWriter;

// Versions that the text lists one by one; beyond this, the range over them.
inline constexpr std::size_t kBalanceVersionsListed = 12;

// Lines, each ending with a line feed: the counts over all versions, connectedness, the BIBD test and the
// D-efficiency, then each version when there are at most versionsListed, else their range.
std::string BalanceText(const DesignBalance& balance, std::size_t versionsListed = kBalanceVersionsListed);

// The report on a design just made, in lines: the guidance on its size and on versions left unlinked, each after
// warningMark, what became of a BIBD, then its balance as BalanceText gives it.
std::string DesignReportText(const GeneratedDesign& made, const DesignBalance& balance, std::string_view warningMark,
                             std::size_t versionsListed);

// The "balance" object's value: oneWay, pairs, positions, dEfficiency, perVersion, connectedVersions, bibd.
void WriteBalanceJson(JsonWriter& json, const DesignBalance& balance);

}  // namespace tallyforge
