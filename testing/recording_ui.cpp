/*
 * Records the parameters before looking at the scripted answer, so a cancelled confirmation is
 * recorded too.
 */
#include "testing/recording_ui.h"

namespace tallyforge::testing {

std::optional<std::int32_t> RecordingUi::ConfirmDesignParams(const DesignParams& found) {
    confirmations.push_back(found);
    if (!confirm) {
        return std::nullopt;
    }
    return confirmedItems.value_or(found.numItems);
}

}  // namespace tallyforge::testing
