#pragma once

// The scores of a study as a terminal table, CSV and JSON, all UTF-8; the page is in scores_html.h.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/best_worst_scores.h"
#include "convert/conversion_request.h"

namespace tallyforge {

// A table sorted by probability-scaled score, the model and, in words, what has no estimate; a title, when
// given, is the first line.
std::string ScoresText(const BestWorstScores& scores, std::string_view title = {});

// One row per item, in item order, with a header; an empty field where a value does not exist. With segments, a
// first column names the segment, empty for the whole study's rows. The notes have no place in it: a command
// that writes it shows them elsewhere.
std::string ScoresCsv(const BestWorstScores& scores);

// One object: "title" when one is given, "items" (per item, in item order), "model" and "notes", ending with
// a line feed; with segments, "segments" (each with its own items, model and notes) and "segmentTest".
std::string ScoresJson(const BestWorstScores& scores, std::string_view title = {});

// The segment test in a sentence, ending with a line feed.
std::string SegmentTestLine(const SegmentTest& test);

}  // namespace tallyforge
