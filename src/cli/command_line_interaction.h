#pragma once

// The user interaction of the command line: messages go to standard error one per line, exactly as the
// dialog would show them, and questions are answered without asking.

#include <cstdint>
#include <iosfwd>
#include <optional>

#include "base/user_interaction.h"

namespace tallyforge {

class CommandLineInteraction : public UserInteraction {
public:
    // `items` confirms a version-2 design's number of items; without it the number found is confirmed.
    CommandLineInteraction(std::ostream& errors, std::optional<std::int32_t> items) : err(errors), numItems(items) {}

    void ShowMessage(const std::u16string& text) override;
    bool AskYesNo(const std::u16string& text) override;
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override;

private:
    std::ostream& err;
    std::optional<std::int32_t> numItems;
};

}  // namespace tallyforge
