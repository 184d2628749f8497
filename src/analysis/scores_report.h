#pragma once

// The scores of a study as a terminal table, CSV and JSON, all UTF-8; the page is in scores_html.h.

#include <string>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "convert/conversion_request.h"

namespace tallyforge {

// A table sorted by probability-scaled score, the model and, in words, what has no estimate. With labels, a
// Label column follows the item's number.
std::string ScoresText(const BestWorstScores& scores);

// One row per item, in item order, with a header; an empty field where a value does not exist. With labels,
// a label column follows the item's number. The notes have no place in it: a command that writes it shows
// them elsewhere.
std::string ScoresCsv(const BestWorstScores& scores);

// One object: "items" (per item, in item order, each with its label or null), "model" and "notes", ending
// with a line feed.
std::string ScoresJson(const BestWorstScores& scores);

}  // namespace tallyforge
