#include "app/uniapp.h"
#include "cloud/cloudaccount.h"
#include "cloud/cloudbarservice.h"
#include "cloud/cloudtransferstate.h"
#include "cloud/sqlonlineclient.h"
#include "cloud/xcloudstore.h"

#include "core/date.h"
#include "core/fileerrorbox.h"
#include "core/languagefiles.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "core/unilibsettings.h"
#include "frame/cloudlivemessage.h"
#include "frame/newframe.h"
#include "frame/onlinestate.h"
#include "frame/productinfo.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/sys/filepath.h"
#include "platform/sys/process.h"
#include "store/stammdaten.h"
#include "ui/theme.h"
#include "ui/uniboxdlg.h"

#include "platform/win/uithread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CUniApp, CWinApp)

void (*CUniApp::s_silentUpdate)(const char*, CWnd*) = nullptr;
void (*CUniApp::s_afterFirstPaint)(CWnd*) = nullptr;

namespace {

struct ImageBinding {
    UINT command;
    int image;
};

const ImageBinding kLibraryImages[] = {
    {53262, 0}, {57664, 19}, {53294, 23}, {53296, 14}, {53290, 1}, {53292, 25}, {53288, 32}, {53301, 19},
    {53329, 3}, {53325, 4},  {53327, 5},  {53342, 1},  {53343, 0}, {53345, 2},  {53347, 3},  {53349, 4},
};

const ImageBinding kCaptionBarImages[] = {
    {53262, 25}, {57664, 2}, {53294, 13}, {53296, 51}, {53290, 14}, {53292, 41}, {53288, 9}, {53301, 2},
};

int StringAsInt(int id) {
    CString text;
    return text.LoadString(UINT(id)) ? std::atoi(text) : 0;
}

} // namespace

CUniApp::CUniApp() = default;

