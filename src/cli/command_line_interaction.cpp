#include "cli/command_line_interaction.h"

#include <ostream>

#include "base/encoding.h"

namespace tallyforge {

void CommandLineInteraction::ShowMessage(const std::u16string& text) {
    err << ToUtf8(text) << '\n';
}

bool CommandLineInteraction::AskYesNo(const std::u16string& text) {
    err << ToUtf8(text) << '\n';
    return true;
}

std::optional<std::int32_t> CommandLineInteraction::ConfirmDesignParams(const DesignParams& found) {
    return numItems.value_or(found.numItems);
}

}  // namespace tallyforge
