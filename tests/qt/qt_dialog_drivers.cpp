// The drivers of the shared behaviour tests for the Qt program: QTest's mouse clicks and key presses on the
// widgets of CConverterDlg and CVerifyParamsDlg, with Browse answered by a FakeFileChooser, and
// QtUserInteraction's boxes and dialog read and answered once they are open.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "desktop/dialog_driver.h"
#include "gui_support.h"
#include "qt/analysis_options_dlg.h"
#include "qt/check_window.h"
#include "qt/converter_dlg.h"
#include "qt/new_design_dlg.h"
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
        // Qt reports Shift+Tab as a key of its own, Backtab, rather than as Tab with a modifier.
        case Key::ShiftTab:
            return Qt::Key_Backtab;
        case Key::Up:
            return Qt::Key_Up;
        case Key::Down:
            return Qt::Key_Down;
        case Key::Left:
            return Qt::Key_Left;
        case Key::Right:
            return Qt::Key_Right;
    }
    // Reached by a value outside the enumeration; without a default case, a compiler can warn when
    // a new Key has no mapping.
    return Qt::Key_unknown;
}

// Once owner's progress window is up and its bar has moved: notes what it shows and clicks its Cancel, from
// inside the loop that runs while the work does.
void CancelProgressOf(QWidget& owner, SeenProgress& seen, std::function<bool()> ready) {
    // On the heap because it outlives this call: the timer fires later, from whichever event loop
    // is running then, and deletes itself when done. owner and seen are held by reference, so they
    // must live until that has happened.
    auto* poll = new QTimer();
    poll->setInterval(5);
    // The count is shared through a pointer because the lambda is not mutable and so cannot change
    // a plain int it holds by value.
    auto polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, polls, &owner, &seen, ready = std::move(ready)] {
        auto* window = owner.findChild<CWorkProgressDlg*>();
        const bool moved =
            window != nullptr && window->isVisible() && FindControl<QProgressBar>(*window, kProgressBarId).value() > 0;
        // Keeps waiting until the bar has moved and ready() agrees, which is asked after the bar
        // has moved. Polls 1 to 4000 may return here; the next one goes on regardless, which is
        // about 20 seconds at 5 ms a poll.
        if (!(moved && ready()) && ++*polls <= 4000) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        // After the time limit a visible window is still cancelled, so that the work behind it can
        // end; barMoved then tells whether the bar had moved. With no window there is nothing to
        // click, and seen stays as the caller left it.
        if (window == nullptr || !window->isVisible()) {
            ADD_FAILURE() << "no progress window came up";
            return;
        }
        // The window is read in full before the click below, because Cancel may close it.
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
    // QTest clicks the centre of the widget, so this serves push buttons and radio buttons alike.
    // An id without a button makes FindControl throw.
    void Click(int id) override { QTest::mouseClick(&FindControl<QAbstractButton>(Window(), id), Qt::LeftButton); }
    // Adds to what the box holds: with "ab" in it, typing "c" leaves "abc". The characters arrive
    // as separate key events, so the box's validation and change signals run as they do for a
    // user.
    void Type(int id, const std::u16string& text) override {
        auto& box = FindControl<QLineEdit>(Window(), id);
        box.setFocus(Qt::OtherFocusReason);
        // Goes to the end without selecting; a selection left in place would be replaced by the
        // first character typed.
        box.end(false);
        QTest::keyClicks(&box, QString::fromStdU16String(text));
    }
    // Empties the box through a key press instead of setText, so that the change counts as an edit
    // by the user and textEdited is emitted. On an empty box nothing changes.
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
        // An id of 0 leaves the key to whichever widget has the focus; a real id first moves the
        // focus there.
        if (id != 0) {
            target = &FindControl<QWidget>(Window(), id);
            target->setFocus(Qt::OtherFocusReason);
        }
        // With no focus widget the key goes to the dialog itself, which is where Enter and Escape
        // take effect in a QDialog.
        QTest::keyClick(target != nullptr ? target : &Window(), QtKey(key));
    }

    // Reads an edit box or, failing that, a label. A control of another type makes the second
    // look-up throw, so a wrong id does not pass for an empty text.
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
    // Relies on the controls having their ids as object names. toInt gives 0 for a name that is no
    // number, the same answer as when nothing has the focus.
    int FocusedId() const override {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName().toInt() : 0;
    }

    std::u16string Title() const override { return Window().windowTitle().toStdU16String(); }
    bool HasCloseBox() const override { return Window().windowFlags().testFlag(Qt::WindowCloseButtonHint); }
    bool IsOpen() const override { return Window().isVisible(); }
    // QDialog's result starts as Rejected, so a dialog that has not been accepted yet reads as not
    // confirmed.
    bool Confirmed() const override { return Window().result() == QDialog::Accepted; }