CUniApp::~CUniApp() {
    if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

BOOL CUniApp::InitInstance() {
    CWinApp::InitInstance();
    UniLibSettings& lib = GetUniLibSettings();
    SetRegistryKey(lib.m_companyKey);
    SetThemeSwitch(ThemeSwitch::Gradient, lib.m_gradient);
    if (!lib.m_languageFile.IsEmpty()) LoadLanguageSettings(lib.m_languageFile);
    platform::win::UseToolkitLanguage(GetLanguageCode(-1));
    const char* section = m_pszAppName ? m_pszAppName : "";
    if (GetProfileString(section, "Path", "").IsEmpty())
        WriteProfileString(section, "Path", CString(platform::CurrentDirectory().c_str()).Left(260));
    for (const ImageBinding& b : kLibraryImages) SetCommandImage(b.command, b.image);
    ProductInfo& info = GetProductInfo();
    info.version = StringAsInt(lib.m_versionTextId);
    info.programId = StringAsInt(lib.m_programIdTextId);
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    // The online data service's address; the client always opens it secure.
    SetSqlLoginAddress(MakeSqlLoginAddress(lib.m_edition));
    SetSqlSecure(1);
    return TRUE;
}

BOOL CUniApp::StartUp() {
    if (IsMetroLook() && GetCommandImage(53288) == 32)
        for (const ImageBinding& b : kCaptionBarImages) SetCommandImage(b.command, b.image);
    g_nQuandorMessage = ::RegisterWindowMessage("MSG_QUANDOR");
    StartExitListener();
    // The client stays logged out: nothing in the program switches the service on. The status
    // bar's "Online" pane follows its online flag all the same.
    InitSqlOnlineClient();
    SetOnlineStateQuery(&IsSqlOnlineClientOnline);
    // The cloud drive's process-wide parts; the drive itself stays off.
    InitCloudApiBaseAddress();
    CloudMissingFiles();
    SetCloudLiveMessageTaker(&TakeCloudLiveMessage);
    RegisterCloudBarService(true);
    UniLibSettings& lib = GetUniLibSettings();
    // The check runs in the background and only offers what it finds: no installer is ever run
    // here, so nothing of it can end the start.
    if (s_silentUpdate && lib.m_autoUpdateService && !lib.m_updaterProgram.IsEmpty() && SilentUpdateDue())
        s_silentUpdate(lib.m_updaterProgram, m_pMainWnd);
    return TRUE;
}

bool CUniApp::SilentUpdateDue() {
    UniLibSettings& lib = GetUniLibSettings();
    CStammdaten settings;
    CString flag = settings.GetGlobal("AutoUpdateService", "");
    if (!flag.IsEmpty()) lib.m_autoUpdateService = std::atoi(flag);
    if (!lib.m_autoUpdateService || lib.m_updaterProgram.IsEmpty()) return false;
    if (lib.m_edition >= 2) return true; // partner editions check at every start
    CDate today;
    today.SetToday();
    CDate next = settings.GetGlobalDate("updatecheck", CDate());
    if (next.IsSet() && today.IsLess(next)) return false;
    CDate then = today;
    then.AddDays(3);
    settings.SetGlobalDate("updatecheck", then);
    return true;
}

void CUniApp::StartExitListener() {
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    UINT message = g_nQuandorMessage;
    // The listener's thread only posts; the frame checks the id on the user-interface thread.
    m_exitSocket.Listen(
        [main, message](int programId) { ::PostMessage(main, message, WPARAM(programId), 0); });
}

void CUniApp::ReportFirstPaint() {
    // Only once the window has really painted: shown alone, its paint may still wait in the queue.
    if (m_bPaintReported || !m_pMainWnd || !m_pMainWnd->m_hWnd || !m_pMainWnd->IsWindowVisible() ||
        !platform::win::HasPainted(m_pMainWnd->m_hWnd))
        return;
    m_bPaintReported = true;
    // Diagnostics for the start-up benchmark and the desktop tests: a line when asked for.
    if (const char* report = std::getenv("ZULAUF_FIRST_PAINT_REPORT"); report && *report == '1') {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
    }
}

BOOL CUniApp::OnIdle(LONG lCount) {
    ReportFirstPaint();
    // Diagnostics for the journey benchmark: each time the program has done its work and
    // painted, a line with the time (the system's monotonic clock, milliseconds).
    static const bool idleReport = [] {
        const char* report = std::getenv("ZULAUF_IDLE_REPORT");
        return report && *report == '1';
    }();
    if (idleReport && lCount == 0 && m_bPaintReported) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("idle %lld\n",
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        std::fflush(stdout);
    }
    if (m_bPaintReported && !m_bAfterPaintCalled) {
        m_bAfterPaintCalled = true;
        if (s_afterFirstPaint) s_afterFirstPaint(m_pMainWnd);
    }
    auto* frame = dynamic_cast<CNewFrame*>(m_pMainWnd);
    if (frame && frame->m_hWnd && frame->m_pChildFrame && frame->m_pChildFrame->m_hWnd)
        frame->m_pChildFrame->OnIdle();
    // The program waits for the user's next command, unless it waits for a message box of the
    // command that runs: the file errors of that command have been told.
    const HWND modal = platform::win::InnermostModalWindow();
    if (lCount == 0 && !(modal && dynamic_cast<CUniBoxDlg*>(CWnd::FromHandlePermanent(modal))))
        EndFileErrorCommand();
    return CWinApp::OnIdle(lCount);
}

int CUniApp::ExitInstance() {
    m_exitSocket.Close();
    RegisterCloudBarService(false);
    // Transfers that may still run are asked to stop; nothing starts one in this program, so
    // the wait ends at once.
    InitCloudTransferState()->WaitIdle();
    SetCloudLiveMessageTaker(nullptr);
    SetOnlineStateQuery(nullptr);
    // Writes nothing while the account is not in use, which in this program it never is.
    GetCloudAccount().SaveFilesCache();
    if (m_gdiplusToken) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    if (g_bRestartFlag) Restart();
    int code = CWinApp::ExitInstance();
    return m_nUniExitCode >= 0 ? m_nUniExitCode : code;
}

std::vector<std::string> CUniApp::RestartCommand(std::string& workDir) {
    // The program runs on its data in the base folder; the new copy starts there too.
    workDir = std::string(LPCTSTR(GetBaseFolder()));
    std::string exe = platform::ExecutablePath();
    if (exe.empty()) return {};
    return {exe};
}

void CUniApp::Restart() {
    std::string workDir;
    std::vector<std::string> argv = RestartCommand(workDir);
    if (argv.empty()) return;
    if (platform::ProcessId id = platform::StartProcess(argv, workDir)) platform::ReleaseProcess(id);
}
