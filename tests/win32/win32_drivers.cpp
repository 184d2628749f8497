// The drivers of the shared behaviour tests over the Windows program: each dialog is opened modeless from
// the program's own template and code, and worked with real messages through the dialog manager; the user
// interaction's boxes and Verify dialog are read and worked from inside their modal loops.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <utility>

#include "base/encoding.h"
#include "base/messages.h"
#include "desktop/background_work.h"
#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "files/windows_path.h"
#include "gui_actions.h"
#include "win32/analysis_options_dlg.h"
#include "win32/check_window.h"
#include "win32/converter_app.h"
#include "win32/converter_dlg.h"
#include "win32/file_chooser.h"
#include "win32/new_design_dlg.h"
#include "win32/study_menu.h"
#include "win32/verify_params_dlg.h"
#include "win32/win32_user_interaction.h"

namespace tallyforge::testing {

namespace {

// Tab and ShiftTab share one virtual key; Press passes the shift separately.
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
        case Key::Left:
            return VK_LEFT;
        case Key::Right:
            return VK_RIGHT;
    }
    return 0;
}

// Declared here because CancelProgressOf needs it before its definition further down.
bool ModalOver(HWND window, HWND owner);

// Once owner's progress window is up and its bar has moved: notes what it shows and clicks its Cancel, from
// inside the loop that runs while the work does.
void CancelProgressOf(HWND owner, SeenProgress& seen, std::function<bool()> ready) {
    // The step waits for three things in this order: the window, a bar position above 0, and the
    // caller's ready. Because of the short circuit, ready is not called until the bar has moved.
    // Until all three hold, seen is left untouched, so a progress window that never came shows as
    // opened still being false.
    WhenLoopRuns([owner, &seen, ready = std::move(ready)] {
        const HWND progress = FindDialog(std::u16string(messages::kProgressTitle));
        if (progress == nullptr || ::SendMessageW(::GetDlgItem(progress, kProgressBarId), PBM_GETPOS, 0, 0) <= 0 ||
            !ready()) {
            return false;
        }
        seen.opened = true;
        seen.title = WindowText(progress);
        seen.barMoved = true;
        // Noted before the click, as Cancel may close the window and enable the owner again.
        seen.overMainDialog = ModalOver(progress, owner);
        // BM_CLICK may fail on a button whose dialog is not active, so the window is activated
        // first.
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
        // A BM_CLICK sent to a button in an inactive dialog may be ignored, hence the activation.
        // The pump afterwards lets messages that the click posted take effect before the test
        // looks at the result.
        ActivateDialog();
        ::SendMessageW(Item(id), BM_CLICK, 0, 0);
        PumpMessages();
    }
    void Type(int id, const std::u16string& text) override {
        Focus(id);
        // An empty selection at the end of the text puts the caret there, so typing appends: "ab"
        // followed by Type of "c" gives "abc". A test that wants to replace the text calls Clear
        // first.
        const LRESULT end = ::GetWindowTextLengthW(Item(id));
        ::SendMessageW(Item(id), EM_SETSEL, static_cast<WPARAM>(end), end);
        TypeCharacters(Item(id), text);
    }
    void Clear(int id) override {
        // Selects everything and presses Delete, so the control changes through a key press as it
        // would for a user, rather than by having its text set.
        Focus(id);
        ::SendMessageW(Item(id), EM_SETSEL, 0, -1);
        PressKey(Item(id), VK_DELETE);
    }
    void Press(int id, Key key) override {
        ActivateDialog();
        // The key goes to the control of the given id. With id 0 it goes to whichever control of
        // the dialog has the focus, and to the dialog window itself when none has.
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
        // The reply packs two values: the high word is DC_HASDEFID when there is a default button,
        // and the low word is then its id. Without the check of the high word, a reply of 0 would
        // look like a default button with id 0.
        const LRESULT defaultId = ::SendMessageW(Window(), DM_GETDEFID, 0, 0);
        return HIWORD(defaultId) == DC_HASDEFID && LOWORD(defaultId) == id;
    }
    // This style bit means read-only for edit controls; other classes use the same bit for other
    // things, so ask only about an edit control.
    bool IsReadOnly(int id) const override { return (StyleOf(Item(id)) & ES_READONLY) != 0; }
    int FocusedId() const override {
        // GetFocus reports the focus of the calling thread's windows, so the dialog must have been
        // opened on the thread that runs the test.
        const HWND focus = ::GetFocus();
        if (focus == nullptr || !::IsChild(Window(), focus)) {
            return 0;
        }
        const int id = ::GetDlgCtrlID(focus);
        // A control without an id of its own is reported as 0, the same as no focus in the dialog.
        // 0xFFFF is -1 cut to 16 bits.
        return id == kNoId || id == 0xFFFF ? 0 : id;
    }
    std::u16string Title() const override { return WindowText(Window()); }
    bool HasCloseBox() const override { return (StyleOf(Window()) & WS_SYSMENU) != 0; }
    // A dialog that is hidden counts as closed, as does one whose window is gone.
    bool IsOpen() const override { return Window() != nullptr && ::IsWindowVisible(Window()); }

protected:
    // The dialog's window.
    virtual HWND Window() const = 0;

    HWND Item(int id) const { return ::GetDlgItem(Window(), id); }
    void ActivateDialog() const { Activate(Window()); }
    // Activation comes before SetFocus because a dialog that becomes active puts the focus on a
    // control of its own choosing, which would undo a focus set earlier.
    void Focus(int id) const {
        ActivateDialog();
        ::SetFocus(Item(id));
        PumpMessages();
    }
};

// Every Browse and every Save dialog answered from the script, with the owner of each and the path each Save
// dialog started at noted; the browser notes the paths it is given and opens nothing.
class ScriptedFiles : public FileChooser<HWND> {
public:
    // The same answer is given to every call until a test sets another; left unset, it returns
    // nothing.
    std::optional<std::u16string> ChooseFile(HWND owner) override {
        owners.push_back(owner);
        return answer;
    }
    std::optional<std::u16string> ChooseSaveFile(HWND owner, const std::u16string& suggested,
                                                 StudyCommand /*command*/) override {
        saveOwners.push_back(owner);
        saveOwnersOwners.push_back(::GetWindow(owner, GW_OWNER));  // gone with the owner once it closes
        saveSuggestions.push_back(suggested);
        return saveAnswer;
    }
    void OpenInBrowser(const std::u16string& path) override { opened.push_back(path); }

    std::optional<std::u16string> answer;
    std::vector<HWND> owners;
    std::optional<std::u16string> saveAnswer;
    // This vector, saveOwnersOwners and saveSuggestions grow together, one entry per call of
    // ChooseSaveFile, so one index describes one call in all three.
    std::vector<HWND> saveOwners;
    std::vector<HWND> saveOwnersOwners;
    std::vector<std::u16string> saveSuggestions;
    std::vector<std::u16string> opened;
};

// Modal over owner: owned by it, and owner disabled meanwhile.
bool ModalOver(HWND window, HWND owner) {
    // The null check matters: GetWindow gives null for a window without an owner, which would
    // otherwise equal a null owner.
    return owner != nullptr && ::GetWindow(window, GW_OWNER) == owner && !::IsWindowEnabled(owner);
}

// A menu's entries by position: the text before the tab, and the shortcut after it; empty for a separator.
std::vector<std::pair<std::u16string, std::u16string>> MenuTexts(HMENU menu) {
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        // The length is 0 for a separator, which gives a pair of empty texts. The buffer holds 255
        // characters and the terminator, so a longer entry would be cut.
        const int length = ::GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
        const std::u16string whole = FromWide(std::wstring_view(text, static_cast<std::size_t>(length)));
        const std::size_t tab = whole.find(u'\t');
        // For "Open\tCtrl+O" the tab is at 4, giving "Open" and, from 5 on, "Ctrl+O". Without a
        // tab, find returns npos and substr(0, npos) keeps the whole text as the first part.
        entries.emplace_back(whole.substr(0, tab), tab == std::u16string::npos ? u"" : whole.substr(tab + 1));
    }
    return entries;
}

