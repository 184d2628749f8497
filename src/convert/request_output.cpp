#include "convert/request_output.h"

#include "base/failure.h"
#include "files/file_system.h"

namespace tallyforge {

std::unique_ptr<OutputTextFile> CreateRequestOutput(UserInteraction& ui, const ConversionRequest& request,
                                                    std::u16string_view isAnInput, std::u16string_view notCreated) {
    if (SameFile(request.outputPath, request.designPath) || SameFile(request.outputPath, request.respondentPath)) {
        ReportAndAbort(ui, isAnInput);
    }
    std::unique_ptr<OutputTextFile> file = CreateOutputText(request.outputPath);
    if (!file) {
        ReportAndAbort(ui, notCreated);
    }
    return file;
}

}  // namespace tallyforge
