#include "convert/conversion_job.h"

#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "convert/task_writer.h"
#include "design/design_loader.h"
#include "files/file_system.h"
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
        const std::int32_t position = versions.Find(respondent.versionNumber);
        if (position < 0) {
            throw InvalidArgumentError();
        }
        const DesignVersion& version = design.VersionAt(position);
        const std::int64_t expected = std::int64_t{version.GetNumSets()} * TasksPerSet(answerType);
        const auto found = static_cast<std::int64_t>(respondent.answers.size());
        if (expected != found) {
            ReportAndAbort(ui, FormatText(messages::kWrongAnswerCount, {respondent.respondentNumber, expected, found}));
        }
        if (version.GetNumItems() < 1 && version.GetNumSets() > 0 && version.GetItemsPerSet() > 0) {
            throw InvalidArgumentError();  // no alternative line can be laid out for fewer than one item
        }
        versionOf[static_cast<std::size_t>(r)] = position;
    }
    return versionOf;
}

}  // namespace

ReadStudy ReadAndCheckStudy(UserInteraction& ui, const ConversionRequest& request) {
    ReadStudy study;
    study.design = LoadDesign(ui, request.designPath);
    study.respondents = ReadRespondentFile(ui, request.respondentPath, DelimiterChars(request.delimiter));
    study.versionOf = CheckRespondents(ui, study.design, study.respondents, request.answerType);
    return study;
}

std::optional<ConversionSummary> BuildTaskFile(UserInteraction& ui, const ConversionRequest& request) {
    return RunJob(ui, [&] {
        const ReadStudy study = ReadAndCheckStudy(ui, request);
        const Design& design = study.design;
        const RespondentList& list = study.respondents;
        const std::vector<std::int32_t>& versionOf = study.versionOf;
        if (SameFile(request.outputPath, request.designPath) || SameFile(request.outputPath, request.respondentPath)) {
            ReportAndAbort(ui, messages::kOutputIsAnInput);
        }
        const auto file = CreateOutputText(request.outputPath);
        if (!file) {
            ReportAndAbort(ui, messages::kOutputNotCreated);
        }
        TaskFileWriter writer(*file, design, request.answerType, request.answerCoding);
        ConversionSummary summary;
        for (std::int32_t r = 0; r < list.GetCount() && !file->Failed(); ++r) {
            const RespondentView respondent = list.At(r);
            summary.tasksWritten +=
                writer.Write(respondent.respondentNumber, respondent.answers, versionOf[static_cast<std::size_t>(r)]);
        }
        file->Close();
        if (file->Failed()) {
            ReportAndAbort(ui, messages::kOutputWriteFailed);
        }
        summary.respondentsWritten = list.GetCount();
        return summary;
    });
}

}  // namespace tallyforge