std::u16string WithoutCarriageReturns(std::u16string text) {
    std::erase(text, u'\r');
    return text;
}

// The check's window that the main dialog has opened modal, worked from inside its loop.
class Win32CheckWindowDriver : public CheckWindowDriver {
public:
    Win32CheckWindowDriver(HWND opened, HWND mainDialog) : window(opened), owner(mainDialog) {}

    std::vector<std::u16string> Columns() const override {
        std::vector<std::u16string> titles;
        // No column count is asked for: the loop runs until the list refuses an index. With two
        // columns, 0 and 1 succeed and 2 returns 0, which ends it.
        for (int column = 0;; ++column) {
            wchar_t buffer[128] = {};
            LVCOLUMNW request{};
            request.mask = LVCF_TEXT;
            request.pszText = buffer;
            request.cchTextMax = 128;
            if (::SendMessageW(List(), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                               reinterpret_cast<LPARAM>(&request)) == 0) {
                return titles;
            }
            titles.push_back(FromWide(buffer));
        }
    }
    std::vector<std::vector<std::u16string>> Rows() const override {
        std::vector<std::vector<std::u16string>> rows;
        const auto count = static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0));
        // Each row is read to the full number of columns, so all rows have the same length and an
        // empty cell appears as an empty string.
        const auto columns = static_cast<int>(Columns().size());
        for (int item = 0; item < count; ++item) {
            std::vector<std::u16string> cells;
            for (int column = 0; column < columns; ++column) {
                wchar_t buffer[1024] = {};
                LVITEMW request{};
                request.iSubItem = column;
                request.pszText = buffer;
                request.cchTextMax = 1024;
                // The row goes in wParam and the column in iSubItem. The message returns the
                // number of characters copied, which sets the length of the cell's text; at most
                // 1023 fit in the buffer.
                const auto length = ::SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                                                   reinterpret_cast<LPARAM>(&request));
                cells.push_back(FromWide(std::wstring_view(buffer, static_cast<std::size_t>(length))));
            }
            rows.push_back(std::move(cells));
        }
        return rows;
    }
    // The box shows it with Windows line ends.
    std::u16string Summary() const override {
        return WithoutCarriageReturns(WindowText(::GetDlgItem(window, CheckWindow::kSummaryId)));
    }
    bool OverMainDialog() const override { return ModalOver(window, owner); }
    // Resizes the window and checks that the list took up the whole change in both directions.
    // With wider at 50, a window 400 wide must become 450 and a list 360 wide must become 410. A
    // window held back by a size limit fails the check too.
    bool GrowsWithList(int wider, int taller) override {
        RECT frame{};
        RECT list{};
        ::GetWindowRect(window, &frame);
        ::GetWindowRect(List(), &list);
        ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + wider, frame.bottom - frame.top + taller,
                       SWP_NOMOVE | SWP_NOZORDER);
        // SWP_NOMOVE and SWP_NOZORDER make the call above ignore its position and its null window.
        // Pending messages are handled before measuring again, so any layout work that was posted
        // is included.
        PumpMessages();
        RECT frameAfter{};
        RECT listAfter{};
        ::GetWindowRect(window, &frameAfter);
        ::GetWindowRect(List(), &listAfter);
        return frameAfter.right - frameAfter.left == frame.right - frame.left + wider &&
               frameAfter.bottom - frameAfter.top == frame.bottom - frame.top + taller &&
               listAfter.right - listAfter.left == list.right - list.left + wider &&
               listAfter.bottom - listAfter.top == list.bottom - list.top + taller;
    }
    void ClickCopy() override { Click(CheckWindow::kCopyId); }
    void ClickSave() override { Click(CheckWindow::kSaveId); }
    void ClickClose() override { Click(CheckWindow::kCloseId); }
    // Windows' clipboard holds text with CR LF line ends.
    std::u16string ClipboardText() const override {
        // The qualified name is needed: inside the class, a plain ClipboardText would find this
        // method and call itself without end.
        return WithoutCarriageReturns(tallyforge::testing::ClipboardText());
    }

