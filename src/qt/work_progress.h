#pragma once

// Long work off the window's thread in the Qt program: the work runs on a thread of its own while the window
// keeps painting, and a small modal progress window with a Cancel button comes up once it has taken a while.

#include <QDialog>
#include <chrono>
#include <functional>

#include "desktop/background_work.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tallyforge {

class CWorkProgressDlg : public QDialog {
    Q_OBJECT
public:
    // cancel is called on the user's Cancel, the button or Escape; the window stays until the work has stopped.
    CWorkProgressDlg(QWidget* owner, std::function<void()> cancel);

    // Shows the work's latest progress.
    void ShowProgress(const BackgroundWork::Progress& progress);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> onCancel;
    QLabel* stage = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* cancelButton = nullptr;
    bool cancelled = false;
};

// Runs work on a thread of its own and returns once it has ended, passing on what it threw. Meanwhile owner
// keeps painting but takes no input, and once the work has run for delay (counted again after each box) the
// progress window comes up, modal over owner. Every report and question of the work is answered on this
// thread by ui, with the progress window hidden.
void RunWorkInBackground(QWidget& owner, UserInteraction& ui, const std::function<void(UserInteraction&)>& work,
                         std::chrono::milliseconds delay);

}  // namespace tallyforge
