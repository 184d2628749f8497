// The dialogs' drivers for the Qt program: QTest's mouse clicks and key presses on the widgets of
// CConverterDlg and CVerifyParamsDlg, with Browse answered by a FakeFileChooser.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "app/converter_dlg.h"
#include "app/spin_arrows.h"
#include "app/verify_params_dlg.h"
#include "desktop/dialog_driver.h"
#include "gui_support.h"

namespace tallyforge::testing {

namespace {

Qt::Key QtKey(Key key) {
    switch (key) {
        case Key::Enter:
            return Qt::Key_Return;
        case Key::Escape:
            return Qt::Key_Escape;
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

// What both dialogs' drivers do alike, over the dialog they own.
template <typename Base, typename Dialog>
class QtDriver : public Base {
public:
    // No position is given, so QTest clicks the centre of the button. QAbstractButton covers push,
    // radio and check buttons alike.
    void Click(int id) override { QTest::mouseClick(&FindControl<QAbstractButton>(Window(), id), Qt::LeftButton); }
    void Type(int id, const std::u16string& text) override {
        auto& box = FindControl<QLineEdit>(Window(), id);
        box.setFocus(Qt::OtherFocusReason);
        // Puts the cursor at the end without selecting, so typed keys append: "3" typed into a box
        // holding "12" gives "123". A selection left in place would be replaced instead.
        box.end(false);
        QTest::keyClicks(&box, QString::fromStdU16String(text));
    }
    void Clear(int id) override {
        auto& box = FindControl<QLineEdit>(Window(), id);
        box.setFocus(Qt::OtherFocusReason);
        // Deleting by key runs through the box's own key handling, so a read-only box keeps its
        // text; QLineEdit::clear() would empty it.
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
    }
    void Press(int id, Key key) override {
        // Id 0 leaves the focus where it is, so a test can press keys one after another, such as
        // Tab, from wherever the last one led.
        if (id != 0) {
            FindControl<QWidget>(Window(), id).setFocus(Qt::OtherFocusReason);
        }
        // The key goes to the widget that has the focus, or to the dialog if none has. A key the
        // widget ignores travels up to its parents, which is how Escape pressed in a box reaches
        // the dialog.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &Window(), QtKey(key));
    }

    std::u16string Text(int id) const override {
        // Looked up as a plain QWidget first, because the id may name an edit box or a label and
        // QWidget itself has no text().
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
        // The object name of a control holds its id in decimal. A name that is no number gives 0,
        // the same as no focus at all.
        return focus != nullptr ? focus->objectName().toInt() : 0;
    }

    std::u16string Title() const override { return Window().windowTitle().toStdU16String(); }
    bool HasCloseBox() const override { return Window().windowFlags().testFlag(Qt::WindowCloseButtonHint); }
    bool IsOpen() const override { return Window().isVisible(); }
    bool Confirmed() const override { return Window().result() == QDialog::Accepted; }

protected:
    // Const, yet it returns a dialog that can be changed: the reading methods above are const,
    // while clicks and keys need a non-const widget. The derived classes therefore hold their
    // dialog as mutable.
    virtual Dialog& Window() const = 0;

    // Shown as the user sees it: not modal, active and with the focus.
    static void Show(Dialog& dialog) {
        // show() returns before the window system has made the window active, and until then
        // QApplication::focusWidget() may be null. Press and FocusedId depend on it, so a driver
        // is not handed out before the wait succeeds.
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
    // Setting the index from code emits currentIndexChanged if the index differs, but not
    // activated, which Qt keeps for a choice made by the user.
    void SelectListEntry(int position) override { List().setCurrentIndex(position); }

    // close() sends the dialog the same close event as its close box does.
    void CloseWithCloseBox() override { dialog.close(); }

    void AnswerBrowse(std::optional<std::u16string> path) override {
        // Wrapping the QString gives both branches a common type. An empty path is still an
        // answer; only a missing one becomes nullopt.
        files.answer = path ? std::optional(QString::fromStdU16String(*path)) : std::nullopt;
    }
    int BrowseCount() const override { return static_cast<int>(files.owners.size()); }
    bool BrowseOwnedByDialog() const override {
        // Also true when Browse was never used, as all_of is true for an empty range, so check
        // BrowseCount as well.
        return std::all_of(files.owners.begin(), files.owners.end(),
                           [this](const QWidget* owner) { return owner == &dialog; });
    }

protected:
    CConverterDlg& Window() const override { return dialog; }

private:
    QComboBox& List() const { return FindControl<QComboBox>(dialog, kDelimiterListId); }

    // Declared before the dialog, which receives it in its constructor: members are built in this
    // order and destroyed in reverse, so the chooser outlives the dialog.
    FakeFileChooser files;
    mutable CConverterDlg dialog;
};

class QtVerifyDialogDriver : public QtDriver<VerifyDialogDriver, CVerifyParamsDlg> {
public:
    QtVerifyDialogDriver(UserInteraction& ui, const DesignParams& found) : dialog(ui) {
        // The counts go in before the dialog is shown, so it opens with them already in its boxes.
        dialog.SetParams(found.numItems, found.numVersions, found.numSetsPerVersion, found.numItemsPerSet);
        Show(dialog);
    }

    DesignParams Params() const override { return dialog.GetParams(); }
    void ClickSpin(bool up) override {
        // The two arrows are buttons inside the SpinArrows control, so the click goes to one of
        // them and not to the control found by the id.
        const auto& arrows = FindControl<SpinArrows>(dialog, kNumItemsSpinId);
        QTest::mouseClick(up ? arrows.UpButton() : arrows.DownButton(), Qt::LeftButton);
    }

protected:
    CVerifyParamsDlg& Window() const override { return dialog; }

private:
    mutable CVerifyParamsDlg dialog;
};

}  // namespace

std::unique_ptr<MainDialogDriver> OpenMainDialog(UserInteraction& ui) {
    return std::make_unique<QtMainDialogDriver>(ui);
}

std::unique_ptr<VerifyDialogDriver> OpenVerifyDialog(UserInteraction& ui, const DesignParams& found) {
    return std::make_unique<QtVerifyDialogDriver>(ui, found);
}

}  // namespace tallyforge::testing
