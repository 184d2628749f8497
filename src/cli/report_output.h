#pragma once

// What the commands that write a report share (scores, hb): its formats, and where it goes.

#include <map>
#include <string>

#include "cli/cli.h"
#include "cli/study_options.h"

namespace tallyforge {

class UserInteraction;

// A terminal's text, one CSV row per item or respondent, one JSON object, one self-contained page.
enum class ReportFormat { Text, Csv, Json, Html };

// The --format names: text, csv, json, html.
const std::map<std::string, ReportFormat>& ReportFormatNames();

// The report on the standard output (no --output, or -), or as the output file, complete or not at all; the
// exit status.
int WriteReport(UserInteraction& ui, const StudyOptions& options, const ConversionRequest& request,
                const CliStreams& streams, const std::string& report);

}  // namespace tallyforge
