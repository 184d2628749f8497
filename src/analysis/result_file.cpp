/*
 * Opens the output for a command's result and writes finished bytes to it, turning a failure to
 * open or write into a message to the user and an abort of the running job.
 */
#include "analysis/result_file.h"

#include "base/failure.h"
#include "base/messages.h"
#include "convert/request_output.h"

namespace tallyforge {

std::unique_ptr<OutputTextFile> CreateResultFile(UserInteraction& ui, const ConversionRequest& request,
                                                 ResultTarget target) {
    if (target == ResultTarget::OutputPath) {
        return CreateRequestOutput(ui, request, messages::kResultIsAnInput, messages::kResultNotCreated);
    }
    std::unique_ptr<OutputTextFile> file = OpenStandardOutputText();
    if (!file) {
        // This does not return, so the file handed back below is not null.
        ReportAndAbort(ui, messages::kResultNotCreated);
    }
    return file;
}

void ReportResultWriteFailed(UserInteraction& ui) {
    ReportAndAbort(ui, messages::kResultWriteFailed);
}

bool WriteResultFile(UserInteraction& ui, const ConversionRequest& request, std::string_view bytes) {
    // The job's own value carries nothing: has_value tells one that finished from one that was
    // aborted.
    return RunJob(ui,
                  [&] {
                      const std::unique_ptr<OutputTextFile> file = CreateResultFile(ui, request);
                      WriteAndCloseResultFile(ui, *file, [&] { file->WriteBytes(bytes); });
                      return true;
                  })
        .has_value();
}

}  // namespace tallyforge
