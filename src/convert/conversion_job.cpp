#include "convert/conversion_job.h"

#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "convert/output_size.h"
#include "convert/request_output.h"
#include "convert/respondent_check.h"
#include "convert/task_coding.h"
#include "convert/task_writer.h"
#include "design/design_loader.h"
#include "files/output_file.h"
#include "respondents/respondent_reader.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// For every respondent, the position of its version in the design: the first version with its number.
// Every check that writing could fail is made here, in the order writing would meet it, so that a bad
// respondent is reported before the task file is touched.
std::vector<std::int32_t> CheckRespondents(UserInteraction& ui, const Design& design, const RespondentList& list,
                                           AnswerType answerType) {
    const VersionLookup versions(design);
    std::vector<std::int32_t> versionOf(static_cast<std::size_t>(list.GetCount()));
    for (std::int32_t r = 0; r < list.GetCount(); ++r) {
        const RespondentView respondent = list.At(r);
        const RespondentMatch match = MatchRespondent(design, versions, respondent, answerType);
        if (match.problem) {
            ReportAndAbort(ui, MismatchMessage(match, respondent));
        }
        versionOf[static_cast<std::size_t>(r)] = match.versionIndex;
    }
    return versionOf;
}

}  // namespace

ItemLabels ReadStudyLabels(UserInteraction& ui, const ConversionRequest& request, const Design& design) {
    return request.labelsPath.empty() ? ItemLabels() : ReadItemLabels(ui, request.labelsPath, LargestItemCount(design));
}

Study ReadAndCheckStudy(UserInteraction& ui, const ConversionRequest& request) {
    Study study;
    study.design = LoadDesign(ui, request.designPath).design;
    study.labels = ReadStudyLabels(ui, request, study.design);
    study.respondents = ReadRespondentFile(ui, request.respondentPath, DelimiterChars(request.delimiter));
    study.versionOf = CheckRespondents(ui, study.design, study.respondents, request.answerType);
    return study;
}

std::optional<ConversionSummary> BuildTaskFile(UserInteraction& ui, const ConversionRequest& request) {
    return RunJob(ui, [&] {
        const Study study = ReadAndCheckStudy(ui, request);
        RefuseWithoutRoom(
            ui, request.outputPath,
            [&](SizeCount count) { return TaskFileBytes(study, request.answerType, request.answerCoding, count); },
            messages::kOutputTooLarge);
        const auto file = CreateRequestOutput(ui, request, messages::kOutputIsAnInput, messages::kOutputNotCreated);
        TaskFileWriter writer(*file, study.design, request.answerType, request.answerCoding);
        ConversionSummary summary;
        ProgressReporter progress(ui, ProgressStage::WritingTaskFile, study.respondents.GetCount());
        // Once a write has failed the rest is passed over; the failure is told once, at the end.
        ForEachRespondent(study, TaskCoding(study.design, request.answerType, request.answerCoding),
                          [&](const CodedRespondent& respondent) {
                              if (!file->Failed()) {
                                  summary.tasksWritten +=
                                      writer.Write(respondent.number, respondent.answers, respondent.versionIndex);
                                  progress.Update(respondent.index + 1);
                              }
                          });
        file->Close();
        if (file->Failed()) {
            ReportAndAbort(ui, messages::kOutputWriteFailed);
        }
        summary.respondentsWritten = study.respondents.GetCount();
        return summary;
    });
}

}  // namespace tallyforge
