// XCloudBar: the cloud banner, a strip at the bottom of the main window that tells the user the
// program works offline, probes the service in the background and offers to connect again once
// it answers. Invariants:
// 1. The banner is a bottom-aligned dialog bar from template 24716 with control-bar id 24716;
//    the frame makes it hidden. Only ShowCloudBar (a connect that ended offline, or the client
//    going offline) shows it, and only a connect from its button that leaves the client holding
//    a token hides it again.
// 2. States: hidden -> offline (red, offline text, button hidden, probe running) -> available
//    (green, question text, button shown, probe ended) -> hidden after a successful connect.
//    A connect that fails or ends offline leaves the banner up.
// 3. The probe runs on the banner's worker with a copy of the drive's client (ICloudBarLink::
//    Probe); it touches the banner only through the atomic available flag and a posted
//    WM_COMMAND 3, so every window change happens on the user-interface thread.
// 4. The first probe comes at once, later ones every 30 s; the worker looks at its cancel flag
//    every 500 ms. The banner never goes away under its worker: WM_DESTROY cancels it and waits
//    up to 5 s, the destructor waits for it however long it takes.
// 5. The banner paints its whole area in its current colour; the text block shares the colour.
#pragma once

#include "core/backgroundcall.h"
#include "platform/mfc/afxwin.h"

#include <atomic>

class CHtmlTextCtrl;

constexpr UINT kCloudBarTemplate = 24716;
constexpr UINT kCloudBarId = 24716;
constexpr int kCloudBarText = -16297;
constexpr int kCloudBarConnectButton = 2;    // the visible "Verbinden"
constexpr int kCloudBarAvailableCommand = 3; // posted by the probe when the service answered
constexpr int kCloudBarShowCommand = 4;      // posted when a worker thread asks to show the banner
constexpr COLORREF kCloudBarOffline = 0x4646C8;
constexpr COLORREF kCloudBarAvailable = 0x3CAF78;
constexpr COLORREF kCloudBarTextColor = 0xFFFFFF;
constexpr UINT kCloudBarOfflineText = 29260;
constexpr UINT kCloudBarAvailableText = 29261;

class XCloudBar : public CDialogBar {
    DECLARE_DYNAMIC(XCloudBar)
public:
    XCloudBar();
    ~XCloudBar() override;

    // Creates the banner at the bottom of `frame`; the caller decides whether it is shown.
    BOOL Create(CWnd* frame);
    using CDialogBar::Create;

    // Makes the banner visible in its offline state with the probe running, and lays the frame
    // out again. From another thread the request is posted to the banner.
    void ShowOffline();
    // Clears available and starts the probe unless it runs.
    void StartReconnectThread();
    // Colour, text and button after the available flag.
    void UpdateState();
    // The probe (invariants 3 and 4); `bar` is the banner.
    static int ReconnectThreadProc(void* bar, const std::atomic<bool>* cancel);

    bool IsAvailable() const { return m_available; }
    bool IsProbing() const { return m_worker.busy; }
    COLORREF BackColor() const { return m_backColor; }
    CHtmlTextCtrl* TextCtrl() const { return m_text; }

    // Time between two probes; tests shorten it.
    DWORD m_probeIntervalMs = 30000;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void HandleInitDialog();
    void OnConnectionAvailable();
    void OnConnectNow();
    void OnDestroy();

private:
    void PlaceControls(int cx, int cy);
    void RelayoutFrame();

    CHtmlTextCtrl* m_text = nullptr; // owned; made by HandleInitDialog
    COLORREF m_backColor = kCloudBarOffline;
    std::atomic<bool> m_available{false};
    std::atomic<HWND> m_postTarget{nullptr}; // where the probe posts; null once the window goes
    CBackgroundCall m_worker;                // last: joined before the banner's data goes
};

// The main window's banner when its window exists, else null.
XCloudBar* GetCloudBar();
// Shows the main window's banner offline (XCloudBar::ShowOffline); false when it has no window.
bool ShowCloudBar();
