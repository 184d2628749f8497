// Browse's file-open dialog: the system's own, over the main dialog, giving the full path chosen, also of a
// file that does not exist yet (the task file), or nothing when cancelled.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/encoding.h"
#include "files/windows_path.h"
#include "gui_actions.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"
#include "win32/converter_app.h"
#include "win32/converter_dlg.h"

namespace tallyforge::testing {
namespace {

constexpr int kFileNameCombo = 0x47C;  // cmb13, the explorer-style dialog's file name
constexpr int kFileNameEdit = 0x480;   // edt1, the older dialog's

struct SeenDialog {
    HWND owner = nullptr;
    bool found = false;
};

// Once the file-open dialog is open: notes its owner and then types the name and confirms, or cancels.
void AnswerFileDialog(std::optional<std::u16string> name, SeenDialog& seen) {
    WhenLoopRuns([name, &seen] {
        const HWND dialog = FindDialog(u"Open");
        if (dialog == nullptr) {
            return false;
        }
        seen.found = true;
        seen.owner = ::GetWindow(dialog, GW_OWNER);
        if (name) {
            HWND box = ::GetDlgItem(dialog, kFileNameCombo);
            if (box == nullptr) {
                box = ::GetDlgItem(dialog, kFileNameEdit);
            }
            ::SetWindowTextW(box, ToWide(*name).c_str());
        }
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(name ? IDOK : IDCANCEL, BN_CLICKED), 0);
        return true;
    });
}

TEST(FileOpenDialog, GivesTheFullPathEvenOfANewFileOrNothingWhenCancelled) {
    PrepareCommonControls();
    RecordingUi ui;
    NoFiles noFiles;
    CConverterDlg mainDialog(ui, noFiles);
    ASSERT_NE(mainDialog.Open(nullptr), nullptr);
    const TempDir dir;
    // The dialog takes a Windows path only, with backslashes.
    const std::u16string newFile = FromUtf8(dir.Path() + "\\study.vek");
    FileOpenDialog files;

    SeenDialog seen;
    AnswerFileDialog(newFile, seen);
    EXPECT_EQ(files.ChooseFile(mainDialog.Handle()), newFile);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.owner, mainDialog.Handle());

    AnswerFileDialog(std::nullopt, seen);
    EXPECT_EQ(files.ChooseFile(mainDialog.Handle()), std::nullopt);
}

}  // namespace
}  // namespace tallyforge::testing
