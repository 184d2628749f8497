/*
 * Turns answers into the alternative positions that choice lines carry, and finds the largest item
 * count in a design.
 */
#include "convert/task_coding.h"

#include <algorithm>

namespace tallyforge {

std::int32_t ChoicePosition(const DesignSet& set, std::int32_t answer, AnswerCoding coding) {
    if (coding == AnswerCoding::Positions) {
        return answer;
    }
    // Stays 0 when no item matches; with items 4, 7, 4 an answer of 4 gives 3, not 1.
    std::int32_t position = 0;
    for (std::int32_t j = 0; j < set.GetSize(); ++j) {
        if (set.ItemAt(j) == answer) {
            position = j + 1;  // the last position that shows the item wins
        }
    }
    return position;
}

std::int32_t LargestItemCount(const Design& design) {
    std::int32_t items = 0;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        items = std::max(items, design.VersionAt(v).GetNumItems());
    }
    return items;
}

}  // namespace tallyforge
