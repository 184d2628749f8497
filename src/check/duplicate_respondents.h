#pragma once

// Respondent numbers given on more than one line: every line after the first is reported, naming the first.
// The lines are sorted once at the end, so that the check keeps no map from respondent to line.

#include <cstdint>
#include <utility>
#include <vector>

#include "check/check_collector.h"

namespace tallyforge {

class DuplicateRespondents {
public:
    // In line order.
    void Add(std::int32_t respondent, std::int32_t line) { seen.emplace_back(respondent, line); }

    // The warnings, in line order; the earliest lines are kept. Forgets the lines added.
    std::vector<CheckWarning> TakeWarnings(CheckCollector& collector);

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;  // respondent number, line
};

}  // namespace tallyforge
