#pragma once

// Checks a whole study in one pass, without writing anything: every respondent line that would stop a
// conversion, with its line number, and what a conversion accepts but is almost always a mistake.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "check/check_kinds.h"
#include "check/check_report.h"
#include "convert/conversion_request.h"

namespace tallyforge {

struct Study;
class UserInteraction;

// Files of a segment or a weight per respondent that an analysis will read with the study; empty for none.
struct RespondentFiles {
    std::u16string segments;
    std::u16string weights;
};

// Reads both files as a conversion does, or the design alone when the request names no respondent file (the
// request's output path is not used), the labels file, when the request names one, after the design, and the
// files of a value per respondent, each respondent they leave out an error. Nothing when the design, the labels
// or the respondent file cannot be read at all, or a file of values has a line that gives none: the user has then
// been told why.
std::optional<CheckReport> CheckStudy(UserInteraction& ui, const ConversionRequest& request,
                                      const RespondentFiles& respondentFiles = {},
                                      std::size_t capPerKind = kCheckCapPerKind);

// The hints about the reading options of a study that a conversion refused: a file with a byte-order mark or a
// header row, another delimiter, another coding. Read again only when the respondent file is a regular file,
// which can be; nothing for a pipe, or when the check cannot read the files either. The design's parameters are
// confirmed as ui confirms them; its messages are not shown again.
std::vector<CheckHint> HintsForRefusedStudy(UserInteraction& ui, const ConversionRequest& request);

// The warnings and hints of a study already read and checked as a conversion does, exactly as CheckStudy
// finds them in the same files, except the warnings and hints that only the file's text shows
// (IsFileTextWarning, IsFileTextHint): for work that has read its inputs once and cannot read a pipe again.
CheckFindings CheckLoadedStudy(const Study& study, const ConversionRequest& request,
                               std::size_t capPerKind = kCheckCapPerKind);

}  // namespace tallyforge
