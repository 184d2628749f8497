#pragma once

// Codes one respondent's sets as discrete-choice tasks in the task file: a header line, then per set a
// best task and, with best and worst answers, a worst task, each with its alternative lines and the
// position of the alternative the respondent picked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Writes the blocks of a whole conversion. The task lines and alternative lines of a version are the same
// for every respondent who saw it, so they are composed once per version and copied; only the header and
// the choice lines differ. Writes exactly the bytes of WriteRespondentBlock.
class TaskBlockWriter {
public:
    TaskBlockWriter(OutputTextFile& file, bool bestAndWorst, bool answersAreAlternatives);
    ~TaskBlockWriter();
    TaskBlockWriter(const TaskBlockWriter&) = delete;
    TaskBlockWriter& operator=(const TaskBlockWriter&) = delete;

    // versionKey identifies the version for the whole conversion (its position in the design).
    void Write(std::int32_t respondentNumber, const std::int32_t* answers, std::int32_t answerCount,
               const DesignVersion& version, std::size_t versionKey);

private:
    struct ComposedVersion {
        bool decided = false;
        bool cacheable = false;
        std::vector<std::string> tasks;  // per set: the best task, then the worst task
    };
    const std::vector<std::string>* ComposedTasks(const DesignVersion& version, std::size_t key);

    OutputTextFile& file;
    bool bestAndWorst;
    bool answersAreAlternatives;
    std::vector<ComposedVersion> cache;
    std::uint64_t cachedBytes = 0;
};

}  // namespace tallyforge
