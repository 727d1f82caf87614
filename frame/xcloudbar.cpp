/*
 * Runs a banner that moves between an offline and an available state, with a worker thread probing
 * the service in between. ShowOffline clears the available flag, starts the probe and repaints; a
 * probe that succeeds sets the flag and posts a command, which comes back through OnCommand to
 * UpdateState on the window's thread. The connect button then hides the banner if the link reports
 * itself online. Flag and post target are atomic because both threads use them.
 */
#include "frame/xcloudbar.h"

#include "core/translationtable.h"
#include "frame/cloudbarlink.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cframewnd.h"
#include "platform/win/uithread.h"
#include "ui/htmltextctrl.h"
#include "ui/newbuttonctrl2.h"

#include <chrono>
#include <thread>

IMPLEMENT_DYNAMIC(XCloudBar, CDialogBar)

namespace {
constexpr int kProbeSleepMs = 500;
constexpr int kMargin = 6;
// The banner's window while it exists, for requests from other threads.
std::atomic<HWND> g_bannerWindow{nullptr};
} // namespace

XCloudBar::XCloudBar() = default;

XCloudBar::~XCloudBar() {
    // The thread works through a raw pointer to this object, so it must have ended before the
    // members it reads are taken down.
    m_worker.CancelAndWait();
    m_postTarget = nullptr;
    delete m_text;
}

BOOL XCloudBar::Create(CWnd* frame) {
    return CDialogBar::Create(frame, kCloudBarTemplate, CBRS_ALIGN_BOTTOM, kCloudBarId);
}

void XCloudBar::HandleInitDialog() {
    m_text = new CHtmlTextCtrl;
    m_text->m_backColor = m_backColor;
    m_text->m_textColor = kCloudBarTextColor;
    m_text->m_vCenter = 1;
    if (!m_text->Attach(UINT(kCloudBarText), this)) {
        delete m_text;
        m_text = nullptr;
    }
    auto* button = new CNewButtonCtrl2;
    button->m_autoDelete = 1;
    button->m_fillColor = button->m_frameColor = button->m_hoverColor = kCloudBarAvailable;
    button->m_textColor = button->m_hoverTextColor = kCloudBarTextColor;
    // A button that was not subclassed has no window whose end could free it, so it is deleted
    // here.
    if (!button->SubclassDlgItem(kCloudBarConnectButton, this)) delete button;
    m_postTarget = m_hWnd;
    g_bannerWindow = m_hWnd;
    UpdateState();
}

