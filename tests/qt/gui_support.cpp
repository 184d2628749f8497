/*
 * Answers the dialogs' file requests from preset fields while noting the calls, and lets a test
 * act inside a modal window. Such a window runs its own event loop within the call that opens it,
 * so a repeating timer looks for it from there.
 */
#include "gui_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace tallyforge::testing {

std::optional<std::u16string> FakeFileChooser::ChooseFile(QWidget* owner) {
    owners.push_back(owner);
    return answer;
}

std::optional<std::u16string> FakeFileChooser::ChooseSaveFile(QWidget* owner, const std::u16string& suggested,
                                                              StudyCommand /*command*/) {
    saveOwners.push_back(owner);
    saveSuggestions.push_back(suggested);
    return saveAnswer;
}

void FakeFileChooser::OpenInBrowser(const std::u16string& path) {
    opened.push_back(path);
}

void WhenModalOpens(std::function<void(QWidget& modal)> act) {
    // A modal window that is open already must not be taken for the new one.
    QWidget* before = QApplication::activeModalWidget();
    auto* poll = new QTimer();
    poll->setInterval(5);
    auto polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, before, polls, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != before && modal->isVisible()) {
            // Stopped before act runs, since act may turn the event loop and would otherwise be
            // called again.
            poll->stop();
            poll->deleteLater();
            act(*modal);
        } else if (++*polls > 4000) {  // never opened: give up rather than hang the test
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    poll->start();
}

}  // namespace tallyforge::testing
