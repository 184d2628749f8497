#pragma once

// A user interaction for the behaviour tests of long work behind the progress window.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "base/user_interaction.h"

namespace tallyforge::testing {

// Passes everything on, and holds the work at the first progress of one stage that shows part of it done, until the
// user has cancelled, so that the progress window is up for certain while the work is under way.
class HoldAtProgress : public UserInteraction {
public:
    // holding is set, from the work's thread, once the work is held.
    HoldAtProgress(UserInteraction& to, ProgressStage stage, std::atomic<bool>& holding)
        : inner(to), heldStage(stage), held(holding) {}

    void ShowMessage(const std::u16string& text) override { inner.ShowMessage(text); }
    bool AskYesNo(const std::u16string& text) override { return inner.AskYesNo(text); }
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override {
        return inner.ConfirmDesignParams(found);
    }
    void ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) override {
        inner.ShowProgress(stage, done, total);
        if (stage != heldStage || done <= 0 || held.exchange(true)) {
            return;
        }
        // A Cancel that never comes fails the test rather than holding it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!inner.CancelRequested() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool CancelRequested() const override { return inner.CancelRequested(); }

private:
    UserInteraction& inner;
    ProgressStage heldStage;
    std::atomic<bool>& held;
};

}  // namespace tallyforge::testing
