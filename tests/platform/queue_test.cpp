// The message queue: posted order, thread messages, cross-thread sends, modal loops, idle
// processing and timers.
#include "wintest.h"

#include "platform/sys/lasterror.h"

#include <QTimer>
#include <atomic>
#include <thread>

using namespace wintest;

namespace {

class QueueTest : public WinTest {};

// Posts to three windows are interleaved, so a queue kept per window would show up here as a wrong
// order. The wParam repeats the offset from WM_USER, which ties each recorded row to its post.
TEST_F(QueueTest, PostedMessagesArriveInPostOrderAcrossWindows) {
    HWND a = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    HWND b = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    HWND dying = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    Recorder rec;
    PostMessage(a, WM_USER + 1, 1, 0);
    PostMessage(b, WM_USER + 2, 2, 0);
    PostMessage(dying, WM_USER + 9, 0, 0);
    PostMessage(a, WM_USER + 3, 3, 0);
    // From another thread too: after the ones above.
    std::thread([b] { PostMessage(b, WM_USER + 4, 4, 0); }).join();
    DestroyWindow(dying); // its message is dropped
    Pump();
    // WM_USER + 9 is in the filter though no expected row has it. If the message to the destroyed
    // window were still delivered, the recorded list would be one row too long and the comparison
    // would fail.
    EXPECT_TRUE(Sequence(rec.Only({WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_USER + 9}),
                         {{a, WM_USER + 1, false, 1},
                          {b, WM_USER + 2, false, 2},
                          {a, WM_USER + 3, false, 3},
                          {b, WM_USER + 4, false, 4}}));
    for (const Row& r : rec.Only({WM_USER + 1})) EXPECT_EQ(r.kind, MessageKind::Posted);
}

// The hook is a plain function without a context argument, so what it sees has to go into a
// global. The test clears the list before it installs the hook.
std::vector<UINT> g_threadMessages;
// A message without a window is a thread message. The answer is false for every message, noted or
// not.
bool RecordThreadMessage(MSG* msg) {
    if (!msg->hwnd) g_threadMessages.push_back(msg->message);
    return false;
}

TEST_F(QueueTest, ThreadMessagesReachThePreTranslateHookAndPeekMessageTakesThem) {
    g_threadMessages.clear();
    platform::win::SetPreTranslateHook(RecordThreadMessage);
    // A post to a null window goes to the calling thread's own queue, so this and the
    // PostThreadMessage below must end up in one list, in post order.
    PostMessage(nullptr, WM_USER + 7, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 8, 0, 0);
    Pump();
    EXPECT_EQ(g_threadMessages, (std::vector<UINT>{WM_USER + 7, WM_USER + 8}));
    // The hook is taken out before the second half, so the later Pump does not run through it.
    platform::win::SetPreTranslateHook(nullptr);

    HWND a = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(a, WM_USER + 2, 0, 0);
    MSG msg;
    // Minimum and maximum of the filter are the same, so the peek has to pass over the older
    // WM_USER + 1 and leave it queued. PM_REMOVE takes the match out, and the same peek then finds
    // nothing.
    EXPECT_TRUE(PeekMessage(&msg, a, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    EXPECT_FALSE(PeekMessage(&msg, a, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    // The recorder starts after the peeks, so it shows just what Pump still dispatches: WM_USER +
    // 1, but not the message already taken.
    Recorder rec;
    Pump();
    EXPECT_TRUE(Sequence(rec.Only({WM_USER + 1, WM_USER + 2}), {{a, WM_USER + 1}}));
}

TEST_F(QueueTest, CrossThreadSendRunsOnTheUiThreadAndReturnsTheAnswer) {
    std::thread::id handlerThread;
    HWND a = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, [&](HWND, UINT m, WPARAM w, LPARAM) {
        // The lambda's return type is deduced, so both returns must spell out the same optional
        // type.
        if (m != WM_USER) return std::optional<LRESULT>();
        handlerThread = std::this_thread::get_id();
        return std::optional<LRESULT>(LRESULT(w * 2));
    });
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = SendMessage(a, WM_USER, 21, 0);
        done = true;
    });
    // The worker is blocked in SendMessage until this thread handles the message. Joining before
    // pumping would leave the two threads waiting for each other.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    // The handler has to run on the thread that made the window, not on the worker. That is also
    // why handlerThread needs no lock: it is written and read on this thread.
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(QueueTest, CrossThreadSendFailsWhenTheWindowDiesMeanwhile) {
    bool handled = false;
    HWND a = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_USER) handled = true;
        return m == WM_USER ? std::optional<LRESULT>(7) : std::nullopt;
    });
    // Starting at -1 tells the failed send's answer 0 apart from an answer that was never stored.
    std::atomic<LRESULT> answer{-1};
    std::atomic<DWORD> error{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = SendMessage(a, WM_USER, 0, 0);
        // The last error is kept per thread, so the worker has to read it itself, right after the
        // send.
        error = GetLastError();
        done = true;
    });
    // The user-interface thread handles no events before the window is gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DestroyWindow(a);
    worker.join(); // would hang for ever if the send were not failed
    EXPECT_TRUE(done.load());
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(error.load(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    // Pumping after the window's end would hand over a send that was still queued. The handler
    // must not have run even then.
    Pump();
    EXPECT_FALSE(handled);
    // A send to a handle that is already dead fails at once.
    std::thread([&] { answer = SendMessage(a, WM_USER, 0, 0); }).join();
    EXPECT_EQ(answer.load(), 0);
}

TEST_F(QueueTest, CrossThreadSendIsHandledInsideAModalLoop) {
    HWND dlg = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, [&](HWND h, UINT m, WPARAM, LPARAM) {
        if (m != WM_USER + 5) return std::optional<LRESULT>();
        platform::win::EndModalLoop(h, 3);
        return std::optional<LRESULT>(9);
    });
    std::atomic<LRESULT> answer{-1};
    std::thread worker;
    // A zero timer fires once events are processed, which first happens inside RunModalLoop. The
    // worker's send therefore has to be handled by the modal loop itself.
    QTimer::singleShot(0,
                       [&] { worker = std::thread([&] { answer = SendMessage(dlg, WM_USER + 5, 0, 0); }); });
    // The handler ends the loop with 3 but answers the send with 9, so a mix-up of the two results
    // would be noticed.
    EXPECT_EQ(platform::win::RunModalLoop(dlg), 3);
    // The loop ends through the worker's own message, so the thread has been started by now. The
    // join makes sure the answer is stored before it is checked.
    worker.join();
    EXPECT_EQ(answer.load(), 9);
}

