#pragma once

// A value per respondent from a small CSV file `respondent,value`, as an analyst keeps segments or weights
// beside the answers: UTF-8, a byte-order mark and a header line skipped, rows in any order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "respondents/respondent.h"

namespace tallyforge {

class UserInteraction;

struct RespondentValueRow {
    std::int32_t respondent = 0;
    std::string value;  // UTF-8, trimmed
    std::int64_t line = 0;
};

// What the file holds a value of, in words for its messages: "segment", "weight".
struct RespondentValueFile {
    std::u16string path;
    std::u16string_view valueName;
    std::vector<RespondentValueRow> rows;
};

// Reads the file; a line that does not give a respondent number and a value, and a respondent given twice,
// are shown with the file and line and abort the job.
RespondentValueFile ReadRespondentValues(UserInteraction& ui, std::u16string_view path, std::u16string_view valueName);

// Per respondent of the list, in file order, the index of its row in the file, or -1.
std::vector<std::int32_t> MatchRespondentValues(const RespondentValueFile& file, const RespondentList& respondents);

// The numbers of the respondents without a row, in file order.
std::vector<std::int32_t> RespondentsWithoutValue(const std::vector<std::int32_t>& rowOf,
                                                  const RespondentList& respondents);

// Shows which respondents the file leaves out, and aborts, when it leaves out any.
void RequireEveryRespondent(UserInteraction& ui, const RespondentValueFile& file,
                            const std::vector<std::int32_t>& rowOf, const RespondentList& respondents);

// Segments: per respondent its segment's index into names, the segments in the order the file first names them.
struct RespondentSegments {
    std::vector<std::string> names;
    std::vector<std::int32_t> of;  // per respondent in file order
};
RespondentSegments ReadSegments(UserInteraction& ui, std::u16string_view path, const RespondentList& respondents);

// The weights of the file's rows; each positive and finite, or the job is aborted with the line.
std::vector<double> WeightsOfRows(UserInteraction& ui, const RespondentValueFile& file);

// Weights, per respondent in file order; each positive and finite, or the job is aborted with the line.
std::vector<double> ReadWeights(UserInteraction& ui, std::u16string_view path, const RespondentList& respondents);

}  // namespace tallyforge