protected:
    // Supplied by the derived class, which holds the dialog. It is const but gives a mutable
    // reference, so that the queries and the actions above can share it.
    virtual Dialog& Window() const = 0;

    // Shown as the user sees it: not modal, active and with the focus.
    static void Show(Dialog& dialog) {
        dialog.show();
        // Key presses and focus checks depend on an active window, so a dialog that does not get
        // there within QTest's time limit stops the test here, before it can fail in a less
        // obvious way.
        if (!QTest::qWaitForWindowActive(&dialog)) {
            throw std::logic_error("the dialog did not become active");
        }
    }
};

// Runs act on the next popup menu to open, from inside its own event loop. Call it before the action that
// opens the menu.
void WhenMenuOpens(std::function<void(QMenu& menu)> act) {
    // A popup menu is not a modal window, so WhenModalOpens would not find it; this polls
    // activePopupWidget in the same manner, every 5 ms.
    auto* poll = new QTimer();
    poll->setInterval(5);
    auto polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, polls, act = std::move(act)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr && menu->isVisible()) {
            // The timer ends before act runs: act sends clicks and keys while the menu's loop is
            // turning, and another tick would call it a second time.
            poll->stop();
            poll->deleteLater();
            act(*menu);
        } else if (++*polls > 4000) {
            // Gives up after about 20 seconds, 4000 polls of 5 ms, and reports the missing menu as
            // a failure.
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no menu opened";
        }
    });
    poll->start();
}

// The command must be listed in kStudyCommands, because the result of the search is dereferenced
// directly.
const StudyCommandEntry& EntryOf(StudyCommand command) {
    return *std::find_if(kStudyCommands.begin(), kStudyCommands.end(),
                         [command](const StudyCommandEntry& entry) { return entry.command == command; });
}

// Reads and operates an open check window, finding its parts by the object names that CheckWindow
// publishes instead of by control ids. It holds references alone, so it must not be kept after the
// window has gone; CheckWindowWatch makes one for the length of a single act.
class QtCheckWindowDriver : public CheckWindowDriver {
public:
    QtCheckWindowDriver(CheckWindow& opened, const QWidget& owner) : window(opened), mainDialog(owner) {}

    std::vector<std::u16string> Columns() const override {
        std::vector<std::u16string> columns;
        const QTreeWidgetItem* header = List().headerItem();
        for (int i = 0; i < header->columnCount(); ++i) {
            columns.push_back(header->text(i).toStdU16String());
        }
        return columns;
    }
    // One entry per top-level item, in the tree's current order, with as many cells as the list
    // has columns; a cell without text gives an empty string.
    std::vector<std::vector<std::u16string>> Rows() const override {
        std::vector<std::vector<std::u16string>> rows;
        for (int r = 0; r < List().topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = List().topLevelItem(r);
            std::vector<std::u16string> cells;
            for (int c = 0; c < List().columnCount(); ++c) {
                cells.push_back(item->text(c).toStdU16String());
            }
            rows.push_back(std::move(cells));
        }
        return rows;
    }
    std::u16string Summary() const override {
        return Find<QPlainTextEdit>(CheckWindow::kSummaryName).toPlainText().toStdU16String();
    }
    bool OverMainDialog() const override { return window.isModal() && window.parentWidget() == &mainDialog; }
    // Enlarges the window and checks that the list takes up the room. With 100 and 50, the window
    // must grow by exactly that, the list by exactly 100 in width and by at least 50 in height, so
    // other parts may not claim a share of the new height.
    bool GrowsWithList(int wider, int taller) override {
        const QSize windowBefore = window.size();
        const QSize listBefore = List().size();
        window.resize(windowBefore + QSize(wider, taller));
        // The layout moves its widgets when the resize events are handled; without this the list
        // could still have its old size below.
        QApplication::processEvents();
        return window.size() == windowBefore + QSize(wider, taller) && List().width() == listBefore.width() + wider &&
               List().height() >= listBefore.height() + taller;
    }
    void ClickCopy() override { Click(CheckWindow::kCopyName); }
    void ClickSave() override { Click(CheckWindow::kSaveName); }
    void ClickClose() override { Click(CheckWindow::kCloseName); }
    std::u16string ClipboardText() const override { return QApplication::clipboard()->text().toStdU16String(); }

private:
    template <typename Part>
    Part& Find(const char* name) const {
        // Matches type as well as name, so a part that has the name but another class is reported
        // as absent by the exception.
        auto* part = window.findChild<Part*>(QString::fromLatin1(name));
        if (part == nullptr) {
            throw std::logic_error(std::string("no ") + name);
        }
        return *part;
    }
    QTreeWidget& List() const { return Find<QTreeWidget>(CheckWindow::kListName); }
    void Click(const char* name) { QTest::mouseClick(&Find<QPushButton>(name), Qt::LeftButton); }

