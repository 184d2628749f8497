// The program's resources at work: its manifest asks for version 6 of the common controls and per-monitor
// scale, and its icon is there in every size Windows asks for and on the main dialog's title bar.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "gui_actions.h"
#include "testing/recording_ui.h"
#include "win32/converter_app.h"
#include "win32/converter_dlg.h"

namespace tallyforge::testing {
namespace {

TEST(ProgramResources, ManifestAsksForCommonControlsSixAndPerMonitorScale) {
    // The process's own activation context, from the manifest, sends comctl32.dll to version 6.
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof(redirection);
    ASSERT_TRUE(::FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                           &redirection));
    const DPI_AWARENESS awareness = ::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext());
    EXPECT_EQ(awareness, DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(ProgramResources, IconInEverySizeAndOnTheMainDialog) {
    for (const int size : {16, 24, 32, 48, 256}) {
        const HANDLE icon = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(static_cast<HICON>(icon), &info));
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(static_cast<HICON>(icon));
    }
    PrepareCommonControls();
    RecordingUi ui;
    NoFiles files;
    CConverterDlg dialog(ui, files);
    ASSERT_NE(dialog.Open(nullptr), nullptr);
    EXPECT_NE(::SendMessageW(dialog.Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageW(dialog.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
}  // namespace tallyforge::testing
