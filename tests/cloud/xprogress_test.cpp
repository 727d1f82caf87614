// The cloud transfer's progress dialog run modally over a main window: what the worker reports
// reaches the dialog, a click on "Abbrechen" asks the worker to stop and the dialog waits for
// it, Enter does not close it, and it ends with the worker's result.
#include "cloud/xprogress.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/window.h"
#include "ui/theme.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Serves the event loop until `done` holds or about five seconds have passed.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) QTest::qWait(10);
    return done();
}

XProgress* OpenProgress() {
    for (HWND h : platform::win::TopLevelWindows())
        if (auto* dlg = dynamic_cast<XProgress*>(CWnd::FromHandlePermanent(h)); dlg && dlg->IsWindowVisible())
            return dlg;
    return nullptr;
}

CString Text(CWnd* dlg, int id) {
    CString text;
    dlg->GetDlgItemText(id, text);
    return text;
}

// What the test's workers do, step by step, with gates the test opens.
struct Script {
    std::atomic<bool> reported{false}, release{false}, sawCancel{false};
    int result = 0;
    bool waitForCancel = false;
};

int ScriptedWorker(void* parameter, XProgress* dialog) {
    auto* s = static_cast<Script*>(parameter);
    dialog->SetPos(4);
    dialog->SetBarPos(3);
    dialog->SetText("rechnung-0815.pdf");
    s->reported = true;
    while (!s->release) {
        if (dialog->IsCancelled()) s->sawCancel = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return s->sawCancel ? 0 : s->result;
}

class ProgressTest : public ::testing::Test {
protected:
    CWnd mainWnd;
    void SetUp() override {
        if (!AfxGetApp()) new CWinApp("test_cloud");
        InitThemeColors();
        ASSERT_TRUE(mainWnd.CreateEx(0, AfxRegisterWndClass(0), "Hauptfenster",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 800, 600, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = &mainWnd;
    }
    void TearDown() override {
        AfxGetApp()->m_pMainWnd = nullptr;
        mainWnd.DestroyWindow();
    }
};

} // namespace

TEST_F(ProgressTest, WorkerReportsReachTheDialogAndItEndsWithTheWorkersResult) {
    Script script;
    script.result = 7;
    XProgress progress(&mainWnd);
    progress.SetText("Vorbereitung"); // before the dialog opens: shown when it opens
    progress.SetPos(9);               // before the dialog opens: nothing
    CString statusAtOpen, heading, status;
    int range = -1, position = -1;
    bool cancelShown = false, stillOpenAfterEnter = false;
    QTimer::singleShot(0, [&] {
        XProgress* dlg = OpenProgress();
        ASSERT_NE(dlg, nullptr);
        statusAtOpen = Text(dlg, kProgressStatus);
        heading = Text(dlg, kProgressHeading);
        cancelShown = dlg->GetDlgItem(IDCANCEL)->IsWindowVisible();
        ASSERT_TRUE(
            WaitUntil([&] { return script.reported && Text(dlg, kProgressStatus) == "rechnung-0815.pdf"; }));
        status = Text(dlg, kProgressStatus);
        range = int(dlg->SendDlgItemMessage(kProgressBar, PBM_GETRANGE, FALSE, 0));
        position = int(dlg->SendDlgItemMessage(kProgressBar, PBM_GETPOS, 0, 0));
        QTest::keyClick(platform::win::ClientWidgetOf(dlg->m_hWnd), Qt::Key_Return);
        QTest::qWait(50);
        stillOpenAfterEnter = OpenProgress() == dlg;
        script.release = true;
    });
    EXPECT_EQ(progress.Run(ScriptedWorker, &script, "Daten werden transferiert"), 7);
    EXPECT_EQ(statusAtOpen, "Vorbereitung");
    EXPECT_EQ(heading, "<h1>Daten werden transferiert");
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(status, "rechnung-0815.pdf");
    EXPECT_EQ(range, 4);
    EXPECT_EQ(position, 3);
    EXPECT_TRUE(stillOpenAfterEnter);
    EXPECT_FALSE(progress.IsBusy());
    EXPECT_TRUE(progress.Status().IsEmpty()); // the next run starts without this run's status
}

TEST_F(ProgressTest, CancelWhileTheWorkerRunsWaitsForItsResult) {
    Script script;
    script.result = 1;
    XProgress progress(&mainWnd);
    bool openAfterCancel = false, cancelEnabled = true;
    QTimer::singleShot(0, [&] {
        XProgress* dlg = OpenProgress();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return bool(script.reported); }));
        QWidget* button = platform::win::ClientWidgetOf(::GetDlgItem(dlg->m_hWnd, IDCANCEL));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        ASSERT_TRUE(WaitUntil([&] { return bool(script.sawCancel); }));
        QTest::qWait(50);
        openAfterCancel = OpenProgress() == dlg;
        cancelEnabled = dlg->GetDlgItem(IDCANCEL)->IsWindowEnabled();
        script.release = true;
    });
    EXPECT_EQ(progress.Run(ScriptedWorker, &script, "Daten werden transferiert"), 0); // a cancelled transfer
    EXPECT_TRUE(openAfterCancel);
    EXPECT_FALSE(cancelEnabled);
}

TEST_F(ProgressTest, ClosingTheWindowUnderARunningWorkerStopsItFirst) {
    Script script;
    XProgress progress(&mainWnd);
    QTimer::singleShot(0, [&] {
        XProgress* dlg = OpenProgress();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return bool(script.reported); }));
        // The worker ends once it has seen the request to stop.
        std::thread([&script] {
            while (!script.sawCancel) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            script.release = true;
        }).detach();
        dlg->DestroyWindow();
    });
    progress.Run(ScriptedWorker, &script, "Daten werden transferiert");
    EXPECT_TRUE(script.sawCancel);
    EXPECT_FALSE(progress.IsBusy());
}
