#include "win32/converter_app.h"

#include <commctrl.h>
#include <objbase.h>

#include <vector>

#include "files/windows_path.h"
#include "win32/converter_dlg.h"
#include "win32/file_chooser.h"
#include "win32/win32_user_interaction.h"

namespace tallyforge {

void PrepareCommonControls() {
    // The Verify Design Parameters dialog's spin control is a common control.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&controls);
}

CConverterApp::CConverterApp() {
    PrepareCommonControls();
}

std::u16string CConverterApp::ApplicationTitle() {
    std::vector<wchar_t> path(kMaxWindowsPath + 1, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring name(path.data(), length);
    name.erase(0, name.find_last_of(L"\\/") + 1);  // npos + 1 is 0: no folder
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0) {
        name.erase(dot);
    }
    return FromWide(name);
}

int CConverterApp::Run() {
    // The shell, which opens a report in the browser, and the file dialogs work through COM.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    Win32UserInteraction ui(ApplicationTitle());
    FileOpenDialog files;
    CConverterDlg dialog(ui, files);
    ui.SetOwner(dialog);
    dialog.RunModal(nullptr);
    if (SUCCEEDED(com)) {
        ::CoUninitialize();
    }
    return 0;
}

}  // namespace tallyforge
