#pragma once

// The warnings about the answers of one respondent that matches the design: an item-number answer naming an
// item its set does not show, a position answer beyond its set, one alternative picked best and worst.

#include <cstdint>
#include <vector>

#include "check/check_collector.h"
#include "check/coding_hints.h"
#include "convert/task_coding.h"

namespace tallyforge {

class ItemLabels;

// Adds the warnings about the respondent's coded tasks to `warnings`, in task order, and counts each answer
// given in `evidence`. The respondent stands on `line`. Items are named with their labels.
void CheckAnswers(const TaskCoding& coding, const CodedRespondent& respondent, std::int32_t line,
                  const ItemLabels& labels, CheckCollector& collector, std::vector<CheckWarning>& warnings,
                  CodingEvidence& evidence);

}  // namespace tallyforge
