#pragma once

// The warnings about the design itself: a set that shows an item twice, an item that no set shows, a version
// that no respondent answered.

#include <vector>

#include "check/check_collector.h"

namespace tallyforge {

class Design;
class ItemLabels;

// In design order: the repeated items, the items never shown, then the unused versions. `used` holds, per
// design position, whether a respondent answered the version; without a single respondent, no version is
// called unused, as the errors then say why. Items are named with their labels.
std::vector<CheckWarning> DesignWarnings(const Design& design, const std::vector<bool>& used, bool anyRespondent,
                                         const ItemLabels& labels, CheckCollector& collector);

}  // namespace tallyforge
