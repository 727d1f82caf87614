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
#include "app/uniapp.h"
#include "cloud/xcloudstore.h"
#include "cloud/xprogress.h"
#include "core/translationtable.h"
#include "frame/cloudbarlink.h"
#include "frame/xcloudbar.h"
#include "platform/sys/mounttable.h"
#include "platform/win/uithread.h"

#include <chrono>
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

void AfterFirstPaint(CWnd* main) {
    if (const char* picture = Asked("ZULAUF_TEST_PICTURE")) {
        platform::win::SaveWindowPicture(main->m_hWnd, picture);
        Say("picture\n");
    }
    if (const char* what = Asked("ZULAUF_TEST_CLOUD_BANNER")) ShowCloudBanner(main, what);
    if (const char* flag = Asked("ZULAUF_TEST_CLOUD_OPTIONS"); flag && *flag == '1') OpenCloudOptions(main);
}

const bool g_hooked = [] {
    CUniApp::s_afterFirstPaint = AfterFirstPaint;
    if (const char* table = Asked("ZULAUF_TEST_MOUNTINFO")) platform::SetMountTableFile(table);
    return true;
}();

} // namespace
