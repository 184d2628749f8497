#include "win32/file_chooser.h"

#include <commdlg.h>

#include <vector>

#include "files/windows_path.h"

namespace tallyforge {

std::optional<std::u16string> FileOpenDialog::ChooseFile(HWND owner) {
    // Room for the longest path the wide functions take.
    std::vector<wchar_t> path(kMaxWindowsPath + 1, L'\0');
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    if (::GetOpenFileNameW(&request) == 0) {
        return std::nullopt;
    }
    return FromWide(path.data());
}

}  // namespace tallyforge
