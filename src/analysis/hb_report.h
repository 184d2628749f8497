#pragma once

// The reports of individual utilities by hierarchical Bayes: one row per respondent (csv), everything (json),
// and a summary for a terminal (text).

#include <string>
#include <vector>

#include "analysis/hierarchical_bayes.h"

namespace tallyforge {

// The column header of each item: its label where one is given (labels[i] for item i + 1), else item1 ... itemN.
// The study's label of each item from 1 to its largest item count; empty when it has no labels.
std::vector<std::string> StudyItemLabels(const Study& study);

std::vector<std::string> HbItemNames(const HbResult& result, const std::vector<std::string>& labels);

std::string HbCsv(const HbResult& result, const std::vector<std::string>& labels);
std::string HbJson(const HbResult& result, const HbSettings& settings, const std::vector<std::string>& labels);
std::string HbText(const HbResult& result, const HbSettings& settings, const std::vector<std::string>& labels);

// The notes a report carries: respondents without a choice, doubtful convergence.
std::vector<std::u16string> HbNotes(const HbResult& result);

// The p-th quantile (0 to 1) of values, by linear interpolation between order statistics (R's type 7).
double Quantile(std::vector<double> values, double p);

}  // namespace tallyforge
