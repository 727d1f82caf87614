// The desktop tests' build of the program: the program's own main and libraries, and the hooks
// below, set before the program starts. They reach what no user can reach while the cloud drive
// stays off, take the main window's picture, and hand the program a mount table of the test's
// own. Each is asked for by an environment variable of this build only (the program itself reads
// none of them):
// - ZULAUF_TEST_PICTURE=<file>: once the main window has painted, its picture goes to the file,
//   then a line "picture" is printed.
// - ZULAUF_TEST_CLOUD_BANNER=offline|available|progress: once painted, the cloud banner with its
//   probe (which finds no service), the banner after a probe that found one (a stand-in answers,
//   its connect does nothing), or the cloud progress dialog with a transfer that waits for
//   "Abbrechen". Each prints a line to say so.
// - ZULAUF_TEST_CLOUD_OPTIONS=1: once painted, the cloud option page; a line says what the store
//   took over (never the password).
// - ZULAUF_TEST_MOUNTINFO=<file>: the mount table the start reads instead of the system's.
// - ZULAUF_TEST_BOXES=1: every message box prints a line "box: <its text>" (UTF-8) and is
//   answered with OK at once.
// - ZULAUF_TEST_TEXTS=1: every text a window is given prints a line "text <control id>: <the
//   text>" (UTF-8), and a window enabled or disabled "enabled <control id>: 1" or "0".
// - ZULAUF_TEST_CUT=restore:<archive> or takeover:<old program folder>, with
//   ZULAUF_TEST_KILL=list or rename:<n>: once painted, the restore (its extraction and moves,
//   without the options page's dialogs) or the take-over (its copy and moves); the program ends
//   by SIGKILL just before the list of moves is written, or right after the n-th rename of the
//   moves. A line "not killed" follows when the job ended first.
#include "app/backupzip.h"
#include "app/uebernahmedlg.h"
#include "app/uniapp.h"
#include "cloud/xcloudstore.h"
#include "cloud/xprogress.h"
#include "core/translationtable.h"
#include "frame/cloudbarlink.h"
#include "frame/xcloudbar.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/mounttable.h"
#include "platform/win/uithread.h"
#include "ui/uniboxdlg.h"

#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The service as the banner would find it once it answers; connecting does nothing here.
class AnsweringService : public ICloudBarLink {
public:
    BOOL Connect() override { return FALSE; }
    bool IsOnline() override { return false; }
    bool Probe() override { return true; }
};

// A transfer that has reached its fourth of ten files and waits until it is cancelled.
int WaitingTransfer(void*, XProgress* dialog) {
    dialog->SetPos(10);
    dialog->SetBarPos(4);
    dialog->SetText("rechnung-2026-0815.pdf");
    while (!dialog->IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return FALSE;
}

void Say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

const char* Asked(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void ShowCloudBanner(CWnd* main, const char* what) {
    if (!std::strcmp(what, "offline") || !std::strcmp(what, "available")) {
        static AnsweringService answering;
        if (!std::strcmp(what, "available")) SetCloudBarLink(&answering);
        Say(ShowCloudBar() ? "cloud banner shown\n" : "cloud banner missing\n");
        return;
    }
    if (!std::strcmp(what, "progress")) {
        Say("cloud progress\n");
        XProgress progress(main);
        const int result = progress.Run(WaitingTransfer, nullptr, LoadedText(29258));
        std::printf("cloud progress: result=%d\n", result);
        std::fflush(stdout);
    }
}

void OpenCloudOptions(CWnd* main) {
    Say("cloud options\n");
    XCloudStore& store = GetCloudStore();
    const BOOL changed = store.EditSettings(main);
    std::printf("cloud options: changed=%d enabled=%d user=%s\n", changed, int(store.m_enabled),
                (const char*)store.m_user);
    std::fflush(stdout);
}

int g_killAtRename = 0, g_renames = 0;

bool RenameThenMaybeDie(const platform::FolderHandle& fromFolder, const std::string& from,
                        const platform::FolderHandle& toFolder, const std::string& to) {
    const bool ok = fromFolder.Rename(from, toFolder, to);
    if (++g_renames == g_killAtRename) ::raise(SIGKILL);
    return ok;
}

bool DieBeforeTheList(const platform::FolderHandle&, const std::string&, std::string_view) {
    ::raise(SIGKILL);
    return false;
}

void CutShort(const char* job, const char* kill) {
    static RestoreStage::FileOperations dying{};
    if (!std::strcmp(kill, "list"))
        dying.writeWhole = DieBeforeTheList;
    else if (!std::strncmp(kill, "rename:", 7))
        dying.rename = RenameThenMaybeDie, g_killAtRename = std::atoi(kill + 7);
    RestoreStage::SetFileOperations(&dying);
    CString error;
    if (!std::strncmp(job, "restore:", 8)) {
        RestoreBackupZip(job + 8, nullptr, &error);
    } else if (!std::strncmp(job, "takeover:", 9)) {
        TakeOverResult result;
        if (CopyPreviousVersion(job + 9, result, nullptr)) MoveStagedFiles(result.stage, error);
    }
    RestoreStage::SetFileOperations(nullptr);
    Say("not killed\n");
}

void AfterFirstPaint(CWnd* main) {
    if (const char* picture = Asked("ZULAUF_TEST_PICTURE")) {
        platform::win::SaveWindowPicture(main->m_hWnd, picture);
        Say("picture\n");
    }
    if (const char* what = Asked("ZULAUF_TEST_CLOUD_BANNER")) ShowCloudBanner(main, what);
    if (const char* flag = Asked("ZULAUF_TEST_CLOUD_OPTIONS"); flag && *flag == '1') OpenCloudOptions(main);
    if (const char* job = Asked("ZULAUF_TEST_CUT")) {
        const char* kill = Asked("ZULAUF_TEST_KILL");
        CutShort(job, kill ? kill : "");
    }
}

// Each box as one line of output, answered with OK once its loop runs.
void SayEachBox() {
    CUniBoxDlg::InitHook() = [](CUniBoxDlg* box) {
        std::string text = cp1252::ToUtf8(box->m_text.str());
        for (char& c : text)
            if (c == '\n') c = ' ';
        std::printf("box: %s\n", text.c_str());
        std::fflush(stdout);
        QTimer::singleShot(0, [box] { box->EndDialog(IDOK); });
    };
}

// The texts and the enabled states the program gives its windows, as lines of output.
void SayTexts(const platform::win::MessageEvent& e, void*) {
    if (e.message != WM_SETTEXT && e.message != WM_ENABLE) return;
    const int id = ::GetDlgCtrlID(e.hwnd);
    if (e.message == WM_ENABLE) {
        std::printf("enabled %d: %d\n", id, e.wParam ? 1 : 0);
    } else {
        std::string text = cp1252::ToUtf8(e.lParam ? reinterpret_cast<const char*>(e.lParam) : "");
        for (char& c : text)
            if (c == '\n') c = ' ';
        std::printf("text %d: %s\n", id, text.c_str());
    }
    std::fflush(stdout);
}

const bool g_hooked = [] {
    CUniApp::s_afterFirstPaint = AfterFirstPaint;
    if (const char* table = Asked("ZULAUF_TEST_MOUNTINFO")) platform::SetMountTableFile(table);
    if (const char* flag = Asked("ZULAUF_TEST_BOXES"); flag && *flag == '1') SayEachBox();
    if (const char* flag = Asked("ZULAUF_TEST_TEXTS"); flag && *flag == '1')
        platform::win::SetMessageRecorder(SayTexts, nullptr);
    return true;
}();

} // namespace
