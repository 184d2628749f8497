#pragma once

// A design as the files it is read from: version 2 (a Version,Set header, then a line per set) or version 1
// (a block per version, headed by its version number, sets, items per set and items), and as a listing for
// whoever programs the questionnaire, and its item labels as a file of their own.

#include <cstdint>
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

// "item,label" and a row per item of 1..items that has a label, quoted as CSV where it must be: the form that
// ReadItemLabels reads back.
std::string ItemLabelsText(const ItemLabels& labels, std::int32_t items);

// The file the labels are written to beside a design file: its name with the extension (if any) replaced by
// ".labels.csv", as design.csv gives design.labels.csv.
std::string LabelsPathBeside(const std::string& designPath);

}  // namespace tallyforge
