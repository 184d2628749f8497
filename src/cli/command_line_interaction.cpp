/*
 * Answers a running job from the command line: messages and questions become lines on the error
 * stream, and no input is awaited. Progress reports pass through one throttled writer that redraws
 * a single line in place. A flag remembers whether that line is on the screen, so that a message
 * wipes it first and a run that never showed it emits no control codes.
 */
#include "cli/command_line_interaction.h"

#include <ostream>
#include <string>

#include "base/encoding.h"

namespace tallyforge {

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// Back to the start of the line, and clear it.
constexpr char kClearLine[] = "\r\x1b[K";

std::string ProgressText(ProgressStage stage, std::int64_t done, std::int64_t total) {
    std::string text = stage == ProgressStage::WritingTaskFile ? "Writing the task file: "
                       : stage == ProgressStage::Sampling      ? "Sampling: "
                       : stage == ProgressStage::Designing     ? "Making the design: "
                                                               : "Reading the respondent file: ";
    // With a known total this gives a percentage, capped at 100: 150 of 400 gives 37%. Without
    // one, bytes are shown in units of 1024 * 1024, rounded down.
    if (total > 0) {
        text += std::to_string(std::min<std::int64_t>(done * 100 / total, 100)) + "%";
    } else if (stage == ProgressStage::WritingTaskFile) {
        text += std::to_string(done) + " respondents";
    } else {
        text += std::to_string(done / (1024 * 1024)) + " MB";
    }
    return text;
}

}  // namespace

CommandLineInteraction::CommandLineInteraction(const CliStreams& out, std::optional<std::int32_t> items, Clock clock)
    : streams(out), numItems(items), now(std::move(clock)), started(now()) {}

void CommandLineInteraction::ShowMessage(const std::u16string& text) {
    ClearProgress();
    streams.err << ToUtf8(text) << '\n';
}

bool CommandLineInteraction::AskYesNo(const std::u16string& text) {
    ClearProgress();
    streams.err << ToUtf8(text) << '\n';
    return true;
}

std::optional<std::int32_t> CommandLineInteraction::ConfirmDesignParams(const DesignParams& found) {
    return numItems.value_or(found.numItems);
}

void CommandLineInteraction::ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) {
    if (streams.errIsTerminal) {
        ShowProgressLine(ProgressText(stage, done, total));
    }
}

void CommandLineInteraction::ShowProgressLine(const std::string& line) {
    if (!streams.errIsTerminal) {
        return;
    }
    const auto time = now();
    // Quiet for the first second after construction; then a shown line is redrawn at most every
    // 100 ms. After a clear the next call draws at once, since lastShown counts only while
    // progressShown is set.
    if (time - started < kQuietStart || (progressShown && time - lastShown < kRedrawEvery)) {
        return;
    }
    streams.err << kClearLine << line << std::flush;
    progressShown = true;
    lastShown = time;
}

void CommandLineInteraction::ClearProgress() {
    if (progressShown) {
        streams.err << kClearLine << std::flush;
        progressShown = false;
    }
}

}  // namespace tallyforge
