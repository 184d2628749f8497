#pragma once

// Long work (a conversion, an analysis) off the window's thread, whatever draws the window: the work runs on a
// thread of its own and reports and asks through an interaction that carries each report and question to the
// window's thread, where the window's own interaction answers it; its progress is kept for the window to show,
// and the user's Cancel is a flag that the work reads between its blocks. Each front end supplies the way across
// to its window's thread and the progress window, laid out from ProgressWindowResource.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "base/user_interaction.h"
#include "desktop/dialog_resources.h"

namespace tallyforge {

// The progress window: what the work is doing, a bar in the place of kProgressBarId, and Cancel (kCancelId).
inline constexpr int kProgressStageId = 1100;
inline constexpr int kProgressBarId = 1101;
const DialogResource& ProgressWindowResource();

// How long work runs before its progress window comes up, counted again after each box it shows.
inline constexpr int kProgressDelayMilliseconds = 500;

// What the progress window says the work is doing.
std::u16string_view ProgressStageText(std::optional<ProgressStage> stage);

class BackgroundWork {
public:
    // Runs a call on the window's thread and returns once it has run there.
    using Carry = std::function<void(const std::function<void()>& call)>;

    struct Progress {
        std::optional<ProgressStage> stage;  // none before the work's first report
        std::int64_t done = 0;
        std::int64_t total = 0;
        // How far the stage has come, from 0 to 1000; 0 while its total is not known.
        int Permille() const;
    };

    // windowUi answers on the window's thread what the work shows and asks; carry takes each call there.
    BackgroundWork(UserInteraction& windowUi, Carry carry);
    // Asks the work to stop and waits for its thread.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Starts the work on its thread; ended is called on that thread once the work has ended, to wake the
    // window's thread. work must outlive Finish.
    void Start(const std::function<void(UserInteraction& workUi)>& work, std::function<void()> ended);
    // On the window's thread, once ended has been called: waits for the thread and passes on what the work threw.
    void Finish();

    // The user's Cancel: the work stops at its next block, with nothing more shown.
    void Cancel() { cancelled.store(true); }
    bool Cancelled() const { return cancelled.load(); }
    // The last progress the work reported.
    Progress LatestProgress() const;

private:
    class CarriedInteraction;

    UserInteraction& window;
    Carry across;
    std::atomic<bool> cancelled{false};
    mutable std::mutex progressMutex;
    Progress progress;
    std::exception_ptr failure;
    std::thread worker;
};

}  // namespace tallyforge
