#pragma once

// The two forms of a check report: lines for a terminal ("file:line: respondent N: message") and one JSON
// object for programs.

#include <span>
#include <string>
#include <string_view>

#include "check/check_report.h"
#include "convert/conversion_request.h"

namespace tallyforge {

// One line per error, then per warning, then the hints, then the summary; after the cap of a kind, one line
// saying how many more there are. UTF-8. The file names are as the user gave them.
std::string CheckReportText(const CheckReport& report, const ConversionRequest& request);

// The text form's last lines: the design, its balance, the respondents, the answers and the totals found.
std::string CheckSummaryText(const CheckReport& report, const ConversionRequest& request);
// The text form's not-shown lines of the errors, then of the warnings, each with its line feed.
std::string CheckNotShownText(const CheckReport& report);

// The report as one JSON object, UTF-8, ending with a line feed.
std::string CheckReportJson(const CheckReport& report, const ConversionRequest& request);

// The line of one warning or error, without its line end, as the text form writes it.
// An error's message with its detail and, for the error at which a conversion stops, the mark that says so.
std::u16string CheckErrorMessage(const CheckError& error);
std::string CheckErrorLine(const CheckError& error, const ConversionRequest& request);
std::string CheckWarningLine(const CheckWarning& warning, const ConversionRequest& request);
// "250 more best-equals-worst warnings not shown." when the cap cut the list of a kind; empty otherwise.
std::string CheckWarningsNotShownLine(const CheckFindings& findings, CheckWarningKind kind);
// "hint: answer-coding: ...", without its line end.
std::string CheckHintLine(const CheckHint& hint);

// What a command that reads a study for another result tells of the study's findings before that result,
// in the check's words: every hint, then the warnings of the given kinds, then each kind's not-shown line.
// A line feed after each line; empty when there is nothing to tell.
std::string CheckNotesText(const CheckFindings& findings, const ConversionRequest& request,
                           std::span<const CheckWarningKind> kinds);

}  // namespace tallyforge
