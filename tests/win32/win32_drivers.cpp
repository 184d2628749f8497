// The dialog drivers of the shared behaviour tests over the Windows dialogs: each dialog is opened modeless
// from the program's own template and code, and worked with real messages through the dialog manager.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <utility>

#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "files/windows_path.h"
#include "gui_actions.h"
#include "win32/file_chooser.h"
#include "win32/main_window.h"
#include "win32/program.h"
#include "win32/verify_window.h"

namespace tallyforge::testing {

namespace {

UINT VirtualKey(Key key) {
    switch (key) {
        case Key::Enter:
            return VK_RETURN;
        case Key::Escape:
            return VK_ESCAPE;
        case Key::Tab:
        case Key::ShiftTab:
            return VK_TAB;
        case Key::Up:
            return VK_UP;
        case Key::Down:
            return VK_DOWN;
    }
    return 0;
}

// What both drivers do with a dialog's controls.
template <class Driver>
class ControlsDriver : public Driver {
public:
    void Click(int id) override {
        ActivateDialog();
        ::SendMessageW(Item(id), BM_CLICK, 0, 0);
        PumpMessages();
    }
    void Type(int id, const std::u16string& text) override {
        Focus(id);
        const LRESULT end = ::GetWindowTextLengthW(Item(id));
        ::SendMessageW(Item(id), EM_SETSEL, static_cast<WPARAM>(end), end);
        TypeCharacters(Item(id), text);
    }
    void Clear(int id) override {
        Focus(id);
        ::SendMessageW(Item(id), EM_SETSEL, 0, -1);
        PressKey(Item(id), VK_DELETE);
    }
    void Press(int id, Key key) override {
        ActivateDialog();
        HWND target = dialog.Handle();  // the dialog manager handles a key for the dialog itself
        if (id != 0) {
            Focus(id);
            target = Item(id);
        } else if (const HWND focus = ::GetFocus(); focus != nullptr && ::IsChild(dialog.Handle(), focus)) {
            target = focus;
        }
        PressKey(target, VirtualKey(key), key == Key::ShiftTab);
    }
    std::u16string Text(int id) const override { return WindowText(Item(id)); }
    bool Checked(int id) const override { return ::IsDlgButtonChecked(dialog.Handle(), id) == BST_CHECKED; }
    bool IsDefaultButton(int id) const override {
        const LRESULT defaultId = ::SendMessageW(dialog.Handle(), DM_GETDEFID, 0, 0);
        return HIWORD(defaultId) == DC_HASDEFID && LOWORD(defaultId) == id;
    }
    bool IsReadOnly(int id) const override { return (StyleOf(Item(id)) & ES_READONLY) != 0; }
    int FocusedId() const override {
        const HWND focus = ::GetFocus();
        if (focus == nullptr || !::IsChild(dialog.Handle(), focus)) {
            return 0;
        }
        const int id = ::GetDlgCtrlID(focus);
        return id == kNoId || id == 0xFFFF ? 0 : id;
    }
    std::u16string Title() const override { return WindowText(dialog.Handle()); }
    bool HasCloseBox() const override { return (StyleOf(dialog.Handle()) & WS_SYSMENU) != 0; }
    bool IsOpen() const override { return dialog.Handle() != nullptr && ::IsWindowVisible(dialog.Handle()); }
    bool Confirmed() const override { return dialog.Outcome().value_or(false); }

protected:
    // The dialog is a member of the derived driver, opened by it.
    explicit ControlsDriver(const TemplateDialog& shown) : dialog(shown) {}

    HWND Item(int id) const { return ::GetDlgItem(dialog.Handle(), id); }
    void ActivateDialog() const { Activate(dialog.Handle()); }
    void Focus(int id) const {
        ActivateDialog();
        ::SetFocus(Item(id));
        PumpMessages();
    }

private:
    const TemplateDialog& dialog;
};

// Every Browse answered from the script, with the owner of each noted.
class ScriptedFiles : public FileChooser {
public:
    std::optional<std::u16string> ChooseFile(HWND owner) override {
        owners.push_back(owner);
        return answer;
    }
    std::optional<std::u16string> answer;
    std::vector<HWND> owners;
};

class Win32MainDriver : public ControlsDriver<MainDialogDriver> {
public:
    explicit Win32MainDriver(UserInteraction& ui) : ControlsDriver(window), window(ui, files) {
        PrepareCommonControls();
        openedAs = window.Open(nullptr);
        ActivateOpened(openedAs);
    }

    void SetConversionJob(ConversionJob job) override { window.SetConversionJob(std::move(job)); }

    std::vector<std::u16string> ListEntries() const override {
        const HWND list = Item(kDelimiterListId);
        std::vector<std::u16string> entries;
        const auto count = static_cast<WPARAM>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
        for (WPARAM i = 0; i < count; ++i) {
            std::wstring text(static_cast<std::size_t>(::SendMessageW(list, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            text.resize(
                static_cast<std::size_t>(::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
            entries.push_back(FromWide(text));
        }
        return entries;
    }
    int ListPosition() const override {
        return static_cast<int>(::SendMessageW(Item(kDelimiterListId), CB_GETCURSEL, 0, 0));
    }
    void SelectListEntry(int position) override {
        // A selection made in the list reaches the dialog as CBN_SELCHANGE; one set by a program does not
        // notify by itself.
        const HWND list = Item(kDelimiterListId);
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        ::SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(kDelimiterListId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        PumpMessages();
    }
    void CloseWithCloseBox() override {
        ::PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        PumpMessages();
    }
    void AnswerBrowse(std::optional<std::u16string> path) override { files.answer = std::move(path); }
    int BrowseCount() const override { return static_cast<int>(files.owners.size()); }
    bool BrowseOwnedByDialog() const override {
        for (const HWND owner : files.owners) {
            if (owner == nullptr || owner != openedAs) {
                return false;
            }
        }
        return true;
    }

private:
    ScriptedFiles files;
    MainWindow window;
    HWND openedAs = nullptr;
};

class Win32VerifyDriver : public ControlsDriver<VerifyDialogDriver> {
public:
    Win32VerifyDriver(UserInteraction& ui, const DesignParams& found) : ControlsDriver(window), window(ui, found) {
        PrepareCommonControls();
        ActivateOpened(window.Open(nullptr));
    }

    DesignParams Params() const override { return window.Params(); }
    void ClickSpin(bool up) override {
        const HWND spin = Item(kNumItemsSpinId);
        RECT area{};
        ::GetClientRect(spin, &area);
        // The upper half is the up arrow.
        const LONG y = up ? area.bottom / 4 : area.bottom * 3 / 4;
        ClickAt(spin, POINT{area.right / 2, y});
    }

private:
    VerifyWindow window;
};

}  // namespace

std::unique_ptr<MainDialogDriver> OpenMainDialog(UserInteraction& ui) {
    return std::make_unique<Win32MainDriver>(ui);
}

std::unique_ptr<VerifyDialogDriver> OpenVerifyDialog(UserInteraction& ui, const DesignParams& found) {
    return std::make_unique<Win32VerifyDriver>(ui, found);
}

}  // namespace tallyforge::testing
