// Both dialogs are placed from their templates in dialog units of the dialog font; these tests check that
// the font and its size keep every text inside its control and no two controls on top of each other.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "gui_support.h"
#include "qt/control_ids.h"
#include "qt/converter_dlg.h"
#include "qt/dialog_units.h"
#include "qt/spin_arrows.h"
#include "qt/verify_params_dlg.h"
#include "testing/recording_ui.h"

namespace tallyforge {
namespace {

using testing::FakeFileChooser;
using testing::FindControl;
using testing::RecordingUi;

QList<QWidget*> Controls(const QWidget& dialog) {
    return dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

QString Describe(const QWidget& control) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        text = button->text();
    } else if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
        text = box->title();
    }
    return control.metaObject()->className() + QStringLiteral(" ") + control.objectName() + " '" + text + "'";
}

void ExpectEveryTextFits(const QWidget& dialog) {
    for (QWidget* control : Controls(dialog)) {
        SCOPED_TRACE(Describe(*control).toStdString());
        const QFontMetrics metrics(control->font());
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else {
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
                EXPECT_LE(metrics.height(), label->height());
            }
        } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            EXPECT_LE(radio->sizeHint().width(), radio->width());
            EXPECT_LE(metrics.height(), radio->height());
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_LE(metrics.horizontalAdvance(button->text()) + 2 * margin, button->width());
            EXPECT_LE(metrics.height() + 4, button->height());
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            EXPECT_LT(metrics.horizontalAdvance(group->title()), group->width());
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            EXPECT_LE(list->sizeHint().width(), list->width());
        }
    }
}

// Controls never overlap; a control lies wholly inside or wholly outside each group box; everything lies
// inside the dialog.
void ExpectNothingOverlaps(const QWidget& dialog) {
    const QList<QWidget*> controls = Controls(dialog);
    for (QWidget* a : controls) {
        SCOPED_TRACE(Describe(*a).toStdString());
        EXPECT_TRUE(dialog.rect().contains(a->geometry()));
        for (QWidget* b : controls) {
            if (a == b || qobject_cast<QGroupBox*>(a) != nullptr) {
                continue;
            }
            SCOPED_TRACE(Describe(*b).toStdString());
            if (qobject_cast<QGroupBox*>(b) != nullptr) {
                const bool inside = b->geometry().contains(a->geometry());
                EXPECT_TRUE(inside || !b->geometry().intersects(a->geometry()));
            } else {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()));
            }
        }
    }
}

TEST(DialogLayout, MainDialogTextsFitAndNothingOverlaps) {
    RecordingUi ui;
    FakeFileChooser files;
    CConverterDlg dialog(ui, files);
    // The widest hint: best and worst answers, semicolons.
    FindControl<QComboBox>(dialog, kDelimiterListId).setCurrentIndex(1);
    dialog.show();
    ExpectEveryTextFits(dialog);
    ExpectNothingOverlaps(dialog);
}

TEST(DialogLayout, VerifyDialogTextsFitAndNothingOverlaps) {
    RecordingUi ui;
    CVerifyParamsDlg dialog(ui);
    dialog.SetParams({1000, 1000, 1000, 1000});
    dialog.show();
    ExpectEveryTextFits(dialog);
    ExpectNothingOverlaps(dialog);
}

// The frame's top line runs through the title's line, so that there is room between the line and the first
// edit box inside, which the template puts a little lower. Read from the pixels drawn, right of the Browse
// buttons, where neither the title nor a control lies.
TEST(DialogLayout, GroupFrameLineLeavesRoomAboveTheFirstEditBox) {
    RecordingUi ui;
    FakeFileChooser files;
    CConverterDlg dialog(ui, files);
    dialog.show();
    const QImage image = dialog.grab().toImage();
    const int scale = qRound(image.devicePixelRatio());
    const QColor background = dialog.palette().color(QPalette::Window);
    const auto drawn = [&](int x, int y) { return image.pixelColor(x * scale, y * scale) != background; };
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 3);
    for (const QGroupBox* group : groups) {
        SCOPED_TRACE(group->title().toStdString());
        const QRect frame = group->geometry();
        int firstEditTop = frame.bottom();
        for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (frame.contains(edit->geometry())) {
                firstEditTop = std::min(firstEditTop, edit->y());
            }
        }
        ASSERT_LT(firstEditTop, frame.bottom()) << "no edit box inside";
        const int x = frame.right() - 4;
        int lineTop = frame.top();
        while (lineTop < frame.bottom() && !drawn(x, lineTop)) {
            ++lineTop;
        }
        EXPECT_LT(lineTop, frame.top() + QFontMetrics(group->font()).height());
        EXPECT_FALSE(drawn(x, firstEditTop - 2));
        EXPECT_FALSE(drawn(x, firstEditTop - 1));
    }
}

// The spin control sits against the items box, the unit that the template leaves between them closed, as the
// spin control attached to its box would be.
TEST(DialogLayout, SpinArrowsTouchTheRightEdgeOfTheItemsBox) {
    RecordingUi ui;
    const CVerifyParamsDlg dialog(ui);
    const QRect box = FindControl<QLineEdit>(dialog, kNumItemsId).geometry();
    const QRect spin = FindControl<SpinArrows>(dialog, kNumItemsSpinId).geometry();
    EXPECT_EQ(spin.left(), box.right() + 1);
    EXPECT_EQ(spin.top(), box.top());
    EXPECT_EQ(spin.height(), box.height());
    EXPECT_GT(spin.width(), 0);
}

TEST(DialogLayout, DialogSizeIsTheTemplateSizeInDialogUnits) {
    const DialogUnits units(DialogFont());
    const QFontMetrics metrics(DialogFont());
    EXPECT_EQ(units.GetBaseHeight(), metrics.height());
    EXPECT_EQ(units.ToPixels({4, 8, 4, 8}),
              QRect(units.GetBaseWidth(), metrics.height(), units.GetBaseWidth(), metrics.height()));
    RecordingUi ui;
    FakeFileChooser files;
    const CConverterDlg main(ui, files);
    EXPECT_EQ(main.size(), units.ToPixels(320, 230));
    const CVerifyParamsDlg verify(ui);
    EXPECT_EQ(verify.size(), units.ToPixels(275, 114));
}

}  // namespace
}  // namespace tallyforge
