#pragma once

// A design as the files it is read from: version 2 (a Version,Set header, then a line per set) or version 1
// (a block per version, headed by its version number, sets, items per set and items), and as a listing for
// whoever programs the questionnaire.

#include <string>

#include "design/design.h"
#include "design/item_labels.h"

namespace tallyforge {

// "Version,Set,Item1,...,ItemK" and a line "version,set,items..." per set; every version must have K items
// per set. UTF-8 (ASCII), line feeds.
std::string DesignV2Text(const Design& design);

// Per version "number sets itemsPerSet items 0", then one line of items per set.
std::string DesignV1Text(const Design& design);

// Per version a heading, then per set its number and items in the order shown, each with its label in quotes
// where it has one.
std::string DesignListingText(const Design& design, const ItemLabels& labels);

}  // namespace tallyforge
