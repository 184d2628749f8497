/*
 * Adds to a kind's total and decides whether the problem is still kept.
 */
#include "check/check_collector.h"

#include <algorithm>

namespace tallyforge {

CheckCollector::CheckCollector(CheckReport& into, std::size_t capPerKind)
    : report(into), cap(std::max<std::size_t>(capPerKind, 1)) {}

// With a cap of 2, the third problem is counted but refused, and the report is marked truncated.
bool CheckCollector::Keep(std::int64_t& total, std::int64_t n) {
    total += n;
    if (static_cast<std::size_t>(total) <= cap) {
        return true;
    }
    report.truncated = true;
    return false;
}

}  // namespace tallyforge
