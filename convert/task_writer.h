#pragma once

// Codes one respondent's sets as discrete-choice tasks in the task file: a header line, then per set a
// best task and, with best and worst answers, a worst task, each with its alternative lines and the
// position of the alternative the respondent picked.

#include <cstdint>

namespace tallyforge {

class OutputTextFile;
class RespondentRecord;
class DesignVersion;

// Writes the respondent's whole block. The record must hold numSets answers (twice that with best and
// worst answers). Throws InvalidArgumentError when the version's numItems is below 1 and an alternative
// line is due; the header line and the first task line have been written by then.
void WriteRespondentBlock(OutputTextFile& file, const RespondentRecord& record, const DesignVersion& version,
                          bool bestAndWorst, bool answersAreAlternatives);

// The same from the answers as they lie in a respondent list, without copying the record.
void WriteRespondentBlock(OutputTextFile& file, std::int32_t respondentNumber, const std::int32_t* answers,
                          std::int32_t answerCount, const DesignVersion& version, bool bestAndWorst,
                          bool answersAreAlternatives);

}  // namespace tallyforge
