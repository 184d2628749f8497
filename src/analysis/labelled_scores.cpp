/*
 * Fills in the label text on already computed scores in place, overall items first, then each
 * segment's own list.
 */
#include "analysis/labelled_scores.h"

#include <string>
#include <vector>

namespace tallyforge {

namespace {

void Label(const ItemLabels& labels, std::vector<ItemScore>& items) {
    for (ItemScore& item : items) {
        // Looked up by the item's number, not its position, so the scores may be in any order.
        item.label = std::string(labels.GetLabel(item.item));
    }
}

}  // namespace

void ApplyItemLabels(const ItemLabels& labels, BestWorstScores& scores) {
    Label(labels, scores.items);
    for (SegmentScores& segment : scores.segments) {
        Label(labels, segment.items);
    }
}

}  // namespace tallyforge
