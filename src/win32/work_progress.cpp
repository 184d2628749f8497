#include "win32/work_progress.h"

#include <commctrl.h>

#include <optional>
#include <utility>

#include "base/messages.h"

namespace tallyforge {

namespace {

// How often the loop reads the work's progress and checks whether it is time for the window to come up.
constexpr DWORD kRefreshMilliseconds = 25;

// Sent by the work's thread to the carrier with a call to run on the window's thread.
constexpr UINT kRunCall = WM_APP + 1;

LRESULT CALLBACK CarrierProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCall) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of the window's thread: a call sent to it runs on that thread in whatever message loop
// runs there, and the sender waits for it.
class Carrier {
public:
    Carrier() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = CarrierProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        ::RegisterClassExW(&windowClass);  // fails harmlessly once registered
        window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    }
    ~Carrier() { ::DestroyWindow(window); }
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;

    void Run(const std::function<void()>& call) const {
        ::SendMessageW(window, kRunCall, 0, reinterpret_cast<LPARAM>(&call));
    }

private:
    static constexpr const wchar_t* kClassName = L"TallyforgeWorkCarrier";
    HWND window = nullptr;
};

class Event {
public:
    Event() : handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() { ::CloseHandle(handle); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE Handle() const { return handle; }

private:
    HANDLE handle;
};

// The user's input to a window under a modal one goes nowhere.
bool IsInputFor(HWND window, const MSG& message) {
    const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                       (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
                       (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCXBUTTONDBLCLK);
    return input && message.hwnd != nullptr && ::GetAncestor(message.hwnd, GA_ROOT) == window;
}

}  // namespace

CWorkProgressDlg::CWorkProgressDlg(std::function<void()> cancel)
    : DialogWindow(ProgressWindowResource()), onCancel(std::move(cancel)) {}

void CWorkProgressDlg::OnInitDialog() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    // The bar takes the place the template keeps for it.
    const HWND place = Item(kProgressBarId);
    RECT area{};
    ::GetWindowRect(place, &area);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
    ::DestroyWindow(place);
    const HWND bar = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, area.left, area.top,
                                       area.right - area.left, area.bottom - area.top, Handle(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBarId)),
                                       ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    ShowProgress({});
    ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kCancelId)), TRUE);
}

void CWorkProgressDlg::OnCommand(int id, int code) {
    if (id != kCancelId || code != BN_CLICKED || cancelled) {  // also Escape
        return;
    }
    cancelled = true;
    ::EnableWindow(Item(kCancelId), FALSE);
    SetItemText(kProgressStageId, std::u16string(messages::kProgressStopping));
    onCancel();
}

void CWorkProgressDlg::ShowProgress(const BackgroundWork::Progress& progress) {
    if (Handle() == nullptr) {
        return;
    }
    // Only what changed, so that the window does not flicker.
    if (!cancelled && (shownPermille < 0 || progress.stage != shownStage)) {
        SetItemText(kProgressStageId, std::u16string(ProgressStageText(progress.stage)));
    }
    shownStage = progress.stage;
    if (progress.Permille() != shownPermille) {
        shownPermille = progress.Permille();
        ::SendMessageW(Item(kProgressBarId), PBM_SETPOS, static_cast<WPARAM>(shownPermille), 0);
    }
}

void RunWorkInBackground(HWND owner, UserInteraction& ui, const std::function<void(UserInteraction&)>& work,
                         std::chrono::milliseconds delay) {
    const HWND focus = ::GetFocus();
    const Carrier carrier;
    const Event ended;
    bool asking = false;
    ULONGLONG since = ::GetTickCount64();
    BackgroundWork* running = nullptr;
    std::optional<CWorkProgressDlg> window(std::in_place, [&running] { running->Cancel(); });
    const auto shown = [&] { return window->Handle() != nullptr && ::IsWindowVisible(window->Handle()) != FALSE; };
    // Modal from the start: no input reaches the owner while the work runs.
    ::EnableWindow(owner, FALSE);
    BackgroundWork background(ui, [&](const std::function<void()>& call) {
        carrier.Run([&] {
            // A box or the Verify dialog is modal over the owner, with no progress window in between; it disables
            // the owner and gives it back enabled and active.
            asking = true;
            if (shown()) {
                ::ShowWindow(window->Handle(), SW_HIDE);
            }
            ::EnableWindow(owner, TRUE);
            call();
            ::EnableWindow(owner, FALSE);
            asking = false;
            since = ::GetTickCount64();
        });
    });
    running = &background;
    background.Start(work, [&ended] { ::SetEvent(ended.Handle()); });

    std::optional<WPARAM> quit;
    for (;;) {
        const HANDLE wake = ended.Handle();
        if (::MsgWaitForMultipleObjectsEx(1, &wake, kRefreshMilliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
            WAIT_OBJECT_0) {
            break;
        }
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = message.wParam;  // for the loop outside, once the work has ended
            } else if (IsInputFor(owner, message)) {
                continue;
            } else if (window->Handle() == nullptr || !::IsDialogMessageW(window->Handle(), &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        if (!asking && !shown() && ::GetTickCount64() - since >= static_cast<ULONGLONG>(delay.count())) {
            if (window->Handle() == nullptr) {
                window->Open(owner);
            } else {
                ::ShowWindow(window->Handle(), SW_SHOW);
            }
        }
        window->ShowProgress(background.LatestProgress());
    }
    // The owner enabled before the progress window goes, so that it is the window activated.
    ::EnableWindow(owner, TRUE);
    window.reset();
    if (focus != nullptr && ::IsWindow(focus) != FALSE) {
        ::SetFocus(focus);
    }
    if (quit) {
        ::PostQuitMessage(static_cast<int>(*quit));
    }
    background.Finish();
}

}  // namespace tallyforge
