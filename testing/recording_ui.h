#pragma once

// A user interaction with scripted answers that records everything shown, for tests.

#include <optional>
#include <string>
#include <vector>

#include "base/user_interaction.h"

namespace tallyforge::testing {

class RecordingUi : public UserInteraction {
public:
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::u16string& text) override {
        questions.push_back(text);
        return yesNoAnswer;
    }
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override;

    std::vector<std::u16string> messages;
    std::vector<std::u16string> questions;
    std::vector<DesignParams> confirmations;

    bool yesNoAnswer = false;
    // Cancel when false; otherwise confirm confirmedItems, or the number found when it is empty.
    bool confirm = true;
    std::optional<std::int32_t> confirmedItems;
};

}  // namespace tallyforge::testing