    CheckWindow& window;
    const QWidget& mainDialog;
};

// Counts the check windows as they are shown, and hands each to the act a test has set for it; a window that
// no test waits for is closed, so that it cannot hold the test.
class CheckWindowWatch : public QObject {
public:
    // A filter on the application object sees the events of the objects in its thread, so a check
    // window is noticed whichever code opens it, without a hook in that code.
    explicit CheckWindowWatch(const QWidget& owner) : mainDialog(owner) { qApp->installEventFilter(this); }
    ~CheckWindowWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    std::function<void(CheckWindowDriver&)> act;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<CheckWindow*>(watched);
        if (window != nullptr && event->type() == QEvent::Show) {
            ++shown;
            // Put off until the event loop turns again, because the window is still being shown at
            // this point. With window as the context object, Qt drops the call if the window is
            // destroyed first.
            QTimer::singleShot(0, window, [this, window] {
                if (act) {
                    QtCheckWindowDriver driver(*window, mainDialog);
                    // The act is used up before it runs. A second window therefore finds none and
                    // is closed, unless the running act has set a new one, which clearing the
                    // member afterwards would erase.
                    const auto acting = std::move(act);
                    act = nullptr;
                    acting(driver);
                }
                // Closes the window both when no act was waiting and when an act left it open; its
                // modal loop would otherwise keep the test from going on.
                if (window->isVisible()) {
                    window->reject();
                }
            });
        }
        // The event is observed, not consumed, so the window still handles its own Show.
        return false;
    }

private:
    const QWidget& mainDialog;
};

// Works on either of two dialogs: one it creates and shows itself, or one the main dialog has
// opened, which stays the property of its opener. In the second case owned is empty and nothing
// needs showing.
class QtNewDesignDriver : public QtDriver<NewDesignDialogDriver, NewDesignDlg> {
public:
    // A dialog of the driver's own, opened with the numbers given.
    explicit QtNewDesignDriver(const DesignRequest& initial)
        : owned(std::make_unique<NewDesignDlg>(initial)), dialog(*owned) {
        Show(dialog);
    }
    // The dialog that the main dialog has opened, modal.
    explicit QtNewDesignDriver(NewDesignDlg& opened) : dialog(opened) {}

    bool OkEnabled() const override { return FindControl<QPushButton>(dialog, kOkId).isEnabled(); }
    DesignRequest Request() const override { return dialog.GetRequest(); }

protected:
    NewDesignDlg& Window() const override { return dialog; }

private:
    // Must stay declared before dialog: members are initialised in this order, and dialog is bound
    // to *owned.
    std::unique_ptr<NewDesignDlg> owned;
    NewDesignDlg& dialog;
};

// Adds no actions to the shared driver; it just binds it to a dialog that is already open, which
// must outlive it.
class QtAnalysisOptionsDriver : public QtDriver<DialogDriver, AnalysisOptionsDlg> {
public:
    // The dialog that the main dialog has opened, modal.
    explicit QtAnalysisOptionsDriver(AnalysisOptionsDlg& opened) : dialog(opened) {}

protected:
    AnalysisOptionsDlg& Window() const override { return dialog; }

private:
    AnalysisOptionsDlg& dialog;
};

