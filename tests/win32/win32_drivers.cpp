// The drivers of the shared behaviour tests over the Windows program: each dialog is opened modeless from
// the program's own template and code, and worked with real messages through the dialog manager; the user
// interaction's boxes and Verify dialog are read and worked from inside their modal loops.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "base/messages.h"
#include "desktop/background_work.h"
#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "files/windows_path.h"
#include "gui_actions.h"
#include "win32/converter_app.h"
#include "win32/converter_dlg.h"
#include "win32/file_chooser.h"
#include "win32/verify_params_dlg.h"
#include "win32/win32_user_interaction.h"

namespace tallyforge::testing {

namespace {

UINT VirtualKey(Key key) {
    switch (key) {
        case Key::Enter:
            return VK_RETURN;
        case Key::Escape:
            return VK_ESCAPE;
        case Key::Space:
            return VK_SPACE;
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

bool ModalOver(HWND window, HWND owner);

// Once owner's progress window is up and its bar has moved: notes what it shows and clicks its Cancel, from
// inside the loop that runs while the work does.
void CancelProgressOf(HWND owner, SeenProgress& seen, std::function<bool()> ready) {
    WhenLoopRuns([owner, &seen, ready = std::move(ready)] {
        const HWND progress = FindDialog(std::u16string(messages::kProgressTitle));
        if (progress == nullptr || ::SendMessageW(::GetDlgItem(progress, kProgressBarId), PBM_GETPOS, 0, 0) <= 0 ||
            !ready()) {
            return false;
        }
        seen.opened = true;
        seen.title = WindowText(progress);
        seen.barMoved = true;
        seen.overMainDialog = ModalOver(progress, owner);
        Activate(progress);
        ::SendMessageW(::GetDlgItem(progress, kCancelId), BM_CLICK, 0, 0);
        return true;
    });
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
        HWND target = Window();  // the dialog manager handles a key for the dialog itself
        if (id != 0) {
            Focus(id);
            target = Item(id);
        } else if (const HWND focus = ::GetFocus(); focus != nullptr && ::IsChild(Window(), focus)) {
            target = focus;
        }
        PressKey(target, VirtualKey(key), key == Key::ShiftTab);
    }
    std::u16string Text(int id) const override { return WindowText(Item(id)); }
    bool Checked(int id) const override { return ::IsDlgButtonChecked(Window(), id) == BST_CHECKED; }
    bool IsDefaultButton(int id) const override {
        const LRESULT defaultId = ::SendMessageW(Window(), DM_GETDEFID, 0, 0);
        return HIWORD(defaultId) == DC_HASDEFID && LOWORD(defaultId) == id;
    }
    bool IsReadOnly(int id) const override { return (StyleOf(Item(id)) & ES_READONLY) != 0; }
    int FocusedId() const override {
        const HWND focus = ::GetFocus();
        if (focus == nullptr || !::IsChild(Window(), focus)) {
            return 0;
        }
        const int id = ::GetDlgCtrlID(focus);
        return id == kNoId || id == 0xFFFF ? 0 : id;
    }
    std::u16string Title() const override { return WindowText(Window()); }
    bool HasCloseBox() const override { return (StyleOf(Window()) & WS_SYSMENU) != 0; }
    bool IsOpen() const override { return Window() != nullptr && ::IsWindowVisible(Window()); }

protected:
    // The dialog's window.
    virtual HWND Window() const = 0;

    HWND Item(int id) const { return ::GetDlgItem(Window(), id); }
    void ActivateDialog() const { Activate(Window()); }
    void Focus(int id) const {
        ActivateDialog();
        ::SetFocus(Item(id));
        PumpMessages();
    }
};

// Every Browse answered from the script, with the owner of each noted.
class ScriptedFiles : public FileChooser<HWND> {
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
    explicit Win32MainDriver(UserInteraction& ui) : window(ui, files) {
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
    bool Confirmed() const override { return window.Outcome().value_or(false); }
    bool BrowseOwnedByDialog() const override {
        for (const HWND owner : files.owners) {
            if (owner == nullptr || owner != openedAs) {
                return false;
            }
        }
        return true;
    }
    void ShowProgressAtOnce() override { window.SetProgressDelay(std::chrono::milliseconds(0)); }
    void CancelProgressWhenShown(SeenProgress& seen, std::function<bool()> ready) override {
        CancelProgressOf(openedAs, seen, std::move(ready));
    }

protected:
    HWND Window() const override { return window.Handle(); }

private:
    ScriptedFiles files;
    CConverterDlg window;
    HWND openedAs = nullptr;
};

// What both Verify dialog drivers do.
class Win32VerifyControls : public ControlsDriver<VerifyDialogDriver> {
public:
    void ClickSpin(bool up) override {
        const HWND spin = Item(kNumItemsSpinId);
        RECT area{};
        ::GetClientRect(spin, &area);
        // The upper half is the up arrow.
        const LONG y = up ? area.bottom / 4 : area.bottom * 3 / 4;
        ClickAt(spin, POINT{area.right / 2, y});
    }
};

class Win32VerifyDriver : public Win32VerifyControls {
public:
    Win32VerifyDriver(UserInteraction& ui, const DesignParams& found) : window(ui) {
        PrepareCommonControls();
        window.SetParams(found);
        ActivateOpened(window.Open(nullptr));
    }

    DesignParams Params() const override { return window.GetParams(); }
    bool Confirmed() const override { return window.Outcome().value_or(false); }

protected:
    HWND Window() const override { return window.Handle(); }

private:
    CVerifyParamsDlg window;
};

// The Verify dialog that the user interaction has opened modal, known by its window only: how it ends is
// what the interaction returns.
class Win32ModalVerifyDriver : public Win32VerifyControls {
public:
    explicit Win32ModalVerifyDriver(HWND opened) : window(opened) {}

    DesignParams Params() const override {
        ADD_FAILURE() << "the counts of a modal Verify dialog are what the interaction returns";
        return {};
    }
    bool Confirmed() const override {
        ADD_FAILURE() << "how a modal Verify dialog ends is what the interaction returns";
        return false;
    }

protected:
    HWND Window() const override { return window; }

private:
    HWND window;
};

constexpr char16_t kVerifyTitle[] = u"Verify Design Parameters";

// Modal over owner: owned by it, and owner disabled meanwhile.
bool ModalOver(HWND window, HWND owner) {
    return owner != nullptr && ::GetWindow(window, GW_OWNER) == owner && !::IsWindowEnabled(owner);
}

SeenBox ReadBox(HWND box, HWND mainDialog) {
    SeenBox seen;
    seen.opened = true;
    seen.caption = WindowText(box);
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != u"Static") {
            continue;
        }
        if ((StyleOf(child) & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            seen.warningIcon = icon != nullptr && icon == ::LoadIconW(nullptr, IDI_WARNING);
        } else if (!WindowText(child).empty()) {
            seen.text = WindowText(child);
        }
    }
    const std::pair<int, BoxButton> buttons[] = {{IDOK, BoxButton::Ok}, {IDYES, BoxButton::Yes}, {IDNO, BoxButton::No}};
    for (const auto& [id, button] : buttons) {
        const HWND item = ::GetDlgItem(box, id);
        if (item != nullptr && ::IsWindowVisible(item)) {
            seen.buttons.push_back(button);
        }
    }
    seen.overMainDialog = ModalOver(box, mainDialog);
    seen.overVerifyDialog = ModalOver(box, FindDialog(kVerifyTitle));
    return seen;
}

int ButtonId(BoxButton button) {
    switch (button) {
        case BoxButton::Yes:
            return IDYES;
        case BoxButton::No:
            return IDNO;
        case BoxButton::Ok:
            break;
    }
    return IDOK;
}

class Win32UserInteractionDriver : public UserInteractionDriver {
public:
    explicit Win32UserInteractionDriver(const std::u16string& caption)
        : boxCaption(caption), ui(caption), mainDialog(ui, files) {
        PrepareCommonControls();
        ui.SetOwner(mainDialog);
        ActivateOpened(mainDialog.Open(nullptr));
    }

    UserInteraction& Interaction() override { return ui; }

    void AnswerNextBox(BoxButton press, SeenBox& seen) override {
        WhenLoopRuns([this, press, &seen] {
            const HWND box = FindDialog(boxCaption);
            if (box == nullptr) {
                return false;
            }
            seen = ReadBox(box, mainDialog.Handle());
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(ButtonId(press), BN_CLICKED), 0);
            return true;
        });
    }

    void WhenVerifyOpens(std::function<void(VerifyDialogDriver& dialog, bool overMainDialog)> act) override {
        WhenLoopRuns([this, act = std::move(act)] {
            const HWND verify = FindDialog(kVerifyTitle);
            if (verify == nullptr) {
                return false;
            }
            const bool overMainDialog = ModalOver(verify, mainDialog.Handle());
            ActivateOpened(verify);
            Win32ModalVerifyDriver driver(verify);
            act(driver, overMainDialog);
            return true;
        });
    }

    bool MainDialogTakesInput() const override { return ::IsWindowEnabled(mainDialog.Handle()) != FALSE; }
    void Build(const std::u16string& design, const std::u16string& respondents, const std::u16string& output) override {
        for (const auto& [id, text] : {std::pair{kDesignPathId, &design}, std::pair{kRespondentPathId, &respondents},
                                       std::pair{kOutputPathId, &output}}) {
            TypeCharacters(::GetDlgItem(mainDialog.Handle(), id), *text);
        }
        Activate(mainDialog.Handle());
        ::SendMessageW(::GetDlgItem(mainDialog.Handle(), kBuildId), BM_CLICK, 0, 0);
        PumpMessages();
    }

private:
    std::u16string boxCaption;
    NoFiles files;
    Win32UserInteraction ui;
    CConverterDlg mainDialog;
};

}  // namespace

std::unique_ptr<MainDialogDriver> OpenMainDialog(UserInteraction& ui) {
    return std::make_unique<Win32MainDriver>(ui);
}

std::unique_ptr<VerifyDialogDriver> OpenVerifyDialog(UserInteraction& ui, const DesignParams& found) {
    return std::make_unique<Win32VerifyDriver>(ui, found);
}

std::unique_ptr<UserInteractionDriver> OpenUserInteraction(const std::u16string& caption) {
    return std::make_unique<Win32UserInteractionDriver>(caption);
}

}  // namespace tallyforge::testing