private:
    HWND List() const { return ::GetDlgItem(window, CheckWindow::kListId); }
    // Does not activate the window itself; CheckWindowWatch::Handle has done so before it hands
    // the driver to a test's act.
    void Click(int id) const {
        ::SendMessageW(::GetDlgItem(window, id), BM_CLICK, 0, 0);
        PumpMessages();
    }

    HWND window;
    HWND owner;
};

// Counts the check windows this thread creates while it lives, and hands each to the act a test has set for
// it; a window that no test waits for is closed, so that it cannot hold the test. (A hook has no data of its
// own.)
class CheckWindowWatch {
public:
    // Takes the handle by reference because the watch is a member of the main driver and is built
    // before that dialog has a window. The static pointer is set before the hook is installed, so
    // the callback finds it. There is one such pointer, so one watch may live at a time.
    explicit CheckWindowWatch(const HWND& mainDialog) : owner(mainDialog) {
        current = this;
        hook = ::SetWindowsHookExW(WH_CBT, Created, nullptr, ::GetCurrentThreadId());
    }
    ~CheckWindowWatch() {
        ::UnhookWindowsHookEx(hook);
        // Cleared after the hook is removed, so no callback can run for a watch that is gone.
        current = nullptr;
    }
    CheckWindowWatch(const CheckWindowWatch&) = delete;
    CheckWindowWatch& operator=(const CheckWindowWatch&) = delete;