// Runs a real CConverterDlg with scripted file choices. What a command opens runs its own loop
// inside the click or key press that started it, so the When... functions have to be called before
// ChooseCommand, and their acts then run while ChooseCommand is still under way.
class QtMainDialogDriver : public QtDriver<MainDialogDriver, CConverterDlg> {
public:
    explicit QtMainDialogDriver(UserInteraction& ui) : dialog(ui, files), checkWindows(dialog) { Show(dialog); }

    void ChooseCommand(StudyCommand command, CommandWay way) override {
        auto& build = FindControl<QPushButton>(dialog, kBuildId);
        const QString name = CConverterDlg::CommandName(command);
        switch (way) {
            case CommandWay::Shortcut: {
                // A window's shortcut needs the window active, as it is again once a window over it has closed.
                if (!QTest::qWaitForWindowActive(&dialog)) {
                    ADD_FAILURE() << "the main dialog is not active";
                }
                build.setFocus(Qt::OtherFocusReason);
                const StudyCommandEntry& entry = EntryOf(command);
                if (entry.letter != 0) {
                    // Qt's letter keys are numbered in sequence like the characters, so the letter
                    // C gives Key_A + 2, which is Key_C, pressed with Ctrl. A letter of 0 marks an
                    // entry that has a function key instead.
                    QTest::keyClick(&build, static_cast<Qt::Key>(Qt::Key_A + (entry.letter - u'A')),
                                    Qt::ControlModifier);
                } else {
                    // Function keys count from 1: functionKey 5 gives Key_F1 + 4, which is Key_F5.
                    QTest::keyClick(&build, static_cast<Qt::Key>(Qt::Key_F1 + entry.functionKey - 1));
                }
                break;
            }
            case CommandWay::ContextMenuByMouse:
                // Set up before the right click below, since the menu's loop runs inside that
                // click. The entry is identified by its object name, which does not depend on the
                // text displayed.
                WhenMenuOpens([name](QMenu& menu) {
                    QAction* action = nullptr;
                    for (QAction* shown : menu.actions()) {
                        if (shown->objectName() == name) {
                            action = shown;
                        }
                    }
                    if (action == nullptr) {
                        ADD_FAILURE() << "no entry " << name.toStdString();
                        // Closing the menu ends its loop, so that the test goes on after the
                        // failure.
                        menu.close();
                        return;
                    }
                    // The entries are not widgets, so the click goes to the menu, at the middle of
                    // the rectangle the entry occupies.
                    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                });
                // The right button on the background, where no control is, as the window system delivers it.
                QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, {}, QPoint(3, 3));
                break;
            case CommandWay::ContextMenuByKey:
                WhenMenuOpens([name](QMenu& menu) {
                    // Looks before each press of Down, because an entry may be active as soon as
                    // the menu opens. With 3 actions it looks 4 times, the last time after 3
                    // presses, enough to reach the last entry from none. Separators count as
                    // actions but are skipped by the key, so the limit leaves some room.
                    for (int step = 0; step <= menu.actions().size(); ++step) {
                        if (menu.activeAction() != nullptr && menu.activeAction()->objectName() == name) {
                            QTest::keyClick(&menu, Qt::Key_Return);
                            return;
                        }
                        QTest::keyClick(&menu, Qt::Key_Down);
                    }
                    ADD_FAILURE() << "no entry " << name.toStdString();
                    menu.close();
                });
                build.setFocus(Qt::OtherFocusReason);
                QTest::keyClick(&build, Qt::Key_Menu);
                break;
        }
    }
    // The menu is opened with the Menu key and read from inside its loop. That loop has ended when
    // keyClick returns, so entries is filled by then although the act holds it by reference.
    std::vector<std::pair<std::u16string, std::u16string>> ContextMenuEntries() override {
        std::vector<std::pair<std::u16string, std::u16string>> entries;
        WhenMenuOpens([&entries](QMenu& menu) {
            for (const QAction* action : menu.actions()) {
                if (!action->isSeparator()) {
                    // An action can have a shortcut that the menu does not display; such an entry
                    // gets an empty string, so the result is what a user sees. NativeText writes
                    // the keys the way the platform does.
                    const QString shortcut = action->isShortcutVisibleInContextMenu()
                                                 ? action->shortcut().toString(QKeySequence::NativeText)
                                                 : QString();
                    entries.emplace_back(action->text().toStdU16String(), shortcut.toStdU16String());
                }
            }
            menu.close();
        });
        auto& build = FindControl<QPushButton>(dialog, kBuildId);
        build.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&build, Qt::Key_Menu);
        return entries;
    }
    void AnswerSave(std::optional<std::u16string> path) override { files.saveAnswer = std::move(path); }
    std::vector<std::u16string> SaveSuggestions() const override { return files.saveSuggestions; }
    // Also true when no Save dialog has been asked for, so a test that needs one should check
    // SaveSuggestions too.
    bool SaveOwnedByDialog() const override {
        return std::all_of(files.saveOwners.begin(), files.saveOwners.end(),
                           [this](const QWidget* owner) { return owner == &dialog; });
    }
    std::vector<std::u16string> OpenedInBrowser() const override { return files.opened; }
    // Holds a single act: setting another before a window has opened replaces the first.
    void WhenCheckWindowOpens(std::function<void(CheckWindowDriver& window)> act) override {
        checkWindows.act = std::move(act);
    }
    int CheckWindowCount() const override { return checkWindows.shown; }
    void WhenNewDesignOpens(std::function<void(NewDesignDialogDriver& dialog, bool overMainDialog)> act) override {
        WhenDialogOpens<NewDesignDlg, QtNewDesignDriver>("the New Design dialog", std::move(act));
    }
    void WhenAnalysisOptionsOpen(std::function<void(DialogDriver& dialog, bool overMainDialog)> act) override {
        WhenDialogOpens<AnalysisOptionsDlg, QtAnalysisOptionsDriver>("the Analysis Options dialog", std::move(act));
    }
    void WhenAboutOpens(std::function<void(const std::u16string& text, bool overMainDialog)> seen) override {
        WhenModalOpens([this, seen = std::move(seen)](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            if (box == nullptr) {
                ADD_FAILURE() << "the window that opened is no message box";
                // A window of the wrong kind is closed as well, since the command that opened it
                // waits for it to end.
                modal.close();
                return;
            }
            // Text and parent are read first; the click on OK below ends the box.
            seen(box->text().toStdU16String(), box->isModal() && box->parentWidget() == &dialog);
            box->button(QMessageBox::Ok)->click();
        });
    }

    void SetConversionJob(ConversionJob job) override { dialog.SetConversionJob(std::move(job)); }
    void SetDesignJob(DesignJob job) override { dialog.SetDesignJob(std::move(job)); }

    std::vector<std::u16string> ListEntries() const override {
        std::vector<std::u16string> entries;
        for (int i = 0; i < List().count(); ++i) {
            entries.push_back(List().itemText(i).toStdU16String());
        }
        return entries;
    }
    int ListPosition() const override { return List().currentIndex(); }
    // Changes the entry directly, without opening the list, so currentIndexChanged is emitted but
    // activated is not.
    void SelectListEntry(int position) override { List().setCurrentIndex(position); }

    // close() goes through the dialog's close event, the same path that the box in the title bar
    // takes.
    void CloseWithCloseBox() override { dialog.close(); }

    void AnswerBrowse(std::optional<std::u16string> path) override { files.answer = std::move(path); }
    // The chooser notes one owner per call of ChooseFile, so their number is the number of Browse
    // dialogs, cancelled ones included.
    int BrowseCount() const override { return static_cast<int>(files.owners.size()); }
    bool BrowseOwnedByDialog() const override {
        return std::all_of(files.owners.begin(), files.owners.end(),
                           [this](const QWidget* owner) { return owner == &dialog; });
    }

    // Once a Dialog (the front end's class) is open: runs act on a Driver over it while it is modal, and closes
    // it, failing, should act leave it open.
    template <typename Dialog, typename Driver, typename Act>
    void WhenDialogOpens(const char* what, Act act) {
        // what is kept as a bare pointer until the window opens, so it must be a string that lives
        // that long, as the literals passed above are.
        WhenModalOpens([this, what, act = std::move(act)](QWidget& modal) {
            auto* opened = qobject_cast<Dialog*>(&modal);
            if (opened == nullptr) {
                ADD_FAILURE() << "the window that opened is not " << what;
                modal.close();
                return;
            }
            // The driver lives on this stack frame, so act may use it during the call but must not
            // store it.
            Driver driver(*opened);
            act(driver, opened->isModal() && opened->parentWidget() == &dialog);
            // An act is expected to close the dialog itself. If it does not, reject() ends the
            // modal loop, and the test fails instead of hanging.
            if (opened->isVisible()) {
                ADD_FAILURE() << what << " was left open";
                opened->reject();
            }
        });
    }
    void ShowProgressAtOnce() override { dialog.SetProgressDelay(std::chrono::milliseconds(0)); }
    // seen is written later, from within the loop that runs during the work, so the caller must
    // keep it until the action that starts the work has returned.
    void CancelProgressWhenShown(SeenProgress& seen, std::function<bool()> ready) override {
        CancelProgressOf(dialog, seen, std::move(ready));
    }

