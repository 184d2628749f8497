#pragma once

// The item labels of a study on its scores, for every format to show beside the item numbers.

#include "analysis/best_worst_scores.h"
#include "design/item_labels.h"

namespace tallyforge {

// Sets the label of every item of the scores, the segments' included; an item without one keeps none.
void ApplyItemLabels(const ItemLabels& labels, BestWorstScores& scores);

}  // namespace tallyforge
