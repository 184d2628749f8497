// The drivers of the shared behaviour tests for the Qt program: QTest's mouse clicks and key presses on the
// widgets of CConverterDlg and CVerifyParamsDlg, with Browse answered by a FakeFileChooser, and
// QtUserInteraction's boxes and dialog read and answered once they are open.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "desktop/dialog_driver.h"
#include "gui_support.h"
#include "qt/converter_dlg.h"
#include "qt/qt_user_interaction.h"
#include "qt/spin_arrows.h"
#include "qt/verify_params_dlg.h"
#include "qt/work_progress.h"

namespace tallyforge::testing {

namespace {

Qt::Key QtKey(Key key) {
    switch (key) {
        case Key::Enter:
            return Qt::Key_Return;
        case Key::Escape:
            return Qt::Key_Escape;
        case Key::Space:
            return Qt::Key_Space;
        case Key::Tab:
            return Qt::Key_Tab;
        case Key::ShiftTab:
            return Qt::Key_Backtab;
        case Key::Up:
            return Qt::Key_Up;
        case Key::Down:
            return Qt::Key_Down;
    }
    return Qt::Key_unknown;
}

// Once owner's progress window is up and its bar has moved: notes what it shows and clicks its Cancel, from
// inside the loop that runs while the work does.
void CancelProgressOf(QWidget& owner, SeenProgress& seen, std::function<bool()> ready) {
    auto* poll = new QTimer();
    poll->setInterval(5);
    auto polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, polls, &owner, &seen, ready = std::move(ready)] {
        auto* window = owner.findChild<CWorkProgressDlg*>();
        const bool moved =
            window != nullptr && window->isVisible() && FindControl<QProgressBar>(*window, kProgressBarId).value() > 0;
        if (!(moved && ready()) && ++*polls <= 4000) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (window == nullptr || !window->isVisible()) {
            ADD_FAILURE() << "no progress window came up";
            return;
        }
        seen.opened = true;
        seen.title = window->windowTitle().toStdU16String();
        seen.barMoved = moved;
        seen.overMainDialog =
            window->isModal() && window->parentWidget() == &owner && QApplication::activeModalWidget() == window;
        QTest::mouseClick(&FindControl<QPushButton>(*window, kCancelId), Qt::LeftButton);
    });
    poll->start();
}

// What both dialogs' drivers do alike, over the dialog they own.
template <typename Base, typename Dialog>
class QtDriver : public Base {
public:
    void Click(int id) override { QTest::mouseClick(&FindControl<QAbstractButton>(Window(), id), Qt::LeftButton); }
    void Type(int id, const std::u16string& text) override {
        auto& box = FindControl<QLineEdit>(Window(), id);
        box.setFocus(Qt::OtherFocusReason);
        box.end(false);
        QTest::keyClicks(&box, QString::fromStdU16String(text));
    }
    void Clear(int id) override {
        auto& box = FindControl<QLineEdit>(Window(), id);
        box.setFocus(Qt::OtherFocusReason);
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
    }
    void Press(int id, Key key) override {
        // The key goes to the control itself: while a window that has just opened is not active yet, the
        // application's focus is still in the window below, where an Enter would press another dialog's
        // default button.
        QWidget* target = QApplication::focusWidget();
        if (id != 0) {
            target = &FindControl<QWidget>(Window(), id);
            target->setFocus(Qt::OtherFocusReason);
        }
        QTest::keyClick(target != nullptr ? target : &Window(), QtKey(key));
    }

    std::u16string Text(int id) const override {
        auto& control = FindControl<QWidget>(Window(), id);
        if (const auto* box = qobject_cast<const QLineEdit*>(&control)) {
            return box->text().toStdU16String();
        }
        return FindControl<QLabel>(Window(), id).text().toStdU16String();
    }
    bool Checked(int id) const override { return FindControl<QAbstractButton>(Window(), id).isChecked(); }
    bool IsDefaultButton(int id) const override { return FindControl<QPushButton>(Window(), id).isDefault(); }
    bool IsReadOnly(int id) const override { return FindControl<QLineEdit>(Window(), id).isReadOnly(); }
    int FocusedId() const override {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName().toInt() : 0;
    }

    std::u16string Title() const override { return Window().windowTitle().toStdU16String(); }
    bool HasCloseBox() const override { return Window().windowFlags().testFlag(Qt::WindowCloseButtonHint); }
    bool IsOpen() const override { return Window().isVisible(); }
    bool Confirmed() const override { return Window().result() == QDialog::Accepted; }

protected:
    virtual Dialog& Window() const = 0;

    // Shown as the user sees it: not modal, active and with the focus.
    static void Show(Dialog& dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog)) {
            throw std::logic_error("the dialog did not become active");
        }
    }
};

class QtMainDialogDriver : public QtDriver<MainDialogDriver, CConverterDlg> {
public:
    explicit QtMainDialogDriver(UserInteraction& ui) : dialog(ui, files) { Show(dialog); }

    void SetConversionJob(ConversionJob job) override { dialog.SetConversionJob(std::move(job)); }

    std::vector<std::u16string> ListEntries() const override {
        std::vector<std::u16string> entries;
        for (int i = 0; i < List().count(); ++i) {
            entries.push_back(List().itemText(i).toStdU16String());
        }
        return entries;
    }
    int ListPosition() const override { return List().currentIndex(); }
    void SelectListEntry(int position) override { List().setCurrentIndex(position); }

    void CloseWithCloseBox() override { dialog.close(); }

    void AnswerBrowse(std::optional<std::u16string> path) override { files.answer = std::move(path); }
    int BrowseCount() const override { return static_cast<int>(files.owners.size()); }
    bool BrowseOwnedByDialog() const override {
        return std::all_of(files.owners.begin(), files.owners.end(),
                           [this](const QWidget* owner) { return owner == &dialog; });
    }

