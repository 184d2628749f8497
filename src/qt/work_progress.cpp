#include "qt/work_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "base/messages.h"
#include "qt/control_ids.h"
#include "qt/dialog_units.h"
#include "qt/window_frame.h"

namespace tallyforge {

namespace {

// How often the progress window reads the work's progress and checks whether it is time to come up.
constexpr int kRefreshMilliseconds = 25;

// Whether an object belongs to the window: a widget in it, or a shortcut or an action of one.
bool InWindow(const QObject* object, const QWidget& window) {
    for (; object != nullptr; object = object->parent()) {
        if (object->isWidgetType()) {
            return static_cast<const QWidget*>(object)->window() == &window;
        }
    }
    return false;
}

// While the work runs, the user's input to the owner goes nowhere, as to a window under a modal one: before
// the progress window is up no click, key, shortcut or close may start anything else.
class InputBlock : public QObject {
public:
    explicit InputBlock(QWidget& blocked) : window(blocked) { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::Close:
                if (InWindow(watched, window)) {
                    event->ignore();  // a close event left accepted would still close
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

private:
    QWidget& window;
};

}  // namespace

CWorkProgressDlg::CWorkProgressDlg(QWidget* owner, std::function<void()> cancel)
    : QDialog(owner), onCancel(std::move(cancel)) {
    BuildDialog(*this, ProgressWindowResource());
    setModal(true);
    stage = findChild<QLabel*>(ControlName(kProgressStageId));
    // The bar takes the place the template keeps for it.
    QWidget* place = findChild<QWidget*>(ControlName(kProgressBarId));
    bar = new QProgressBar(this);
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setGeometry(place->geometry());
    delete place;
    bar->setObjectName(ControlName(kProgressBarId));
    cancelButton = findChild<QPushButton*>(ControlName(kCancelId));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &CWorkProgressDlg::reject);
    ShowProgress({});
}

void CWorkProgressDlg::ShowProgress(const BackgroundWork::Progress& progress) {
    stage->setText(ResourceText(cancelled ? messages::kProgressStopping : ProgressStageText(progress.stage)));
    bar->setValue(progress.Permille());
}

void CWorkProgressDlg::reject() {
    if (!cancelled) {
        cancelled = true;
        cancelButton->setEnabled(false);
        stage->setText(ResourceText(messages::kProgressStopping));
        onCancel();
    }
}

void CWorkProgressDlg::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        RequestNoCloseBox(*this);
    }
    QDialog::showEvent(event);
}

void RunWorkInBackground(QWidget& owner, UserInteraction& ui, const std::function<void(UserInteraction&)>& work,
                         std::chrono::milliseconds delay) {
    const InputBlock block(owner);
    QEventLoop loop;
    QElapsedTimer clock;
    bool asking = false;
    BackgroundWork* running = nullptr;
    CWorkProgressDlg window(&owner, [&running] { running->Cancel(); });
    BackgroundWork background(ui, [&](const std::function<void()>& call) {
        QMetaObject::invokeMethod(
            &window,
            [&] {
                // A box or the Verify dialog is modal over the owner, with no progress window in between.
                asking = true;
                window.hide();
                call();
                asking = false;
                clock.restart();
            },
            Qt::BlockingQueuedConnection);
    });
    running = &background;

    QTimer refresh;
    refresh.setInterval(kRefreshMilliseconds);
    QObject::connect(&refresh, &QTimer::timeout, &window, [&] {
        window.ShowProgress(background.LatestProgress());
        if (!asking && !window.isVisible() && clock.elapsed() >= delay.count()) {
            window.show();
        }
    });
    clock.start();
    background.Start(work, [&loop] {
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    refresh.start();
    loop.exec();
    refresh.stop();
    window.hide();
    background.Finish();
}

}  // namespace tallyforge
