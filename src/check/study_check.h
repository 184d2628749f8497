#pragma once

// Checks a whole study in one pass, without writing anything: every respondent line that would stop a
// conversion, with its line number, and what a conversion accepts but is almost always a mistake.

#include <cstddef>
#include <optional>

#include "check/check_kinds.h"
#include "check/check_report.h"
#include "convert/conversion_request.h"

namespace tallyforge {

struct Study;
class UserInteraction;

// Reads both files as a conversion does (the request's output path is not used), and the labels file, when the
// request names one, after the design. Nothing when the design, the labels or the respondent file cannot be read
// at all: the user has then been told exactly as a conversion tells.
std::optional<CheckReport> CheckStudy(UserInteraction& ui, const ConversionRequest& request,
                                      std::size_t capPerKind = kCheckCapPerKind);

// The warnings and hints of a study already read and checked as a conversion does, exactly as CheckStudy
// finds them in the same files, except the warnings and hints that only the file's text shows
// (IsFileTextWarning, IsFileTextHint): for work that has read its inputs once and cannot read a pipe again.
CheckFindings CheckLoadedStudy(const Study& study, const ConversionRequest& request,
                               std::size_t capPerKind = kCheckCapPerKind);

}  // namespace tallyforge
