#pragma once

// The file that a command writes in place of a task file (a report, a long export), at the request's output
// path: written beside the target and put in place only when complete, as the task file is.

#include <memory>
#include <string_view>

#include "convert/conversion_request.h"
#include "files/output_file.h"

namespace tallyforge {

class UserInteraction;

// Where a command's result goes: the request's output path, or the process's standard output.
enum class ResultTarget { OutputPath, StandardOutput };

// Inside a job: the open file, or the user is told that it is one of the inputs or cannot be created and
// ConversionAborted is thrown.
std::unique_ptr<OutputTextFile> CreateResultFile(UserInteraction& ui, const ConversionRequest& request,
                                                 ResultTarget target = ResultTarget::OutputPath);

// Inside a job: runs the writing, then puts the file in place; a failed write is told and aborts.
template <class Write>
void WriteAndCloseResultFile(UserInteraction& ui, OutputTextFile& file, Write&& write);

// A whole job: the bytes written to the request's output path; false when the user has been told why not.
bool WriteResultFile(UserInteraction& ui, const ConversionRequest& request, std::string_view bytes);

// Implementation.

[[noreturn]] void ReportResultWriteFailed(UserInteraction& ui);

template <class Write>
void WriteAndCloseResultFile(UserInteraction& ui, OutputTextFile& file, Write&& write) {
    try {
        write();
    } catch (const OutputWriteError&) {
        ReportResultWriteFailed(ui);  // not the task file's message: this is not a task file
    }
    file.Close();
    if (file.Failed()) {
        ReportResultWriteFailed(ui);
    }
}

}  // namespace tallyforge
