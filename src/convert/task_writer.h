#pragma once

// Codes respondents' sets as discrete-choice tasks in the task file: per respondent a header line, then per
// set a best task and, with best and worst answers, a worst task, each with its alternative lines and the
// position of the alternative the respondent picked.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/conversion_request.h"
#include "convert/output_size.h"
#include "convert/task_coding.h"
#include "convert/version_compositions.h"

namespace tallyforge {

class OutputTextFile;
struct Study;

// Writes the blocks of one conversion. The task lines and alternative lines of a version are the same for
// every respondent who saw it, so they are composed once per version and copied; only the header and the
// choice lines differ. A version whose tasks would take more than the cache allows is composed straight
// into the file instead.
class TaskFileWriter {
public:
    static constexpr std::uint64_t kDefaultCacheBytes = std::uint64_t{32} << 20;

    // The design must outlive the writer. cacheBytes bounds the memory of composed tasks over all versions.
    TaskFileWriter(OutputTextFile& file, const Design& design, AnswerType answerType, AnswerCoding answerCoding,
                   std::uint64_t cacheBytes = kDefaultCacheBytes);
    ~TaskFileWriter();
    TaskFileWriter(const TaskFileWriter&) = delete;
    TaskFileWriter& operator=(const TaskFileWriter&) = delete;

    // Writes the whole block of a respondent who saw the version at versionIndex of the design and returns
    // the number of tasks in it. The answers must number numSets, twice that with best and worst answers;
    // fewer throw InvalidArgumentError before anything is written. Throws InvalidArgumentError when the
    // version's numItems is below 1 and an alternative line is due; the header line and the first task line
    // have been written by then.
    std::int64_t Write(std::int32_t respondentNumber, std::span<const std::int32_t> answers, std::int32_t versionIndex);

private:
    // A version's task lines and alternative lines, per set the best task, then the worst task.
    using ComposedTasks = std::vector<std::string>;
    const ComposedTasks* Composed(std::int32_t versionIndex);

    OutputTextFile& file;
    TaskCoding coding;
    VersionCompositions<ComposedTasks> compositions;
};

// The bytes that a TaskFileWriter writes for every respondent of a study read and checked as a conversion does:
// counted from each version's task and alternative lines, once, and each respondent's header and choice
// lines; as a bound, with every choice line as long as one can be. No more than UINT64_MAX.
std::uint64_t TaskFileBytes(const Study& study, AnswerType answerType, AnswerCoding answerCoding,
                            SizeCount count = SizeCount::Exact);

}  // namespace tallyforge
