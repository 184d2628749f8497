#pragma once

// Keeps the first problems of each kind that a check finds and counts them all, so that a file of millions
// of problems gives a report of a readable size and true totals.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "check/check_report.h"

namespace tallyforge {

class CheckCollector {
public:
    // Keeps the first `capPerKind` (at least 1) of each kind in the report's lists; counts in its totals.
    CheckCollector(CheckReport& into, std::size_t capPerKind);

    // The problem is made, message and all, only when it is kept: a file of thousands of problems costs a
    // count for each beyond the cap.
    template <class Make>
    void Error(CheckErrorKind kind, Make&& make) {
        if (Keep(report.errorTotals[kind], 1)) {
            report.errors.push_back(std::forward<Make>(make)());
        }
    }
    // Into a list of the caller's: the report's list is ordered only at the end.
    template <class Make>
    void Warning(std::vector<CheckWarning>& list, CheckWarningKind kind, Make&& make) {
        if (Keep(report.warningTotals[kind], 1)) {
            list.push_back(std::forward<Make>(make)());
        }
    }
    // Counts n warnings of a kind without keeping them, for kinds whose kept ones are chosen apart.
    void Count(CheckWarningKind kind, std::int64_t n) { Keep(report.warningTotals[kind], n); }
    std::size_t Cap() const noexcept { return cap; }

private:
    bool Keep(std::int64_t& total, std::int64_t n);

    CheckReport& report;
    std::size_t cap;
};

}  // namespace tallyforge
