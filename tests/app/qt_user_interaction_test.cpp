#include "app/qt_user_interaction.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/verify_params_dlg.h"
#include "design/design.h"
#include "gui_support.h"

namespace tallyforge {
namespace {

using testing::Find;
using testing::WhenModalOpens;

class QtUserInteractionTest : public ::testing::Test {
protected:
    QtUserInteractionTest() : ui(QStringLiteral("tallyforge")) {
        owner.show();
        ui.SetOwner(&owner);
    }

    QDialog owner;
    QtUserInteraction ui;
};

// What a message box showed, read while it was open.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    bool modal = false;
};

// Records the next message box and closes it with `answer`.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton answer) {
    WhenModalOpens([&seen, answer](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        seen = SeenBox{box->windowTitle(),     box->text(),         box->icon(),
                       box->standardButtons(), box->parentWidget(), box->isModal()};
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
        for (const char* id : {"1016", "1017", "1018", "1019"}) {
            shown << Find<QLineEdit>(*dialog, id).text();
        }
        QTest::keyClick(&Find<QLineEdit>(*dialog, "1016"), Qt::Key_Up);
        Find<QPushButton>(*dialog, "1").click();
    });
    EXPECT_EQ(ui.ConfirmDesignParams(DesignParams{6, 2, 2, 3}), 7);
    EXPECT_EQ(shown, QStringList({"6", "2", "2", "3"}));
    EXPECT_EQ(parent, &owner);
}

TEST_F(QtUserInteractionTest, CancelledConfirmReturnsNothing) {
    WhenModalOpens([](QWidget& modal) { Find<QPushButton>(modal, "2").click(); });
    EXPECT_EQ(ui.ConfirmDesignParams(DesignParams{6, 2, 2, 3}), std::nullopt);
}

TEST_F(QtUserInteractionTest, NotAnIntegerIsReportedOverTheVerifyDialog) {
    SeenBox seen;
    QWidget* verify = nullptr;
    WhenModalOpens([&](QWidget& modal) {
        verify = &modal;
        Find<QLineEdit>(modal, "1016").clear();
        AnswerNextBox(seen, QMessageBox::Ok);
        Find<QPushButton>(modal, "1").click();  // returns once the report is closed
        QTest::keyClicks(&Find<QLineEdit>(modal, "1016"), "9");
        Find<QPushButton>(modal, "1").click();
    });
    EXPECT_EQ(ui.ConfirmDesignParams(DesignParams{6, 2, 2, 3}), 9);
    EXPECT_EQ(seen.text, "Please enter an integer.");
    EXPECT_EQ(seen.caption, "tallyforge");
    EXPECT_EQ(seen.parent, verify);
}

}  // namespace
}  // namespace tallyforge