    int Count() const { return count; }
    // Used for one window: Handle takes it out before running it, and the next check window needs
    // a new one.
    std::function<void(CheckWindowDriver&)> act;

private:
    // The hook is told of a window before its creation is finished, so nothing is done to the
    // window here. The callback counts it and queues Handle, which waits until the window can be
    // found.
    static LRESULT CALLBACK Created(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && current != nullptr) {
            const CREATESTRUCTW& created = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            // Child windows are passed over. A window's name may be null or an atom in place of a
            // pointer, and both must be ruled out before it is read as text.
            if ((created.style & WS_CHILD) == 0 && created.lpszName != nullptr && !IS_INTRESOURCE(created.lpszName) &&
                FromWide(created.lpszName) == messages::kCheckWindowTitle) {
                ++current->count;
                WhenLoopRuns([watch = current] { return watch->Handle(); });
            }
        }
        // The result is passed on as it comes, because a nonzero value from this hook for
        // HCBT_CREATEWND would stop the window from being created.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // Once the window is shown: the test's act, then Close if the window is still open.
    bool Handle() {
        const HWND opened = FindDialog(std::u16string(messages::kCheckWindowTitle));
        if (opened == nullptr) {
            return false;
        }
        ActivateOpened(opened);
        if (act) {
            // The act is moved out and the member cleared before the call, so the act can itself
            // set another for the next window without having it overwritten afterwards. The
            // explicit null is needed because a moved-from std::function is not certain to be
            // empty.
            const auto acting = std::move(act);
            act = nullptr;
            Win32CheckWindowDriver driver(opened, owner);
            acting(driver);
        }
        // False also for a handle whose window has been destroyed, so an act that closed the
        // window leaves nothing to do here.
        if (::IsWindowVisible(opened) != FALSE) {
            ::PostMessageW(opened, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return true;
    }

    static inline CheckWindowWatch* current = nullptr;
    // A reference, not a copy: the handle is filled in after the watch is built, and Handle reads
    // its value at the time a check window opens.
    const HWND& owner;
    HHOOK hook = nullptr;
    int count = 0;
};

// The New Design dialog: one of the driver's own, modeless, or the one the main dialog has opened modal, worked
// from inside its loop.
class Win32NewDesignDriver : public ControlsDriver<NewDesignDialogDriver> {
public:
    // Opens a dialog that the driver owns. The member owned is declared before dialog, so it is
    // already filled when the reference is bound to *owned.
    explicit Win32NewDesignDriver(const DesignRequest& initial)
        : owned(std::make_unique<NewDesignDlg>(initial)), dialog(*owned) {
        PrepareCommonControls();
        ActivateOpened(dialog.Open(nullptr));
    }
    // Here owned stays empty: the dialog belongs to the code that opened it, and the driver must
    // not be used after that dialog object is gone.
    explicit Win32NewDesignDriver(NewDesignDlg& opened) : dialog(opened) {}

    bool OkEnabled() const override { return ::IsWindowEnabled(Item(kOkId)) != FALSE; }
    DesignRequest Request() const override { return dialog.GetRequest(); }
    // No outcome yet and an outcome of false both read as not confirmed; IsOpen tells a dialog
    // that is still up from one that was cancelled.
    bool Confirmed() const override { return dialog.Outcome().value_or(false); }

protected:
    HWND Window() const override { return dialog.Handle(); }

private:
    std::unique_ptr<NewDesignDlg> owned;
    NewDesignDlg& dialog;
};

// The Analysis Options dialog that the main dialog has opened modal, worked from inside its loop.
class Win32AnalysisOptionsDriver : public ControlsDriver<DialogDriver> {
public:
    explicit Win32AnalysisOptionsDriver(AnalysisOptionsDlg& opened) : dialog(opened) {}

    bool Confirmed() const override { return dialog.Outcome().value_or(false); }

protected:
    HWND Window() const override { return dialog.Handle(); }

private:
    AnalysisOptionsDlg& dialog;
};

// The object behind a dialog that DialogWindow made; the dialog procedure keeps it where the dialog manager
// leaves room for one.
template <class Dialog>
Dialog* DialogObject(HWND window) {
    // The stored pointer must be a DialogWindow*, since the reinterpret_cast takes it on trust;
    // the dynamic_cast then finds the derived type. Null comes back if nothing is stored or the
    // dialog is of another class.
    return dynamic_cast<Dialog*>(reinterpret_cast<DialogWindow*>(::GetWindowLongPtrW(window, DWLP_USER)));
}

class Win32MainDriver : public ControlsDriver<MainDialogDriver> {
public:
    explicit Win32MainDriver(UserInteraction& ui) : window(ui, files) {
        PrepareCommonControls();
        // Kept apart from window.Handle() so that the ownership checks can still compare with it
        // after the dialog has closed.
        openedAs = window.Open(nullptr);
        ActivateOpened(openedAs);
    }

    void SetConversionJob(ConversionJob job) override { window.SetConversionJob(std::move(job)); }
    void SetDesignJob(DesignJob job) override { window.SetDesignJob(std::move(job)); }

    std::vector<std::u16string> ListEntries() const override {
        const HWND list = Item(kDelimiterListId);
        std::vector<std::u16string> entries;
        const auto count = static_cast<WPARAM>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
        for (WPARAM i = 0; i < count; ++i) {
            // CB_GETLBTEXT writes a terminator that CB_GETLBTEXTLEN does not count, hence the 1.
            // For an entry of 3 characters the buffer is 4 long, and the resize to the returned
            // length brings it back to 3.
            std::wstring text(static_cast<std::size_t>(::SendMessageW(list, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            text.resize(
                static_cast<std::size_t>(::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
            entries.push_back(FromWide(text));
        }
        return entries;
    }
    // With nothing selected this is CB_ERR, which is -1.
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
    // Posts the system command that a click on the close box produces, so the dialog goes through
    // its own close handling instead of being destroyed from outside.
    void CloseWithCloseBox() override {
        ::PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        PumpMessages();
    }
    void AnswerBrowse(std::optional<std::u16string> path) override { files.answer = std::move(path); }
    int BrowseCount() const override { return static_cast<int>(files.owners.size()); }
    bool Confirmed() const override { return window.Outcome().value_or(false); }
    // True as well when there has been no Browse, so a test should check BrowseCount along with
    // it.
    bool BrowseOwnedByDialog() const override {
        for (const HWND owner : files.owners) {
            if (owner == nullptr || owner != openedAs) {
                return false;
            }
        }
        return true;
    }
    // Once the dialog of that title (a Dialog of the front end's) is open over the main dialog: runs act on a
    // Driver over it while it is modal, and closes it, failing, should act leave it open.
    template <typename Dialog, typename Driver, typename Act>
    void WhenDialogOpens(std::u16string_view title, Act act) {
        // The title is kept as a view until the dialog opens, so its characters must outlive the
        // wait, as those of a constant do. The act is moved into the step, which owns it from then
        // on.
        WhenLoopRuns([this, title, act = std::move(act)] {
            const HWND opened = FindDialog(std::u16string(title));
            if (opened == nullptr) {
                return false;
            }
            auto* dialog = DialogObject<Dialog>(opened);
            // A window of the wrong kind is reported but not worked; control still reaches the
            // close below, so the modal loop ends and the test fails instead of hanging.
            if (dialog == nullptr) {
                ADD_FAILURE() << "the window that opened is not the " << ToUtf8(title) << " dialog";
            } else {
                // Taken before the act runs, because the act normally closes the dialog, and the
                // main dialog is then enabled again.
                const bool overMainDialog = ModalOver(opened, openedAs);
                ActivateOpened(opened);
                Driver driver(*dialog);
                act(driver, overMainDialog);
            }
            if (::IsWindowVisible(opened) != FALSE) {
                ADD_FAILURE() << "the " << ToUtf8(title) << " dialog was left open";
                ::PostMessageW(opened, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            return true;
        });
    }
    // With no delay, even a short job shows its progress window, so a test need not depend on how
    // long the work takes.
    void ShowProgressAtOnce() override { window.SetProgressDelay(std::chrono::milliseconds(0)); }
    void CancelProgressWhenShown(SeenProgress& seen, std::function<bool()> ready) override {
        CancelProgressOf(openedAs, seen, std::move(ready));
    }

    void ChooseCommand(StudyCommand command, CommandWay way) override {
        const StudyMenuItem item = MenuItem(command);
        // Gives every way of choosing the same starting point: the Build button has the focus and
        // receives the shortcut or the menu key.
        Focus(kBuildId);
        switch (way) {
            case CommandWay::Shortcut: {
                std::vector<UINT> held;
                // The flags of the accelerator say which keys are to be held: FCONTROL with
                // FSHIFT, for example, holds two while the key itself is pressed. The command must
                // have a shortcut for this way to be used.
                if ((item.shortcut->fVirt & FCONTROL) != 0) {
                    held.push_back(VK_CONTROL);
                }
                if ((item.shortcut->fVirt & FSHIFT) != 0) {
                    held.push_back(VK_SHIFT);
                }
                if ((item.shortcut->fVirt & FALT) != 0) {
                    held.push_back(VK_MENU);
                }
                PressKeyHolding(Item(kBuildId), item.shortcut->key, held);
                break;
            }
            case CommandWay::ContextMenuByMouse:
                // The step is queued before the click because an open menu runs its own loop, and
                // the click's call does not return until the menu has closed.
                WhenLoopRuns([this, id = item.id] { return ClickMenuEntry(id); });
                RightClickBackground();
                break;
            case CommandWay::ContextMenuByKey:
                // Queued before the key press for the same reason as with the mouse.
                WhenLoopRuns([this, id = item.id] { return PressMenuEntry(id); });
                PressKey(Item(kBuildId), VK_APPS);
                break;
        }
        PumpMessages();
    }
    std::vector<std::pair<std::u16string, std::u16string>> ContextMenuEntries() override {
        std::vector<std::pair<std::u16string, std::u16string>> entries;
        // The entries are collected while the menu is open, then EndMenu closes it without
        // choosing anything, which lets the right-click below return. That is why the local vector
        // may be captured by reference and is complete at the return.
        WhenLoopRuns([&entries] {
            const HWND popup = FindPopupMenu();
            if (popup == nullptr) {
                return false;
            }
            for (auto& entry : MenuTexts(reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)))) {
                // A separator has no text and is left out, so the result holds the entries that
                // can be chosen.
                if (!entry.first.empty()) {
                    entries.push_back(std::move(entry));
                }
            }
            ::EndMenu();
            return true;
        });
        RightClickBackground();
        return entries;
    }
    void AnswerSave(std::optional<std::u16string> path) override { files.saveAnswer = std::move(path); }
    std::vector<std::u16string> SaveSuggestions() const override { return files.saveSuggestions; }
    // Over the dialog, or over the check window that is modal over it.
    bool SaveOwnedByDialog() const override {
        // Both vectors are read at the same index, the owner and that owner's own owner at the
        // time of the call. A Save from the check window passes by the second, as its owner is the
        // main dialog.
        for (std::size_t i = 0; i < files.saveOwners.size(); ++i) {
            if (files.saveOwners[i] != openedAs && files.saveOwnersOwners[i] != openedAs) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::u16string> OpenedInBrowser() const override { return files.opened; }
    // One act is held at a time, so setting another before a check window has opened replaces the
    // first.
    void WhenCheckWindowOpens(std::function<void(CheckWindowDriver& window)> act) override {
        checkWindows.act = std::move(act);
    }
    int CheckWindowCount() const override { return checkWindows.Count(); }
    void WhenNewDesignOpens(std::function<void(NewDesignDialogDriver& dialog, bool overMainDialog)> act) override {
        WhenDialogOpens<NewDesignDlg, Win32NewDesignDriver>(messages::kNewDesignTitle, std::move(act));
    }
    // Its Browse buttons' file-open dialogs must be over it, not over the main dialog that it blocks.
    void WhenAnalysisOptionsOpen(std::function<void(DialogDriver& dialog, bool overMainDialog)> act) override {
        WhenDialogOpens<AnalysisOptionsDlg, Win32AnalysisOptionsDriver>(
            messages::kAnalysisOptionsTitle, [this, act = std::move(act)](DialogDriver& driver, bool overMainDialog) {
                // Found before the act runs, since the act may close the dialog and it could not
                // be found by its title afterwards.
                const HWND opened = FindDialog(std::u16string(messages::kAnalysisOptionsTitle));
                // The list of owners covers the driver's whole life, so the checks start at this
                // mark: with 2 noted before and 3 after, only index 2 is examined.
                const std::size_t browsedBefore = files.owners.size();
                act(driver, overMainDialog);
                for (std::size_t i = browsedBefore; i < files.owners.size(); ++i) {
                    EXPECT_EQ(files.owners[i], opened) << "a Browse of the Analysis Options dialog not over it";
                }
            });
    }
    void WhenAboutOpens(std::function<void(const std::u16string& text, bool overMainDialog)> seen) override {
        WhenLoopRuns([this, seen = std::move(seen)] {
            const HWND box = FindDialog(u"About Tallyforge");
            if (box == nullptr) {
                return false;
            }
            // The box may hold several labels; the longest text is taken as its message, and the
            // icon is left out.
            std::u16string text;
            for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
                if (ClassOf(child) == u"Static" && (StyleOf(child) & SS_TYPEMASK) != SS_ICON &&
                    WindowText(child).size() > text.size()) {
                    text = WindowText(child);
                }
            }
            // Reported before OK is posted, while the box is still modal.
            seen(text, ModalOver(box, openedAs));
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        });
    }

protected:
    HWND Window() const override { return window.Handle(); }

private:
    // An unknown command fails the test but still returns the first entry, so that callers have a
    // valid item to go on with. The menu must therefore have at least one entry.
    static StudyMenuItem MenuItem(StudyCommand command) {
        for (const StudyMenuItem& item : StudyMenuItems()) {
            if (item.command == command) {
                return item;
            }
        }
        ADD_FAILURE() << "no menu entry for the command";
        return StudyMenuItems().front();
    }

    // A right-click on the client area's margin, outside every control.
    void RightClickBackground() {
        ActivateDialog();
        // Mouse button messages carry client coordinates, so this point is measured from the
        // corner of the client area. The release is what makes Windows ask for a context menu.
        // Both messages are posted and handled by the pump, which stays in the menu's loop for as
        // long as the menu is open.
        const LPARAM where = MAKELPARAM(3, 3);
        ::PostMessageW(Window(), WM_RBUTTONDOWN, MK_RBUTTON, where);
        ::PostMessageW(Window(), WM_RBUTTONUP, 0, where);
        PumpMessages();
    }

    // Once the context menu is open: clicks the entry of that id.
    static bool ClickMenuEntry(UINT id) {
        const HWND popup = FindPopupMenu();
        if (popup == nullptr) {
            return false;
        }
        // The popup window is not the menu itself; MN_GETHMENU asks it for the menu handle that
        // the item functions need.
        const auto menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
        RECT entry{};
        for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
            if (::GetMenuItemID(menu, position) == id) {
                ::GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &entry);
            }
        }
        // While a menu is tracked, the mouse's messages carry the point on the screen.
        const POINT centre{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
        ::SetCursorPos(centre.x, centre.y);
        // The cursor has been moved to the same point, so its real position agrees with the one in
        // the messages. An entry from 100 to 300 across and 40 to 60 down is clicked at (200, 50).
        const LPARAM where = MAKELPARAM(centre.x, centre.y);
        ::PostMessageW(popup, WM_MOUSEMOVE, 0, where);
        ::PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, where);
        ::PostMessageW(popup, WM_LBUTTONUP, 0, where);
        return true;
    }

    // Once the context menu is open: moves to the entry of that id with the down arrow and presses Enter.
    static bool PressMenuEntry(UINT id) {
        const HWND popup = FindPopupMenu();
        if (popup == nullptr) {
            return false;
        }
        const auto menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
        // Counts the presses needed, the wanted entry included. For A, a separator and B, reaching
        // B takes 2: the first press selects A, since nothing is selected when the menu opens, and
        // the second passes over the separator.
        int steps = 0;
        for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
            if ((::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) == 0) {
                ++steps;  // the arrow passes over separators
            }
            // Tested after the count, so that the entry itself adds its step before the loop ends.
            if (::GetMenuItemID(menu, position) == id) {
                break;
            }
        }
        for (int step = 0; step < steps; ++step) {
            ::PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 1);
            ::PostMessageW(popup, WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001u));
        }
        ::PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessageW(popup, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
        return true;
    }

    ScriptedFiles files;
    CConverterDlg window;
    HWND openedAs = nullptr;
    // Declared last because it binds to openedAs, and so destroyed first: the hook is gone before
    // the dialog and its files are. For the same kind of reason files stands before window, which
    // is built on a reference to it.
    CheckWindowWatch checkWindows{openedAs};
};

// What both Verify dialog drivers do.
class Win32VerifyControls : public ControlsDriver<VerifyDialogDriver> {
public:
    void ClickSpin(bool up) override {
        // Clicks a quarter or three quarters of the way down, well inside one arrow. With a
        // control 20 high, up is clicked at 5 and down at 15.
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
        // Set before Open, so the dialog has its values when its window is created.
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

    // With no dialog object there is nothing to read, so asking is a mistake in the test: it
    // fails, and the empty value just satisfies the return type. Confirmed does the same.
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

// GetWindowRect gives screen coordinates, so they are mapped to the parent's client area for
// comparison with its client rectangle. The 2 treats the rectangle as two points, its top left and
// bottom right corners.
RECT RectIn(HWND parent, HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Touching edges count as inside: a right edge of 200 fits an outer right edge of 200, and 201
// does not.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The window within the work area of its screen.
bool OnScreen(HWND window) {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first. A window off every screen still
    // gets the nearest monitor, and then fails the comparison with its work area.
    monitor.cbSize = sizeof(monitor);
    RECT frame{};
    return ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) != 0 &&
           ::GetWindowRect(window, &frame) != 0 && Inside(frame, monitor.rcWork);
}

// A static control's text within its client area, laid out as the control draws it: broken at spaces, and
// inside a run too long for a line only with SS_EDITCONTROL.
bool TextFits(HWND label) {
    const LONG style = StyleOf(label);
    // DT_CALCRECT measures the text without drawing it. The other flags copy the label's style,
    // since a prefix character or a break inside a word changes the size needed.
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    format |= (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
    format |= (style & SS_EDITCONTROL) != 0 ? DT_EDITCONTROL : 0;
    RECT client{};
    ::GetClientRect(label, &client);
    const std::wstring text = ToWide(WindowText(label));
    const HDC dc = ::GetDC(label);
    // A fresh device context does not have the label's font, and measuring with another would give
    // the wrong size. The previous font is put back before the context is released.
    const HGDIOBJ font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    // Starts at the label's width and no height. DrawTextW makes it taller line by line, and
    // widens it only for a run that cannot be broken, so each of the two comparisons below catches
    // its own kind of overflow.
    RECT needed{0, 0, client.right, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, format);
    ::SelectObject(dc, font);
    ::ReleaseDC(label, dc);
    return needed.right <= client.right && needed.bottom <= client.bottom;
}

// Must run while the box is open, since the modal checks and the layout are read from live
// windows. contentFits starts true and is only ever lowered, by a visible child reaching outside
// the box or by a text too large for its label.
SeenBox ReadBox(HWND box, HWND mainDialog) {
    SeenBox seen;
    seen.opened = true;
    seen.caption = WindowText(box);
    seen.contentFits = true;
    RECT client{};
    ::GetClientRect(box, &client);
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child) && !Inside(RectIn(box, child), client)) {
            seen.contentFits = false;
        }
        if (ClassOf(child) != u"Static") {
            continue;
        }
        if ((StyleOf(child) & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            seen.warningIcon = icon != nullptr && icon == ::LoadIconW(nullptr, IDI_WARNING);
        } else if (!WindowText(child).empty()) {
            seen.text = WindowText(child);
            // The earlier value comes first, so a text that fits cannot hide a misfit already
            // found.
            seen.contentFits = seen.contentFits && TextFits(child);
        }
    }
    seen.onScreen = OnScreen(box);
    // Fixes the order of the result as Ok, Yes, No, wherever the buttons stand on the screen.
    const std::pair<int, BoxButton> buttons[] = {{IDOK, BoxButton::Ok}, {IDYES, BoxButton::Yes}, {IDNO, BoxButton::No}};
    for (const auto& [id, button] : buttons) {
        const HWND item = ::GetDlgItem(box, id);
        if (item != nullptr && ::IsWindowVisible(item)) {
            seen.buttons.push_back(button);
        }
    }
    seen.overMainDialog = ModalOver(box, mainDialog);
    // Without an open Verify dialog the lookup gives null, and ModalOver answers false for a null
    // owner.
    seen.overVerifyDialog = ModalOver(box, FindDialog(kVerifyTitle));
    return seen;
}

// Ok leaves the switch and shares the return at the end, which also gives callers a valid id for
// any other value.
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
        // The interaction is given the dialog object before its window exists; the window is
        // opened on the next line.
        ui.SetOwner(mainDialog);
        ActivateOpened(mainDialog.Open(nullptr));
    }

    UserInteraction& Interaction() override { return ui; }

    void AnswerNextBox(BoxButton press, SeenBox& seen) override {
        // Call this before whatever opens the box. The step reads the box first and posts the
        // button afterwards, because the press closes it. The caller's seen is written through a
        // reference and must live until then.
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

    // Unlike WhenDialogOpens in the main driver, nothing here closes the dialog afterwards: the
    // act has to end it, or the modal call that opened it goes on waiting.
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
        // Pairs each path box with a pointer to its text, so the strings are not copied. The
        // characters are typed without clearing the boxes, so this expects them to be empty.
        for (const auto& [id, text] : {std::pair{kDesignPathId, &design}, std::pair{kRespondentPathId, &respondents},
                                       std::pair{kOutputPathId, &output}}) {
            TypeCharacters(::GetDlgItem(mainDialog.Handle(), id), *text);
        }
        // The click below is sent, not posted, so a box opened while the dialog handles it runs
        // its modal loop inside this call. AnswerNextBox or WhenVerifyOpens must therefore be set
        // up before Build.
        Activate(mainDialog.Handle());
        ::SendMessageW(::GetDlgItem(mainDialog.Handle(), kBuildId), BM_CLICK, 0, 0);
        PumpMessages();
    }

private:
    std::u16string boxCaption;
    NoFiles files;
    // Declared after files and before mainDialog, which is built on references to both.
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

std::unique_ptr<NewDesignDialogDriver> OpenNewDesignDialog(const DesignRequest& initial) {
    return std::make_unique<Win32NewDesignDriver>(initial);
}

// The caption is used twice: as the title given to the interaction, and as the title by which
// AnswerNextBox finds its boxes.
std::unique_ptr<UserInteractionDriver> OpenUserInteraction(const std::u16string& caption) {
    return std::make_unique<Win32UserInteractionDriver>(caption);
}

}  // namespace tallyforge::testing
