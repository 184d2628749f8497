#pragma once

// The one way a job creates the file at the request's output path, whatever it writes there: never over one
// of the inputs, and only as a file written beside the target and put in place when complete.

#include <memory>
#include <string_view>

#include "convert/conversion_request.h"
#include "files/output_file.h"

namespace tallyforge {

class UserInteraction;

// Inside a job: the open file. When the output path names the design or the respondent file the user is told
// `isAnInput`, when the file cannot be created `notCreated`, and ConversionAborted is thrown; each kind of
// output names itself in these messages.
std::unique_ptr<OutputTextFile> CreateRequestOutput(UserInteraction& ui, const ConversionRequest& request,
                                                    std::u16string_view isAnInput, std::u16string_view notCreated);

}  // namespace tallyforge
