/*
 * Finds repeated respondent numbers by sorting the collected pairs and keeps the earliest repeats
 * up to the collector's cap, while counting them all.
 */
#include "check/duplicate_respondents.h"

#include <algorithm>
#include <array>
#include <queue>

#include "base/messages.h"
#include "text/text_ops.h"

namespace tallyforge {

std::vector<CheckWarning> DuplicateRespondents::TakeWarnings(CheckCollector& collector) {
    // Pairs sort by respondent, then line, so each run starts with the respondent's first line.
    std::sort(seen.begin(), seen.end());
    // The earliest lines that repeat a number, at most the cap: a heap whose top is the latest kept.
    std::priority_queue<std::array<std::int32_t, 3>> kept;  // line, respondent, first line
    std::size_t runStart = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i].first != seen[runStart].first) {
            runStart = i;
            continue;
        }
        collector.Count(CheckWarningKind::DuplicateRespondent, 1);
        kept.push({seen[i].second, seen[i].first, seen[runStart].second});
        // Drops the latest line, so the heap never outgrows the cap.
        if (kept.size() > collector.Cap()) {
            kept.pop();
        }
    }
    std::vector<std::pair<std::int32_t, std::int32_t>>().swap(seen);
    std::vector<CheckWarning> duplicates(kept.size());
    // The top is the latest line, so filling from the back gives line order; the pop must follow
    // the use of the reference.
    for (std::size_t i = kept.size(); i-- > 0; kept.pop()) {
        const auto& [line, respondent, firstLine] = kept.top();
        duplicates[i] = {CheckWarningKind::DuplicateRespondent,
                         line,
                         respondent,
                         std::nullopt,
                         std::nullopt,
                         FormatText(messages::kCheckDuplicateRespondent, {respondent, firstLine})};
    }
    return duplicates;
}

}  // namespace tallyforge
