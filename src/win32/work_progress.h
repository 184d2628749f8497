#pragma once

// Long work off the window's thread in the Windows program: the work runs on a thread of its own while a modal
// loop on the window's thread keeps the windows painting, and a small progress window with a Cancel button
// comes up once the work has taken a while.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>

#include "desktop/background_work.h"
#include "win32/dialog_window.h"

namespace tallyforge {

class CWorkProgressDlg : public DialogWindow {
public:
    // cancel is called on the user's Cancel, the button or Escape; the window stays until the work has stopped.
    explicit CWorkProgressDlg(std::function<void()> cancel);

    // Shows the work's latest progress.
    void ShowProgress(const BackgroundWork::Progress& progress);

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;

    std::function<void()> onCancel;
    bool cancelled = false;
    int shownPermille = -1;
    std::optional<ProgressStage> shownStage;
};

// Runs work on a thread of its own and returns once it has ended, passing on what it threw. Meanwhile owner
// keeps painting but takes no input, and once the work has run for delay (counted again after each box) the
// progress window comes up, modal over owner. Every report and question of the work is answered on this
// thread by ui, with the progress window hidden.
void RunWorkInBackground(HWND owner, UserInteraction& ui, const std::function<void(UserInteraction&)>& work,
                         std::chrono::milliseconds delay);

}  // namespace tallyforge