// WM_USER reaches outer in its own loop and starts the inner loop there. That loop dispatches
// WM_USER + 1, which ends outer's loop and posts WM_USER + 2, and this ends the inner one. Only
// then can the calls unwind, inner first.
TEST_F(QueueTest, NestedModalLoopsEndWithTheirOwnResults) {
    HWND outer = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    HWND inner = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    INT_PTR innerResult = 0;
    std::vector<std::string> order;
    SetHandler(outer, [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_USER) {
            // The inner dialog runs inside the outer one's loop; the outer loop is ended first
            // but can only return once the inner one has.
            PostMessage(outer, WM_USER + 1, 0, 0);
            innerResult = platform::win::RunModalLoop(inner);
            order.push_back("inner returned");
            return std::optional<LRESULT>(0);
        }
        if (m == WM_USER + 1) {
            EXPECT_EQ(platform::win::ModalLoopDepth(), 2);
            platform::win::EndModalLoop(outer, IDOK);
            PostMessage(inner, WM_USER + 2, 0, 0);
            return std::optional<LRESULT>(0);
        }
        return std::optional<LRESULT>();
    });
    SetHandler(inner, [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_USER + 2) platform::win::EndModalLoop(inner, IDCANCEL);
        return std::optional<LRESULT>();
    });
    // Posted before any loop runs, the message waits in the queue until outer's loop picks it up.
    PostMessage(outer, WM_USER, 0, 0);
    INT_PTR outerResult = platform::win::RunModalLoop(outer);
    order.push_back("outer returned");
    EXPECT_EQ(outerResult, IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(order, (std::vector<std::string>{"inner returned", "outer returned"}));
    EXPECT_EQ(platform::win::ModalLoopDepth(), 0);
    EXPECT_FALSE(platform::win::EndModalLoop(outer, 1)); // no loop any more
}