protected:
    CConverterDlg& Window() const override { return dialog; }

private:
    QComboBox& List() const { return FindControl<QComboBox>(dialog, kDelimiterListId); }

    // The order of these three matters: dialog is constructed with files, and checkWindows with
    // dialog. Destruction runs the other way, so the event filter is removed while the dialog
    // still exists.
    FakeFileChooser files;
    // mutable because Window() and List() are const but hand out a reference through which the
    // dialog can be operated.
    mutable CConverterDlg dialog;
    CheckWindowWatch checkWindows;
};

// Like the New Design driver, it has two forms: a dialog of its own for direct tests, or the modal
// one that a user interaction has opened and continues to own.
class QtVerifyDialogDriver : public QtDriver<VerifyDialogDriver, CVerifyParamsDlg> {
public:
    // A dialog of the driver's own, opened with the counts found.
    QtVerifyDialogDriver(UserInteraction& ui, const DesignParams& found)
        : owned(std::make_unique<CVerifyParamsDlg>(ui)), dialog(*owned) {
        // The counts go in before the dialog is shown, so that it opens with them in place.
        dialog.SetParams(found);
        Show(dialog);
    }
    // The dialog that the user interaction has opened, modal.
    explicit QtVerifyDialogDriver(CVerifyParamsDlg& opened) : dialog(opened) {}

