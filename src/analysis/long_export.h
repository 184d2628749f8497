#pragma once

// The tasks of the task file in long form, one CSV row per alternative, for the choice-model packages of R
// and Python: case,respondent,version,set,task,kind,position,item,sign,chosen,i1,...,i<N-1>. The case numbers
// the tasks written 1, 2, 3 ... through the file, so that it tells tasks apart even where two respondents
// share a number; a task's rows share its case. With item labels, a column label after item holds the item's
// label as a CSV field (quoted where it needs to be), so that the estimation columns stay numeric.

#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/result_file.h"
#include "convert/conversion_request.h"
#include "convert/output_size.h"

namespace tallyforge {

struct Study;
class UserInteraction;

struct ExportSummary {
    std::int64_t tasks = 0;  // written
    std::int64_t rows = 0;
    std::int64_t tasksLeftOut = 0;  // without a chosen alternative
};

inline constexpr std::uint64_t kDefaultComposedExportBytes = std::uint64_t{32} << 20;

// Writes the header and every task with a chosen alternative, in the task file's order and numbering, with
// its columns coded as the task file codes them. Lines end in a line feed. composedBytes bounds the memory of
// the rows composed ahead over all versions; the rows of a version beyond it are composed task by task.
// cancelRequested, when given, is asked before each respondent's rows; once it answers true the writing stops by
// throwing ConversionAborted.
ExportSummary WriteLongExport(OutputTextFile& file, const Study& study, AnswerType answerType,
                              AnswerCoding answerCoding, std::uint64_t composedBytes = kDefaultComposedExportBytes,
                              const std::function<bool()>& cancelRequested = {});

// The bytes that WriteLongExport writes for the study: counted from the rows of each version's tasks, once,
// each respondent's prefix of its rows and the case numbers' digits; as a bound, with every task taken as
// chosen. No more than UINT64_MAX.
std::uint64_t LongExportBytes(const Study& study, AnswerType answerType, AnswerCoding answerCoding,
                              SizeCount count = SizeCount::Exact);

// A whole job: reads the study as a conversion does and writes its export to the request's output path, or
// to the standard output; nothing when the user has been told why not. studyRead, when given, is called with
// the study once it has been read, before anything is written: for work on the same study, such as its check,
// that cannot read the inputs again (a pipe).
std::optional<ExportSummary> ExportStudy(UserInteraction& ui, const ConversionRequest& request,
                                         ResultTarget target = ResultTarget::OutputPath,
                                         const std::function<void(const Study&)>& studyRead = {});

// Tells the user of the tasks left out, when there were any.
void TellTasksLeftOut(UserInteraction& ui, const ExportSummary& summary);

}  // namespace tallyforge
