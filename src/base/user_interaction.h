#pragma once

// The user-interaction seam: everything the core shows to the user or asks of the user goes through this
// interface, which every reader and the job receive explicitly. The desktop program answers with dialogs,
// the command line with standard error and its options, the tests with a recording fake.

#include <cstdint>
#include <optional>
#include <string>

namespace tallyforge {

// The four counts that the user confirms for a version-2 design, in the order the dialog shows them.
struct DesignParams {
    std::int32_t numItems = 0;
    std::int32_t numVersions = 0;
    std::int32_t numSetsPerVersion = 0;
    std::int32_t numItemsPerSet = 0;
};

class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // Shows a report with an OK button and returns once the user has closed it.
    virtual void ShowMessage(const std::u16string& text) = 0;
    // Asks a question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const std::u16string& text) = 0;
    // Lets the user confirm the counts found in a version-2 design; the confirmed number of items, or
    // nothing when the user cancelled.
    virtual std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) = 0;
};

}  // namespace tallyforge