// Lays out from the right: at 800 by 30 with a button of 100 by 24, the button goes to 694, 3 and
// the text gets 6 to 688. A size message can come before the controls exist, hence the checks.
void XCloudBar::PlaceControls(int cx, int cy) {
    CWnd* button = GetDlgItem(kCloudBarConnectButton);
    int right = cx - kMargin;
    if (button) {
        CRect r;
        button->GetWindowRect(&r);
        const int height = std::min<int>(r.Height(), cy);
        button->SetWindowPos(nullptr, right - r.Width(), (cy - height) / 2, r.Width(), height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
        right -= r.Width() + kMargin;
    }
    if (m_text && m_text->m_hWnd)
        m_text->SetWindowPos(nullptr, kMargin, 0, std::max(0, right - kMargin), cy,
                             SWP_NOZORDER | SWP_NOACTIVATE);
}

void XCloudBar::ShowOffline() {
    if (!m_hWnd) return;
    if (!platform::win::IsUserInterfaceThread()) {
        if (HWND target = m_postTarget) ::PostMessage(target, WM_COMMAND, kCloudBarShowCommand, 0);
        return;
    }
    ShowWindow(SW_SHOW);
    // This has to come before UpdateState, which picks colour, text and button by the flag cleared
    // here.
    StartReconnectThread();
    UpdateState();
    RelayoutFrame();
}

void XCloudBar::RelayoutFrame() {
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) {
        frame->RecalcLayout();
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

void XCloudBar::StartReconnectThread() {
    m_available = false;
    if (m_worker.busy) return;
    // The preparation is done on the calling thread and before the start, since the worker probes
    // at once.
    if (ICloudBarLink* link = GetCloudBarLink()) link->PrepareProbe();
    m_worker.Start(ReconnectThreadProc, this); // a thread that cannot start leaves the worker idle
}

void XCloudBar::UpdateState() {
    // The flag is read once, so colour, text and button agree even if the worker sets it in the
    // meantime.
    const bool available = m_available;
    const COLORREF back = available ? kCloudBarAvailable : kCloudBarOffline;
    const bool changed = back != m_backColor;
    m_backColor = back;
    if (m_text) m_text->m_backColor = back;
    if (changed && m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (m_text && m_text->m_hWnd) {
        m_text->SetWindowText("<h1>" + LoadedText(available ? kCloudBarAvailableText : kCloudBarOfflineText));
        m_text->Invalidate(TRUE);
    }
    if (CWnd* button = GetDlgItem(kCloudBarConnectButton)) button->ShowWindow(available ? SW_SHOW : SW_HIDE);
}

void XCloudBar::OnConnectionAvailable() {
    UpdateState();
}

void XCloudBar::OnConnectNow() {
    ICloudBarLink* link = GetCloudBarLink();
    // Leaving here or at the next check keeps the banner as it is, so the user can try again or
    // the probe can go on.
    if (!link || !link->Connect()) return;
    // A connect that ended offline has shown the banner again with its probe running; only a
    // client that holds a token lets it go.
    if (!link->IsOnline()) return;
    m_worker.CancelAndWait();
    ShowWindow(SW_HIDE);
    RelayoutFrame();
}

// Returns TRUE once the service answered, FALSE when cancelled. After a failed probe the next is
// due a full interval later, counted from the end of the failed one; at 30000 ms that is about 60
// sleeps of 500 ms, with the cancel flag checked between them. The steady clock keeps the interval
// right when the system time is changed.
int XCloudBar::ReconnectThreadProc(void* bar, const std::atomic<bool>* cancel) {
    auto* self = static_cast<XCloudBar*>(bar);
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    for (;;) {
        if (*cancel || self->m_available) return self->m_available ? TRUE : FALSE;
        if (Clock::now() >= next) {
            ICloudBarLink* link = GetCloudBarLink();
            if (link && link->Probe()) {
                // The flag is set before the post, so UpdateState finds it true when the command
                // arrives. The target is copied first because the window's thread may clear it
                // between test and use.
                self->m_available = true;
                if (HWND target = self->m_postTarget)
                    ::PostMessage(target, WM_COMMAND, kCloudBarAvailableCommand, 0);
                return TRUE;
            }
            next = Clock::now() + std::chrono::milliseconds(self->m_probeIntervalMs);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kProbeSleepMs));
    }
}

BOOL XCloudBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kCloudBarConnectButton:
        OnConnectNow();
        return TRUE;
    case kCloudBarAvailableCommand:
        OnConnectionAvailable();
        return TRUE;
    case kCloudBarShowCommand:
        ShowOffline();
        return TRUE;
    default:
        return CDialogBar::OnCommand(wParam, lParam);
    }
}

void XCloudBar::OnDestroy() {
    // The target is cleared before the wait, so that a probe succeeding now finds nowhere to post.
    // The exchange clears the global handle only if it still names this window; it needs the local
    // copy because a mismatch overwrites the expected value.
    m_postTarget = nullptr;
    HWND own = m_hWnd;
    g_bannerWindow.compare_exchange_strong(own, nullptr);
    m_worker.CancelAndWait(5000);
}

LRESULT XCloudBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        HandleInitDialog();
        return result;
    }
    case WM_ERASEBKGND: {
        CRect client;
        GetClientRect(&client);
        CDC::FromHandle(HDC(wParam))->FillSolidRect(&client, m_backColor);
        return TRUE;
    }
    case WM_SIZE: {
        LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        PlaceControls(LOWORD(lParam), HIWORD(lParam));
        Invalidate(TRUE);
        UpdateWindow();
        return result;
    }
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}

XCloudBar* GetCloudBar() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !frame->m_hWnd) return nullptr;
    auto* bar = dynamic_cast<XCloudBar*>(frame->GetControlBar(kCloudBarId));
    return bar && bar->m_hWnd ? bar : nullptr;
}

// From another thread true means only that the request was posted, not that the banner is already
// visible.
bool ShowCloudBar() {
    if (!platform::win::IsUserInterfaceThread()) {
        HWND banner = g_bannerWindow;
        return banner && ::PostMessage(banner, WM_COMMAND, kCloudBarShowCommand, 0);
    }
    XCloudBar* bar = GetCloudBar();
    if (!bar) return false;
    bar->ShowOffline();
    return true;
}
