// The wait cursor: nesting, a dialog opened meanwhile, the class library's two ways to it, and
// calls from a worker thread.
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/cwaitcursor.h"
#include "platform/win/waitcursor.h"
#include "wintest.h"

#include <QCursor>
#include <QGuiApplication>
#include <thread>

using namespace wintest;

namespace {

// The cursor over the program's windows: the wait cursor, or -1 when the windows' own show.
int Shown() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

constexpr int kWait = Qt::WaitCursor;
constexpr int kOwn = -1;

class WaitCursorTest : public WinTest {
protected:
    void TearDown() override {
        EXPECT_EQ(platform::win::WaitCursorCount(), 0);
        EXPECT_EQ(Shown(), kOwn);
        WinTest::TearDown();
    }
};

TEST_F(WaitCursorTest, WaitsNestAndEndAsTheyBegan) {
    EXPECT_EQ(Shown(), kOwn);
    {
        CWaitCursor outer;
        EXPECT_EQ(Shown(), kWait);
        {
            CCmdTarget target;
            target.BeginWaitCursor();
            EXPECT_EQ(platform::win::WaitCursorCount(), 2);
            target.EndWaitCursor();
        }
        EXPECT_EQ(Shown(), kWait) << "the outer wait still runs";
        EXPECT_EQ(platform::win::WaitCursorCount(), 1);
    }
    EXPECT_EQ(Shown(), kOwn);
    platform::win::EndWaitCursor(); // one end too many changes nothing
    EXPECT_EQ(platform::win::WaitCursorCount(), 0);
    CWaitCursor again;
    EXPECT_EQ(Shown(), kWait);
    platform::win::EndWaitCursor();
    EXPECT_EQ(Shown(), kOwn);
    platform::win::BeginWaitCursor(); // for `again` to end
}

// A box or a dialog that asks the user something shows its own cursor, even when the code
// that opened it waits for something; a wait inside the dialog shows over it.
TEST_F(WaitCursorTest, ADialogOpenedDuringAWaitShowsItsOwnCursor) {
    HWND dialog = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 250, 150});
    std::vector<int> seen;
    CWaitCursor outer;
    QTimer::singleShot(0, [&] {
        seen.push_back(Shown());
        {
            CWaitCursor inside;
            seen.push_back(Shown());
        }
        seen.push_back(Shown());
        platform::win::EndModalLoop(dialog, 7);
    });
    EXPECT_EQ(platform::win::RunModalLoop(dialog), 7);
    EXPECT_EQ(seen, (std::vector<int>{kOwn, kWait, kOwn}));
    EXPECT_EQ(Shown(), kWait) << "back once the dialog is gone";
}

TEST_F(WaitCursorTest, AWorkerThreadCannotSetIt) {
    std::thread worker([] {
        platform::win::BeginWaitCursor();
        platform::win::EndWaitCursor();
        platform::win::BeginWaitCursor();
    });
    worker.join();
    EXPECT_EQ(platform::win::WaitCursorCount(), 0);
    EXPECT_EQ(Shown(), kOwn);
}

} // namespace
