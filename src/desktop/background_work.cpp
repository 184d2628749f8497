/*
 * Runs work on a thread of its own while the window's thread answers what it shows and asks. Start
 * creates the thread and gives the work a CarriedInteraction; each message or question holds the
 * work up until it has run on the window's thread, while progress and Cancel pass through a mutex
 * and an atomic flag without waiting. An exception from the work is kept in failure until Finish
 * joins the thread and throws it again.
 */
#include "desktop/background_work.h"

#include <utility>

#include "base/messages.h"

namespace tallyforge {

namespace {

constexpr ControlResource kProgressControls[] = {
    {kProgressStageId, ControlKind::Label, u"", {7, 7, 186, 9}},
    {kProgressBarId, ControlKind::Label, u"", {7, 19, 186, 10}},
    {kCancelId, ControlKind::PushButton, messages::kProgressCancel, {75, 36, 50, 14}, true},
};

constexpr DialogResource kProgressWindow{messages::kProgressTitle, 200, 57, false, kProgressControls};

}  // namespace

const DialogResource& ProgressWindowResource() {
    return kProgressWindow;
}

std::u16string_view ProgressStageText(std::optional<ProgressStage> stage) {
    if (!stage) {
        return messages::kProgressWorking;
    }
    switch (*stage) {
        case ProgressStage::ReadingRespondents:
            break;
        case ProgressStage::WritingTaskFile:
            return messages::kProgressWriting;
        case ProgressStage::Sampling:
            return messages::kProgressSampling;
        case ProgressStage::Designing:
            return messages::kProgressDesigning;
    }
    return messages::kProgressReading;
}

int BackgroundWork::Progress::Permille() const {
    if (total <= 0 || done <= 0) {
        return 0;
    }
    // 1 of 3 gives 333, and a count past the total still gives 1000. A total of zero has returned
    // above, before the division.
    return done >= total ? 1000 : static_cast<int>(done * 1000 / total);
}

// What the work is handed: reports and questions go across to the window's thread, progress and Cancel stay here.
class BackgroundWork::CarriedInteraction : public UserInteraction {
public:
    explicit CarriedInteraction(BackgroundWork& background) : work(background) {}

    void ShowMessage(const std::u16string& text) override {
        Across([&] { work.window.ShowMessage(text); });
    }
    bool AskYesNo(const std::u16string& text) override {
        // Can be captured by reference, because Across returns only after the call has run.
        bool yes = false;
        Across([&] { yes = work.window.AskYesNo(text); });
        return yes;
    }
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override {
        std::optional<std::int32_t> confirmed;
        Across([&] { confirmed = work.window.ConfirmDesignParams(found); });
        return confirmed;
    }
    void ShowProgress(ProgressStage stage, std::int64_t done, std::int64_t total) override {
        // Stage and counts change together under the lock, so LatestProgress cannot see a new
        // stage with old counts.
        const std::lock_guard lock(work.progressMutex);
        work.progress = Progress{stage, done, total};
    }
    bool CancelRequested() const override { return work.Cancelled(); }

private:
    // Runs call on the window's thread; what it throws is thrown here, in the work.
    void Across(const std::function<void()>& call) {
        // Caught on the window's thread and thrown again on this one, so that it unwinds the work
        // and not the window's code.
        std::exception_ptr thrown;
        work.across([&] {
            try {
                call();
            } catch (...) {
                thrown = std::current_exception();
            }
        });
        if (thrown) {
            std::rethrow_exception(thrown);
        }
    }

    BackgroundWork& work;
};

BackgroundWork::BackgroundWork(UserInteraction& windowUi, Carry carry) : window(windowUi), across(std::move(carry)) {}

BackgroundWork::~BackgroundWork() {
    // Destroying a joinable std::thread ends the program, so unfinished work is cancelled first
    // and then waited for. After Finish there is nothing left to join.
    if (worker.joinable()) {
        Cancel();
        worker.join();
    }
}

void BackgroundWork::Start(const std::function<void(UserInteraction& workUi)>& work, std::function<void()> ended) {
    worker = std::thread([this, &work, ended = std::move(ended)] {
        try {
            CarriedInteraction ui(*this);
            work(ui);
        } catch (...) {
            // An exception that left the thread's function would terminate the program.
            failure = std::current_exception();
        }
        // Reached whether the work returned or threw, with failure already set.
        ended();
    });
}

void BackgroundWork::Finish() {
    // Joining first makes the thread's write to failure visible here without a lock.
    worker.join();
    if (failure) {
        std::rethrow_exception(std::exchange(failure, nullptr));
    }
}

BackgroundWork::Progress BackgroundWork::LatestProgress() const {
    const std::lock_guard lock(progressMutex);
    return progress;
}

}  // namespace tallyforge
