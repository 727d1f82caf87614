/*
 * Keeps the one application object reachable for the whole program and drives its life. AfxWinMain
 * finds it through g_app, which the constructor sets, so the object must exist before the start.
 * Run lends the platform message loop an idle callback that leads back to OnIdle, and the profile
 * methods forward to the shared application profile.
 */
#include "platform/mfc/cwinapp.h"

#include "platform/mfc/winappprofile.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(0xE141, OnAppExit)
END_MESSAGE_MAP()

void CWinApp::OnAppExit() {
    // Sent as WM_CLOSE, so the main window's own close handling still decides whether the program
    // ends.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

namespace {

CWinApp* g_app = nullptr;

// The result tells the loop whether OnIdle wants another round; without an application object
// there is none.
bool IdleThroughApp(long count, void*) {
    return g_app && g_app->OnIdle(LONG(count));
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    g_app = this;
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // This pointer refers to the buffer of m_strAppName, so it must be set again whenever that
        // string changes.
        m_pszAppName = m_strAppName;
        AfxGetAppProfile().SetAppName(lpszAppName);
    }
}

CWinApp::~CWinApp() {
    // An object that a later one has replaced must not remove its successor's registration.
    if (g_app == this) {
        platform::win::SetIdleHandler(nullptr, nullptr);
        g_app = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    platform::win::SetIdleHandler(IdleThroughApp, nullptr);
    platform::win::RunMessageLoop();
    // Removed before ExitInstance, so that no idle work runs while the program shuts down.
    platform::win::SetIdleHandler(nullptr, nullptr);
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        // The handle test covers the time after the main window is destroyed while its object
        // still exists. A hidden window skips the update, but round 1 still follows.
        if (m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->IsWindowVisible()) {
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    if (lCount == 1) {
        // From here on, pointers that FromHandle returned for windows without a permanent object
        // are invalid.
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return FALSE;
}

int CWinApp::ExitInstance() {
    return m_nExitCode;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    // A message posted to the thread has no window and so no tree to walk.
    if (!pMsg->hwnd) return FALSE;
    HWND top = GetAncestor(pMsg->hwnd, GA_ROOT);
    if (CWnd::WalkPreTranslateTree(top, pMsg)) return TRUE;
    // The main window also sees what its owned windows get.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->m_hWnd != top)
        return m_pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    AfxGetAppProfile().SetRegistryKey(lpszRegistryKey);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    return AfxGetAppProfile().GetProfileInt(lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    return AfxGetAppProfile().WriteProfileInt(lpszSection, lpszEntry, nValue);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    return AfxGetAppProfile().GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    return AfxGetAppProfile().WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

CWinApp* AfxGetApp() {
    return g_app;
}

// Asks the virtual GetMainWnd, so a derived application may name another window than m_pMainWnd.
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return g_app ? g_app->m_hInstance : nullptr;
}

LPCTSTR AfxGetAppName() {
    return g_app ? g_app->m_pszAppName : nullptr;
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    // -1 reports that no application object was constructed.
    if (!app) return -1;
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
