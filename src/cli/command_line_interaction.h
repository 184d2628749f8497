#pragma once

// The user interaction of the command line: messages go to standard error one per line, exactly as the
// dialog would show them, and questions are answered without asking. On a terminal, work that takes more
// than a second shows a progress line, which is cleared before anything else is written.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/user_interaction.h"
#include "cli/cli.h"

namespace tallyforge {

class CommandLineInteraction : public UserInteraction {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `items` confirms a version-2 design's number of items; without it the number found is confirmed.
    CommandLineInteraction(const CliStreams& streams, std::optional<std::int32_t> items,
                           Clock clock = std::chrono::steady_clock::now);

    void ShowMessage(const std::u16string& text) override;
    bool AskYesNo(const std::u16string& text) override;
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override;
    void ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) override;

    // A progress line of a command's own, shown as the stages' progress is: on a terminal, after a second.
    void ShowProgressLine(const std::string& line);

    // Removes the progress line, if one is shown; call before writing the result.
    void ClearProgress();

private:
    const CliStreams& streams;
    std::optional<std::int32_t> numItems;
    Clock now;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastShown;
    bool progressShown = false;
};

}  // namespace tallyforge
