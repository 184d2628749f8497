/*
 * Runs QtUserInteraction against real modal windows and checks what they show, which window they
 * belong to and what answer comes back. The calls under test return only once their window is
 * closed, so a test first hands WhenModalOpens a handler, then makes the call. The handler runs
 * while the window is open, copies what it shows and closes it by a button; the checks on those
 * copies follow after the call.
 */
#include "app/qt_user_interaction.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/control_ids.h"
#include "app/verify_params_dlg.h"
#include "gui_support.h"

namespace tallyforge {
namespace {

using testing::FindControl;
using testing::WhenModalOpens;

class QtUserInteractionTest : public ::testing::Test {
protected:
    QtUserInteractionTest() : ui(QStringLiteral("tallyforge")) {
        owner.show();
        ui.SetOwner(&owner);
    }

    // Declared before ui, so it is destroyed after it and the pointer given to SetOwner stays good
    // for as long as ui lives.
    QDialog owner;
    QtUserInteraction ui;
};

// What a message box showed, read while it was open.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Kept for its address only, to be compared with the window expected as parent.
    QWidget* parent = nullptr;
    bool modal = false;
};

// Records the next message box and closes it with `answer`.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton answer) {
    // The lambda runs after this function has returned, so it takes `answer` by value. `seen` is
    // held by reference and has to live until the box is closed.
    WhenModalOpens([&seen, answer](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        // Copied before the click, as the box may be gone once it is closed.
        seen = SeenBox{box->windowTitle(),     box->text(),         box->icon(),
                       box->standardButtons(), box->parentWidget(), box->isModal()};
        // `answer` has to be one of the standard buttons the box shows, as it is looked up among
        // them.
        box->button(answer)->click();
    });
}

TEST_F(QtUserInteractionTest, ReportIsAWarningWithOkOverTheOwner) {
    SeenBox seen;
    AnswerNextBox(seen, QMessageBox::Ok);
    ui.ShowMessage(u"The design file does not exist.");
    EXPECT_EQ(seen.caption, "tallyforge");
    EXPECT_EQ(seen.text, "The design file does not exist.");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_TRUE(seen.modal);
}

TEST_F(QtUserInteractionTest, QuestionIsAWarningWithYesAndNo) {
    // Each answer gets its own box and its own record; only Yes may come back as true.
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        SeenBox seen;
        AnswerNextBox(seen, answer);
        EXPECT_EQ(ui.AskYesNo(u"Close?"), answer == QMessageBox::Yes);
        EXPECT_EQ(seen.caption, "tallyforge");
        EXPECT_EQ(seen.text, "Close?");
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    }
}

TEST_F(QtUserInteractionTest, ConfirmShowsTheVerifyDialogAndReturnsItsNumber) {
    QStringList shown;
    QWidget* parent = nullptr;
    WhenModalOpens([&](QWidget& modal) {
        auto* dialog = qobject_cast<CVerifyParamsDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        parent = dialog->parentWidget();
        for (const int id : {kNumItemsId, kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId}) {
            shown << FindControl<QLineEdit>(*dialog, id).text();
        }
        // Steps the box from 6 to 7, so the result of 7 proves that the number is read from the
        // box and is not the one passed in.
        QTest::keyClick(&FindControl<QLineEdit>(*dialog, kNumItemsId), Qt::Key_Up);
        FindControl<QPushButton>(*dialog, kOkId).click();
    });
    EXPECT_EQ(ui.ConfirmDesignParams(DesignParams{6, 2, 2, 3}), 7);
    EXPECT_EQ(shown, QStringList({"6", "2", "2", "3"}));
    EXPECT_EQ(parent, &owner);
}

TEST_F(QtUserInteractionTest, CancelledConfirmReturnsNothing) {
    WhenModalOpens([](QWidget& modal) { FindControl<QPushButton>(modal, kCancelId).click(); });
    EXPECT_EQ(ui.ConfirmDesignParams(DesignParams{6, 2, 2, 3}), std::nullopt);
}

TEST_F(QtUserInteractionTest, NotAnIntegerIsReportedOverTheVerifyDialog) {
    SeenBox seen;
    QWidget* verify = nullptr;
    WhenModalOpens([&](QWidget& modal) {
        verify = &modal;
        FindControl<QLineEdit>(modal, kNumItemsId).clear();
        // Registered inside the running handler, just before the click that opens the report as a
        // second modal window on top of the first.
        AnswerNextBox(seen, QMessageBox::Ok);
        FindControl<QPushButton>(modal, kOkId).click();  // returns once the report is closed
        // The dialog is still open with an empty box, so "9" becomes its whole text and the second
        // OK returns 9.
        QTest::keyClicks(&FindControl<QLineEdit>(modal, kNumItemsId), "9");
        FindControl<QPushButton>(modal, kOkId).click();
    });
    EXPECT_EQ(ui.ConfirmDesignParams(DesignParams{6, 2, 2, 3}), 9);
    EXPECT_EQ(seen.text, "Please enter an integer.");
    EXPECT_EQ(seen.caption, "tallyforge");
    // The report belongs to the verify dialog that caused it, not to the owner set in the fixture.
    EXPECT_EQ(seen.parent, verify);
}

}  // namespace
}  // namespace tallyforge
