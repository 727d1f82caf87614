/*
 * Shows the cloud banner or the transfer dialog for a test run, chosen by an environment variable,
 * and reports on stdout. Two fakes replace the real service: a link that answers the probe, and a
 * transfer that runs until it is cancelled.
 */
#include "app/cloudbarpreview.h"

#include "cloud/xprogress.h"
#include "core/translationtable.h"
#include "frame/cloudbarlink.h"
#include "frame/xcloudbar.h"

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

// Flushed at once, because redirected output is buffered and a waiting reader would see nothing.
void Say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

void ShowCloudBarPreviewForTest(CWnd* main, bool painted) {
    static bool done = false;
    if (done || !painted) return;
    // Set before the variable is read, so the first painted call uses up the turn; calls before
    // painting do not.
    done = true;
    const char* what = std::getenv("ZULAUF_TEST_CLOUD_BANNER");
    if (!what || !*what) return;
    if (!std::strcmp(what, "offline") || !std::strcmp(what, "available")) {
        // Static, so that the pointer handed over stays valid after this function returns.
        static AnsweringService answering;
        if (!std::strcmp(what, "available")) SetCloudBarLink(&answering);
        Say(ShowCloudBar() ? "cloud banner shown\n" : "cloud banner missing\n");
        return;
    }
    if (!std::strcmp(what, "progress")) {
        // Said before Run, because the transfer ends only on cancel.
        Say("cloud progress\n");
        XProgress progress(main);
        const int result = progress.Run(WaitingTransfer, nullptr, LoadedText(29258));
        std::printf("cloud progress: result=%d\n", result);
        std::fflush(stdout);
    }
}
