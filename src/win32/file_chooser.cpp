#include "win32/file_chooser.h"

#include <commdlg.h>
#include <shellapi.h>

#include <string_view>
#include <vector>

#include "base/messages.h"
#include "files/windows_path.h"

namespace tallyforge {

namespace {

// The Save dialog's type: its name, its pattern and the extension that a name typed without one gets.
struct SaveType {
    std::u16string_view name;
    std::wstring_view pattern;
    const wchar_t* extension;
};

SaveType SaveTypeOf(StudyCommand command) {
    switch (command) {
        case StudyCommand::ScoresReport:
        case StudyCommand::IndividualScores:
            return {messages::kSaveTypeHtml, L"*.html", L"html"};
        case StudyCommand::NewDesign:
        case StudyCommand::ExportLongData:
            return {messages::kSaveTypeCsv, L"*.csv", L"csv"};
        case StudyCommand::CheckStudy:
        case StudyCommand::AnalysisOptions:
        case StudyCommand::About:
            break;
    }
    return {messages::kSaveTypeText, L"*.txt", L"txt"};
}

}  // namespace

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

std::optional<std::u16string> FileOpenDialog::ChooseSaveFile(HWND owner, const std::u16string& suggested,
                                                             StudyCommand command) {
    // Room for the longest path the wide functions take; the suggested path fills it at first.
    std::vector<wchar_t> path(kMaxWindowsPath + 1, L'\0');
    const std::wstring start = ToWide(std::u16string_view(suggested).substr(0, kMaxWindowsPath));
    start.copy(path.data(), start.size());
    const SaveType type = SaveTypeOf(command);
    // The name and the pattern, each ending in a zero, and one more zero after the last.
    std::wstring filter = ToWide(type.name);
    filter += L'\0';
    filter += type.pattern;
    filter += L'\0';
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    request.lpstrDefExt = type.extension;
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (::GetSaveFileNameW(&request) == 0) {
        return std::nullopt;
    }
    return FromWide(path.data());
}

void FileOpenDialog::OpenInBrowser(const std::u16string& path) {
    // The shell tells the user itself when no program opens the file; it returns without waiting for one.
    ::ShellExecuteW(nullptr, L"open", ToWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tallyforge
