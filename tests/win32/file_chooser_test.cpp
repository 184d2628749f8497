// Browse's file-open dialog: the system's own, over the main dialog, giving the full path chosen, also of a
// file that does not exist yet (the task file), or nothing when cancelled. The study commands' Save dialog:
// the same kind, starting at the suggested path, giving the path chosen with the command's extension added to
// a bare name, or nothing when cancelled.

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

HWND FileNameBox(HWND dialog) {
    const HWND combo = ::GetDlgItem(dialog, kFileNameCombo);
    return combo != nullptr ? combo : ::GetDlgItem(dialog, kFileNameEdit);
}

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
            ::SetWindowTextW(FileNameBox(dialog), ToWide(*name).c_str());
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

struct SeenSave {
    bool found = false;
    HWND owner = nullptr;
    std::u16string startName;  // the file name box as the dialog opened
};

// Once the Save dialog is open: notes its owner and the name it starts with, then types name (when given)
// and confirms, or cancels.
void AnswerSaveDialog(std::optional<std::u16string> name, SeenSave& seen) {
    WhenLoopRuns([name, &seen] {
        const HWND dialog = FindDialog(u"Save As");
        if (dialog == nullptr) {
            return false;
        }
        seen.found = true;
        seen.owner = ::GetWindow(dialog, GW_OWNER);
        seen.startName = WindowText(FileNameBox(dialog));
        if (name && !name->empty()) {
            ::SetWindowTextW(FileNameBox(dialog), ToWide(*name).c_str());
        }
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(name ? IDOK : IDCANCEL, BN_CLICKED), 0);
        return true;
    });
}

class SaveDialog : public ::testing::Test {
protected:
    SaveDialog() : mainDialog(ui, noFiles) {
        PrepareCommonControls();
        ActivateOpened(mainDialog.Open(nullptr));
    }

    RecordingUi ui;
    NoFiles noFiles;
    CConverterDlg mainDialog;
    const TempDir dir;
    FileOpenDialog files;
};

TEST_F(SaveDialog, StartsAtTheSuggestedFileAndGivesThePathConfirmed) {
    // The dialog takes a Windows path only, with backslashes.
    const std::u16string suggested = FromUtf8(dir.Path() + "\\study-scores.html");
    SeenSave seen;
    AnswerSaveDialog(u"", seen);  // confirmed as suggested
    EXPECT_EQ(files.ChooseSaveFile(mainDialog.Handle(), suggested, StudyCommand::ScoresReport), suggested);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.owner, mainDialog.Handle());
    EXPECT_EQ(seen.startName, suggested.substr(suggested.find_last_of(u'\\') + 1));

    AnswerSaveDialog(std::nullopt, seen);
    EXPECT_EQ(files.ChooseSaveFile(mainDialog.Handle(), suggested, StudyCommand::ScoresReport), std::nullopt);
}

// A name typed without an extension gets the one of what the command writes.
TEST_F(SaveDialog, AddsTheCommandsExtensionToABareName) {
    const std::pair<StudyCommand, std::u16string_view> cases[] = {
        {StudyCommand::ScoresReport, u".html"},
        {StudyCommand::IndividualScores, u".html"},
        {StudyCommand::ExportLongData, u".csv"},
        {StudyCommand::CheckStudy, u".txt"},
    };
    for (const auto& [command, extension] : cases) {
        const std::u16string bare = FromUtf8(dir.Path() + "\\chosen");
        SeenSave seen;
        AnswerSaveDialog(bare, seen);
        EXPECT_EQ(files.ChooseSaveFile(mainDialog.Handle(), FromUtf8(dir.Path() + "\\study"), command),
                  bare + std::u16string(extension));
    }
}

}  // namespace
}  // namespace tallyforge::testing
