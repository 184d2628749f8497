/*
 * Compares the output path with each input path of the request and creates the file only after the
 * last comparison, so a path that names an input is refused before creation is tried.
 */
#include "convert/request_output.h"

#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "files/file_system.h"
#include "text/text_ops.h"

namespace tallyforge {

std::unique_ptr<OutputTextFile> CreateRequestOutput(UserInteraction& ui, const ConversionRequest& request,
                                                    std::u16string_view isAnInput, std::u16string_view notCreated) {
    if (SameFile(request.outputPath, request.designPath) || SameFile(request.outputPath, request.respondentPath)) {
        ReportAndAbort(ui, isAnInput);
    }
    std::vector<std::u16string_view> others(request.otherInputs.begin(), request.otherInputs.end());
    // Added without a test, so SameFile gets this path even when the request names no labels file.
    others.push_back(request.labelsPath);
    for (const std::u16string_view other : others) {
        if (SameFile(request.outputPath, other)) {
            ReportAndAbort(ui, FormatText(messages::kOutputIsReadToo, {std::u16string(other)}));
        }
    }
    std::unique_ptr<OutputTextFile> file = CreateOutputText(request.outputPath);
    if (!file) {
        ReportAndAbort(ui, notCreated);
    }
    return file;
}

}  // namespace tallyforge
