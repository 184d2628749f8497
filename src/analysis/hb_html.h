#pragma once

// Individual utilities by hierarchical Bayes as one self-contained HTML page, UTF-8: the spread of each item's
// individual utilities, the table of items, and the traces of the mean RLH and of the population mean.

#include <string>
#include <vector>

#include "analysis/hierarchical_bayes.h"

namespace tallyforge {

struct HbPageContext {
    std::string title;  // UTF-8; empty for "Individual utilities"
    std::u16string designName;
    std::u16string respondentName;
};

std::string HbHtml(const HbResult& result, const HbSettings& settings, const std::vector<std::string>& labels,
                   const HbPageContext& context);

}  // namespace tallyforge