    DesignParams Params() const override { return dialog.GetParams(); }
    // SpinArrows consists of two separate buttons, so the click is sent to one of them and not to
    // the control as a whole.
    void ClickSpin(bool up) override {
        const auto& arrows = FindControl<SpinArrows>(dialog, kNumItemsSpinId);
        QTest::mouseClick(up ? arrows.UpButton() : arrows.DownButton(), Qt::LeftButton);
    }

protected:
    CVerifyParamsDlg& Window() const override { return dialog; }

private:
    // Has to come before dialog, which is bound to *owned during construction.
    std::unique_ptr<CVerifyParamsDlg> owned;
    CVerifyParamsDlg& dialog;
};

// Another button would come out as Ok, but AnswerNextBox passes in just Ok, Yes and No.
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

// The reverse of ButtonOf, used to find the button that a test wants pressed.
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

// Every control of the box inside it, and the text whole inside its label as the label lays it out.
bool ContentFits(const QMessageBox& box) {
    // Direct children only, because their geometry is in the box's own coordinates and can be
    // compared with its rect. Hidden children are passed over, as their position says nothing
    // about what the user sees.
    for (const QWidget* child : box.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !box.rect().contains(child->geometry())) {
            return false;
        }
    }
    // The name that QMessageBox itself gives its text label. If no label is found, the content
    // counts as not fitting.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return label != nullptr && label->heightForWidth(label->width()) <= label->height();
}

// Sets up a real QtUserInteraction with a real main dialog as its owner, so that boxes and the
// Verify dialog open over a window as in the program. Their answers are arranged through
// WhenModalOpens before Interaction() is used, because the calls on it block while a modal window
// is open.
class QtUserInteractionDriver : public UserInteractionDriver {
public:
    explicit QtUserInteractionDriver(const std::u16string& caption)
        : ui(QString::fromStdU16String(caption)), mainDialog(ui, files) {
        // The two need each other: the dialog is constructed with the interaction, so the
        // interaction can be told its owner only afterwards.
        ui.SetOwner(mainDialog);
        mainDialog.show();
        if (!QTest::qWaitForWindowActive(&mainDialog)) {
            throw std::logic_error("the main dialog did not become active");
        }
    }

