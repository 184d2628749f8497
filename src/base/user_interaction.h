#pragma once

// The user-interaction seam: everything the core shows to the user or asks of the user goes through this
// interface, which every reader and the job receive explicitly. The desktop program answers with dialogs,
// the command line with standard error and its options, the tests with a recording fake.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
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

// The long parts of a conversion or a check, for a progress display.
enum class ProgressStage {
    ReadingRespondents,  // done and total in bytes of the respondent file; total 0 when not known
    WritingTaskFile,     // done and total in respondents
    Sampling,            // done and total in iterations of the individual scores' sampler
    Designing,           // done and total in thousandths of a design's making
};

// This conversion cannot go on and the user has been told why, or has chosen to stop.
class ConversionAborted : public std::exception {
public:
    const char* what() const noexcept override { return "conversion aborted"; }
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
    // How far a long stage has come. Called often, though not for every line; showing nothing is fine.
    virtual void ShowProgress(ProgressStage /*stage*/, std::int64_t /*done*/, std::int64_t /*total*/) {}
    // Whether the user has asked the work to stop. Asked between blocks of long work, from the thread that does
    // it; the work then stops as after a cancelled confirmation, with nothing more shown.
    virtual bool CancelRequested() const { return false; }
};

// Between two blocks of long work: throws ConversionAborted once the user has asked it to stop.
inline void StopIfCancelled(const UserInteraction& ui) {
    if (ui.CancelRequested()) {
        throw ConversionAborted();
    }
}

// The same for work that is handed the question alone, as a function; an empty one never asks to stop.
inline void StopIfCancelled(const std::function<bool()>& cancelRequested) {
    if (cancelRequested && cancelRequested()) {
        throw ConversionAborted();
    }
}

// Passes a stage's progress on in steps of about a 256th of the total (256 KiB when the total is not
// known), so that the work does not pay for a call per line; each step is also where the work stops once the
// user has asked it to.
class ProgressReporter {
public:
    ProgressReporter(UserInteraction& user, ProgressStage shown, std::int64_t of)
        : ui(user),
          stage(shown),
          total(of),
          step(of > 0 ? std::max<std::int64_t>(of / 256, 1) : 256 * 1024),
          next(step) {}
    void Update(std::int64_t done) {
        if (done >= next) {
            ui.ShowProgress(stage, done, total);
            next = done + step;
            StopIfCancelled(ui);
        }
    }

private:
    UserInteraction& ui;
    ProgressStage stage;
    std::int64_t total;
    std::int64_t step;
    std::int64_t next;
};

}  // namespace tallyforge
