/*
 * Tests the dialog that shows the four design counts and lets the user correct the number of
 * items. The fixture opens it with 12 items, 2 versions, 4 sets and 3 items per set, and
 * RecordingUi collects messages in place of real boxes. Tests work the controls by keys and
 * clicks, then compare the boxes, the dialog's result and the numbers its getters return. The
 * stepping rule behind the arrows is also tested alone, without a window.
 */
#include "app/verify_params_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/spin_arrows.h"
#include "gui_support.h"
#include "testing/recording_ui.h"

namespace tallyforge {
namespace {

using testing::FindControl;
using testing::RecordingUi;

class VerifyParamsDlgTest : public ::testing::Test {
protected:
    VerifyParamsDlgTest() : dialog(ui) { Open(12); }

    void Open(std::int32_t numItems) {
        dialog.SetParams(numItems, 2, 4, 3);
        dialog.show();
    }
    QLineEdit& Box(int id) { return FindControl<QLineEdit>(dialog, id); }
    QLineEdit& Items() { return Box(kNumItemsId); }
    void Click(int id) { QTest::mouseClick(&FindControl<QPushButton>(dialog, id), Qt::LeftButton); }
    // clear() empties the box directly, while the text arrives key by key and so passes the box's
    // input check. An empty text just leaves the box empty.
    void TypeItems(const QString& text) {
        Items().clear();
        QTest::keyClicks(&Items(), text);
    }

    RecordingUi ui;
    CVerifyParamsDlg dialog;
};

TEST_F(VerifyParamsDlgTest, OpensWithTheCountsFoundRightAligned) {
    EXPECT_EQ(dialog.windowTitle(), "Verify Design Parameters");
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(FindControl<QPushButton>(dialog, kOkId).isDefault());
    struct Case {
        int id;
        const char* text;
        bool readOnly;
    };
    const Case cases[] = {
        {kNumItemsId, "12", false},
        {kNumVersionsId, "2", true},
        {kNumSetsPerVersionId, "4", true},
        {kNumItemsPerSetId, "3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Box(c.id).text(), c.text);
        EXPECT_EQ(Box(c.id).isReadOnly(), c.readOnly);
        EXPECT_TRUE(Box(c.id).alignment().testFlag(Qt::AlignRight));
    }
}

// Read-only boxes are filled with the dialog's background, the one that can be edited with the white base
// colour. Read from the pixels drawn, left of the right-aligned numbers.
TEST_F(VerifyParamsDlgTest, ReadOnlyBoxesShowTheDialogBackground) {
    const QImage image = dialog.grab().toImage();
    // The grabbed image is measured in device pixels but geometry() in logical ones. At a ratio of
    // 2, a box whose left edge is at 10 is sampled at x = (10 + 4) * 2 = 28.
    const int scale = qRound(image.devicePixelRatio());
    const auto fill = [&](int id) {
        // geometry() is relative to the parent widget, so it matches the image only while the
        // boxes are direct children of the dialog.
        const QRect box = Box(id).geometry();
        return image.pixelColor((box.left() + 4) * scale, box.center().y() * scale).name().toStdString();
    };
    const std::string window = dialog.palette().color(QPalette::Window).name().toStdString();
    EXPECT_EQ(fill(kNumItemsId), dialog.palette().color(QPalette::Base).name().toStdString());
    // If the two palette colours were equal, the checks below could not tell a read-only box from
    // the editable one.
    EXPECT_NE(fill(kNumItemsId), window);
    for (const int id : {kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fill(id), window);
    }
}

TEST_F(VerifyParamsDlgTest, FocusStartsOnOkAndTabVisitsTheBoxesThenCancel) {
    // QApplication::focusWidget() is null while no window of the program is active, so the wait
    // has to come before any look at the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), &FindControl<QPushButton>(dialog, kOkId));
    // The list is the tab order starting after OK; its last entry is OK again, which checks that
    // the round closes.
    for (const int id : {kNumItemsId, kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId, kCancelId, kOkId}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toInt(), id);
    }
}

TEST_F(VerifyParamsDlgTest, ArrowsStepWithinTheFoundNumberAndOneThousand) {
    struct Case {
        std::int32_t found;
        const char* presses;  // u up, d down
        const char* shown;
    };
    // The range runs from the found number to 1000, and up always moves towards 1000. From 1200,
    // "uud" therefore goes 1199, 1198, 1199, while "d" stays at 1200, the found end. From 12,
    // "uud" goes 13, 14, 13. With 1000 found the range is a single number and neither arrow moves.
    const Case cases[] = {
        {12, "u", "13"},     {12, "d", "12"},     {12, "uud", "13"},     {999, "uu", "1000"}, {1000, "u", "1000"},
        {1000, "d", "1000"}, {1200, "u", "1199"}, {1200, "uud", "1199"}, {1200, "d", "1200"}, {0, "u", "1"},
    };
    for (const bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.found << " " << c.presses << (byKey ? " keys" : " arrows"));
            // The one dialog serves all cases, so it is hidden first and Open then shows it anew
            // with the next found number.
            dialog.hide();
            Open(c.found);
            const auto& arrows = FindControl<SpinArrows>(dialog, kNumItemsSpinId);
            for (const char* p = c.presses; *p != '\0'; ++p) {
                if (byKey) {
                    QTest::keyClick(&Items(), *p == 'u' ? Qt::Key_Up : Qt::Key_Down);
                } else {
                    QTest::mouseClick(*p == 'u' ? arrows.UpButton() : arrows.DownButton(), Qt::LeftButton);
                }
            }
            EXPECT_EQ(Items().text(), c.shown);
        }
    }
}

