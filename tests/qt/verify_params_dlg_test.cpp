// What only the Qt drawing of the Verify Design Parameters dialog shows; its behaviour is tested with the
// other desktop front end's in tests/desktop.

#include "qt/verify_params_dlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <string>

#include "gui_support.h"
#include "qt/control_ids.h"
#include "testing/recording_ui.h"

namespace tallyforge {
namespace {

using testing::FindControl;
using testing::RecordingUi;

class VerifyParamsDlgTest : public ::testing::Test {
protected:
    VerifyParamsDlgTest() : dialog(ui) {
        dialog.SetParams({12, 2, 4, 3});
        dialog.show();
    }

    QLineEdit& Box(int id) { return FindControl<QLineEdit>(dialog, id); }

    RecordingUi ui;
    CVerifyParamsDlg dialog;
};

TEST_F(VerifyParamsDlgTest, NumbersAreRightAligned) {
    for (const int id : {kNumItemsId, kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Box(id).alignment().testFlag(Qt::AlignRight));
    }
}

// Read-only boxes are filled with the dialog's background, the one that can be edited with the white base
// colour. Read from the pixels drawn, left of the right-aligned numbers.
TEST_F(VerifyParamsDlgTest, ReadOnlyBoxesShowTheDialogBackground) {
    const QImage image = dialog.grab().toImage();
    const int scale = qRound(image.devicePixelRatio());
    const auto fill = [&](int id) {
        const QRect box = Box(id).geometry();
        return image.pixelColor((box.left() + 4) * scale, box.center().y() * scale).name().toStdString();
    };
    const std::string window = dialog.palette().color(QPalette::Window).name().toStdString();
    EXPECT_EQ(fill(kNumItemsId), dialog.palette().color(QPalette::Base).name().toStdString());
    EXPECT_NE(fill(kNumItemsId), window);
    for (const int id : {kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fill(id), window);
    }
}

}  // namespace
}  // namespace tallyforge