    UserInteraction& Interaction() override { return ui; }

    // Fills seen and presses the button from inside the box's own loop, so seen must live until
    // the call that opens the box has returned. One call serves one box; a second box needs a call
    // of its own.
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
            // Listed in this fixed order, whatever order the platform lays the buttons out in: a
            // box with Yes and No gives Yes, then No.
            for (const auto button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
                if (box->standardButtons().testFlag(button)) {
                    seen.buttons.push_back(ButtonOf(button));
                }
            }
            seen.overMainDialog = box->isModal() && box->parentWidget() == &mainDialog;
            seen.overVerifyDialog = box->isModal() && qobject_cast<CVerifyParamsDlg*>(box->parentWidget()) != nullptr;
            // frameGeometry includes the title bar and borders, and availableGeometry leaves out
            // areas such as a task bar, so the whole window has to be reachable.
            seen.onScreen =
                box->screen() != nullptr && box->screen()->availableGeometry().contains(box->frameGeometry());
            seen.contentFits = ContentFits(*box);
            QAbstractButton* button = box->button(StandardButton(press));
            if (button == nullptr) {
                ADD_FAILURE() << "the box has no such button";
                // The requested button does not exist, so the box is dismissed in another way to
                // let its caller continue.
                box->reject();
                return;
            }
            // Comes last, since the click closes the box and what was read above must be taken
            // while it is open.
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
            // The window can be visible before it is active, and keys that act sends by focus
            // would then go astray. Failing to become active is reported, but act still runs, so
            // that it can close the dialog.
            if (!QTest::qWaitForWindowActive(verify)) {
                ADD_FAILURE() << "the Verify dialog did not become active";
            }
            QtVerifyDialogDriver driver(*verify);
            act(driver, verify->isModal() && verify->parentWidget() == &mainDialog);
        });
    }

    bool MainDialogTakesInput() const override {
        // Qt blocks input to a window beneath a modal one without disabling it, so isEnabled alone
        // would still say true; the second check covers that case.
        return mainDialog.isEnabled() && QApplication::activeModalWidget() == nullptr;
    }

    void Build(const std::u16string& design, const std::u16string& respondents, const std::u16string& output) override {
        // The pairs hold the addresses of the parameters, which avoids copying the strings into
        // the list and is valid because they outlive the loop.
        for (const auto& [id, text] : {std::pair{kDesignPathId, &design}, std::pair{kRespondentPathId, &respondents},
                                       std::pair{kOutputPathId, &output}}) {
            auto& box = FindControl<QLineEdit>(mainDialog, id);
            box.setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(&box, QString::fromStdU16String(*text));
        }
        // A box opened by the build runs its loop within this click, so its answer must be
        // arranged with AnswerNextBox before Build is called.
        QTest::mouseClick(&FindControl<QAbstractButton>(mainDialog, kBuildId), Qt::LeftButton);
    }

private:
    FakeFileChooser files;
    QtUserInteraction ui;
    CConverterDlg mainDialog;
};

}  // namespace

// When this returns, the dialog is shown and active; otherwise the driver's constructor has
// thrown. The same holds for the three functions below.
std::unique_ptr<MainDialogDriver> OpenMainDialog(UserInteraction& ui) {
    return std::make_unique<QtMainDialogDriver>(ui);
}

// The driver owns the dialog it opens here, so destroying the driver destroys the dialog as well.
std::unique_ptr<VerifyDialogDriver> OpenVerifyDialog(UserInteraction& ui, const DesignParams& found) {
    return std::make_unique<QtVerifyDialogDriver>(ui, found);
}

std::unique_ptr<NewDesignDialogDriver> OpenNewDesignDialog(const DesignRequest& initial) {
    return std::make_unique<QtNewDesignDriver>(initial);
}

std::unique_ptr<UserInteractionDriver> OpenUserInteraction(const std::u16string& caption) {
    return std::make_unique<QtUserInteractionDriver>(caption);
}

}  // namespace tallyforge::testing
