#pragma once

// The balance of a design, as the check's text and JSON give it.

#include <string>

#include "design/design_balance.h"

namespace tallyforge {

class JsonWriter;

// Lines, each ending with a line feed: the counts over all versions, connectedness, the BIBD test and the
// D-efficiency, then each version (or, for many versions, their range).
std::string BalanceText(const DesignBalance& balance);

// The "balance" object's value: oneWay, pairs, positions, dEfficiency, perVersion, connectedVersions, bibd.
void WriteBalanceJson(JsonWriter& json, const DesignBalance& balance);

}  // namespace tallyforge