    void ShowProgressAtOnce() override { dialog.SetProgressDelay(std::chrono::milliseconds(0)); }
    void CancelProgressWhenShown(SeenProgress& seen, std::function<bool()> ready) override {
        CancelProgressOf(dialog, seen, std::move(ready));
    }

protected:
    CConverterDlg& Window() const override { return dialog; }

private:
    QComboBox& List() const { return FindControl<QComboBox>(dialog, kDelimiterListId); }

    FakeFileChooser files;
    mutable CConverterDlg dialog;
};

class QtVerifyDialogDriver : public QtDriver<VerifyDialogDriver, CVerifyParamsDlg> {
public:
    // A dialog of the driver's own, opened with the counts found.
    QtVerifyDialogDriver(UserInteraction& ui, const DesignParams& found)
        : owned(std::make_unique<CVerifyParamsDlg>(ui)), dialog(*owned) {
        dialog.SetParams(found);
        Show(dialog);
    }
    // The dialog that the user interaction has opened, modal.
    explicit QtVerifyDialogDriver(CVerifyParamsDlg& opened) : dialog(opened) {}

    DesignParams Params() const override { return dialog.GetParams(); }
    void ClickSpin(bool up) override {
        const auto& arrows = FindControl<SpinArrows>(dialog, kNumItemsSpinId);
        QTest::mouseClick(up ? arrows.UpButton() : arrows.DownButton(), Qt::LeftButton);
    }

protected:
    CVerifyParamsDlg& Window() const override { return dialog; }

private:
    std::unique_ptr<CVerifyParamsDlg> owned;
    CVerifyParamsDlg& dialog;
};

BoxButton ButtonOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Yes:
            return BoxButton::Yes;
        case QMessageBox::No:
            return BoxButton::No;
        default:
            return BoxButton::Ok;
    }
}

QMessageBox::StandardButton StandardButton(BoxButton button) {
    switch (button) {
        case BoxButton::Yes:
            return QMessageBox::Yes;
        case BoxButton::No:
            return QMessageBox::No;
        case BoxButton::Ok:
            break;
    }
    return QMessageBox::Ok;
}

class QtUserInteractionDriver : public UserInteractionDriver {
public:
    explicit QtUserInteractionDriver(const std::u16string& caption)
        : ui(QString::fromStdU16String(caption)), mainDialog(ui, files) {
        ui.SetOwner(mainDialog);
        mainDialog.show();
        if (!QTest::qWaitForWindowActive(&mainDialog)) {
            throw std::logic_error("the main dialog did not become active");
        }
    }

    UserInteraction& Interaction() override { return ui; }

    void AnswerNextBox(BoxButton press, SeenBox& seen) override {
        WhenModalOpens([this, press, &seen](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            if (box == nullptr) {
                ADD_FAILURE() << "the window that opened is no message box";
                return;
            }
            seen.opened = true;
            seen.caption = box->windowTitle().toStdU16String();
            seen.text = box->text().toStdU16String();
            seen.warningIcon = box->icon() == QMessageBox::Warning;
            for (const auto button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
                if (box->standardButtons().testFlag(button)) {
                    seen.buttons.push_back(ButtonOf(button));
                }
            }
            seen.overMainDialog = box->isModal() && box->parentWidget() == &mainDialog;
            seen.overVerifyDialog = box->isModal() && qobject_cast<CVerifyParamsDlg*>(box->parentWidget()) != nullptr;
            QAbstractButton* button = box->button(StandardButton(press));
            if (button == nullptr) {
                ADD_FAILURE() << "the box has no such button";
                box->reject();
                return;
            }
            button->click();
        });
    }

    void WhenVerifyOpens(std::function<void(VerifyDialogDriver& dialog, bool overMainDialog)> act) override {
        WhenModalOpens([this, act = std::move(act)](QWidget& modal) {
            auto* verify = qobject_cast<CVerifyParamsDlg*>(&modal);
            if (verify == nullptr) {
                ADD_FAILURE() << "the window that opened is not the Verify dialog";
                return;
            }
            if (!QTest::qWaitForWindowActive(verify)) {
                ADD_FAILURE() << "the Verify dialog did not become active";
            }
            QtVerifyDialogDriver driver(*verify);
            act(driver, verify->isModal() && verify->parentWidget() == &mainDialog);
        });
    }

    bool MainDialogTakesInput() const override {
        return mainDialog.isEnabled() && QApplication::activeModalWidget() == nullptr;
    }

    void Build(const std::u16string& design, const std::u16string& respondents, const std::u16string& output) override {
        for (const auto& [id, text] : {std::pair{kDesignPathId, &design}, std::pair{kRespondentPathId, &respondents},
                                       std::pair{kOutputPathId, &output}}) {
            auto& box = FindControl<QLineEdit>(mainDialog, id);
            box.setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(&box, QString::fromStdU16String(*text));
        }
        QTest::mouseClick(&FindControl<QAbstractButton>(mainDialog, kBuildId), Qt::LeftButton);
    }

private:
    FakeFileChooser files;
    QtUserInteraction ui;
    CConverterDlg mainDialog;
};

}  // namespace

std::unique_ptr<MainDialogDriver> OpenMainDialog(UserInteraction& ui) {
    return std::make_unique<QtMainDialogDriver>(ui);
}

std::unique_ptr<VerifyDialogDriver> OpenVerifyDialog(UserInteraction& ui, const DesignParams& found) {
    return std::make_unique<QtVerifyDialogDriver>(ui, found);
}

std::unique_ptr<UserInteractionDriver> OpenUserInteraction(const std::u16string& caption) {
    return std::make_unique<QtUserInteractionDriver>(caption);
}

}  // namespace tallyforge::testing