TEST_F(QueueTest, AModalLoopEndsWhenItsWindowIsDestroyedOrTheProgramQuits) {
    HWND dlg = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    QTimer::singleShot(0, [&] { DestroyWindow(dlg); });
    EXPECT_EQ(platform::win::RunModalLoop(dlg), -1);

    HWND main = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    HWND dlg2 = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    INT_PTR modal = 0;
    // The quit is scheduled just before the nested loop starts, so PostQuitMessage(4) runs while
    // the modal loop is inside the message loop. One quit must end both: the modal loop with -1,
    // the message loop with the exit code 4.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { PostQuitMessage(4); });
        modal = platform::win::RunModalLoop(dlg2);
    });
    EXPECT_EQ(platform::win::RunMessageLoop(), 4);
    EXPECT_EQ(modal, -1);
    EXPECT_TRUE(IsWindow(main));
}

struct IdleLog {
    std::vector<long> counts;
    int moreUntil = 0;
} g_idleLog;

// Asks for another idle call while count is below moreUntil. With 2, the counts 0 and 1 answer
// true and 2 answers false, which gives the list {0, 1, 2}.
bool IdleHandler(long count, void*) {
    g_idleLog.counts.push_back(count);
    return count < g_idleLog.moreUntil;
}

TEST_F(QueueTest, IdleRunsWhenTheQueueIsEmptyAndRestartsAfterInput) {
    HWND a = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
    g_idleLog = {};
    g_idleLog.moreUntil = 2;
    platform::win::SetIdleHandler(IdleHandler, nullptr);
    EXPECT_TRUE(PumpUntil([] { return g_idleLog.counts.size() >= 3; }));
    // Asking for more stops at the first false answer.
    Pump();
    EXPECT_EQ(g_idleLog.counts, (std::vector<long>{0, 1, 2}));
    // A posted message starts the counting again.
    g_idleLog.counts.clear();
    g_idleLog.moreUntil = 0;
    PostMessage(a, WM_USER, 0, 0);
    EXPECT_TRUE(PumpUntil([] { return !g_idleLog.counts.empty(); }));
    EXPECT_EQ(g_idleLog.counts.front(), 0);
    // The handler and its log are global, so the handler is removed before other tests pump
    // messages.
    platform::win::SetIdleHandler(nullptr, nullptr);
}

TEST_F(QueueTest, TimersSendWmTimerUntilKilled) {
    int ticks = 0, ticksZero = 0;
    HWND a = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, [&](HWND, UINT m, WPARAM w, LPARAM) {
        if (m == WM_TIMER && w == 5) ++ticks;
        if (m == WM_TIMER && w == 0) ++ticksZero;
        return std::optional<LRESULT>();
    });
    EXPECT_EQ(SetTimer(a, 5, 10, nullptr), 5u);
    EXPECT_EQ(SetTimer(a, 0, 10, nullptr), 1u); // id 0 is a valid timer; the answer is nonzero
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3 && ticksZero >= 1; }));
    EXPECT_TRUE(KillTimer(a, 5));
    EXPECT_FALSE(KillTimer(a, 5));
    // The 60 ms wait below spans six periods of the 10 ms timer, enough for one that is still
    // alive to raise the count.
    int frozen = ticks;
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, frozen);
    // Destroying the window ends its timers.
    DestroyWindow(a);
    // Timer 0 was never killed by hand, so the false answer shows that the window took it along.
    EXPECT_FALSE(KillTimer(a, 0));
}

int g_procTicks = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    ++g_procTicks;
}

TEST_F(QueueTest, TimerProceduresAndThreadTimers) {
    g_procTicks = 0;
    // Without a window the passed id is ignored and a new one is chosen. The timer can be killed
    // only by the id returned here.
    UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(PumpUntil([] { return g_procTicks >= 2; }));
    EXPECT_TRUE(KillTimer(nullptr, id));
}

} // namespace