TEST_F(VerifyParamsDlgTest, TypedNumberIsNotHeldToTheArrowsRange) {
    // Above 1000, where the arrows would stop; typing goes past that end and OK accepts it without
    // a message.
    TypeItems("1500");
    Click(kOkId);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetNumItems(), 1500);
    // The three read-only counts come back as they went in.
    EXPECT_EQ(dialog.GetParams().numVersions, 2);
    EXPECT_EQ(dialog.GetParams().numSetsPerVersion, 4);
    EXPECT_EQ(dialog.GetParams().numItemsPerSet, 3);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(VerifyParamsDlgTest, NumberBelowTheOneFoundIsAccepted) {
    // Below the 12 that was found, which is the lower end for the arrows only.
    TypeItems("5");
    QTest::keyClick(&Items(), Qt::Key_Return);  // Enter presses OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetNumItems(), 5);
}

TEST_F(VerifyParamsDlgTest, ItemsBoxTakesDigitsOnly) {
    // Each refused key is dropped by itself, so the minus sign, the letters and the space vanish
    // and the digits 2 and 0 join up.
    TypeItems("-2a0 x");
    EXPECT_EQ(Items().text(), "20");
}

TEST_F(VerifyParamsDlgTest, EmptyItemsBoxAsksForAnIntegerAndStaysOpen) {
    TypeItems("");
    // Moves the focus away from the items box, so that finding it there after the failed OK shows
    // the dialog put it back.
    FindControl<QPushButton>(dialog, kOkId).setFocus();
    Click(kOkId);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{u"Please enter an integer."});
    EXPECT_TRUE(dialog.isVisible());
    // QWidget::focusWidget() asks the dialog for its own focus child, which works even when the
    // window is not active.
    EXPECT_EQ(dialog.focusWidget(), &Items());
    // A refused OK leaves the stored number as it was.
    EXPECT_EQ(dialog.GetNumItems(), 12);

    QTest::keyClicks(&Items(), "7");
    Click(kOkId);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetNumItems(), 7);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(VerifyParamsDlgTest, CancelAndEscapeCloseWithoutReadingTheBoxes) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // dialog as an argument.
        void (*close)(CVerifyParamsDlg&);
    };
    const Case cases[] = {
        {"Cancel",
         [](CVerifyParamsDlg& d) { QTest::mouseClick(&FindControl<QPushButton>(d, kCancelId), Qt::LeftButton); }},
        {"Escape",
         [](CVerifyParamsDlg& d) { QTest::keyClick(&FindControl<QLineEdit>(d, kNumItemsId), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(12);
        // Starts from the opposite result, so the check below passes only if closing really sets
        // it. A fresh dialog's result is not Accepted anyway.
        dialog.setResult(QDialog::Accepted);
        TypeItems("99");
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetNumItems(), 12);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST(StepSpinPosition, StaysInsideTheRangeWhicheverEndIsLarger) {
    struct Case {
        std::int32_t position, lower, upper;
        bool up;
        std::int32_t expected;
    };
    // Up steps towards `upper` and down towards `lower`, even when `upper` is the smaller: 1000
    // between 1200 and 1000 goes down to 1001. The last row stands at the largest 32-bit value
    // with down pointing higher, so the end has to be noticed without computing position + 1.
    const Case cases[] = {
        {12, 12, 1000, true, 13},       {12, 12, 1000, false, 12},
        {1000, 12, 1000, true, 1000},   {1200, 1200, 1000, true, 1199},
        {1000, 1200, 1000, true, 1000}, {1000, 1200, 1000, false, 1001},
        {1000, 1000, 1000, true, 1000}, {2147483647, 2147483647, 1000, false, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.position << " in " << c.lower << ".." << c.upper << (c.up ? " up" : " down"));
        EXPECT_EQ(StepSpinPosition(c.position, c.lower, c.upper, c.up), c.expected);
    }
}

}  // namespace
}  // namespace tallyforge
