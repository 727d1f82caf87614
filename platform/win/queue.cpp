// The thread's message queue over Qt's event queue.
//
// 1. Posted messages (from any thread) go into one FIFO; each post also queues a wake-up event
//    for the queue object on the user-interface thread, which takes the oldest message and
//    delivers it through the pre-translate hook to its window. One FIFO for all windows keeps
//    the order of posts, as Windows keeps it per thread. Messages for a window that died in the
//    meantime are dropped.
// 2. A SendMessage from another thread becomes a request that the user-interface thread handles
//    between its events (nested modal loops included) ahead of posted messages. The sender
//    waits until it has been handled. It fails (0, ERROR_INVALID_WINDOW_HANDLE) instead of
//    waiting for ever when the window is dead at the time of the call, dies before the request
//    is handled, or the event queue is torn down.
// 3. Idle processing runs when the event loop is about to wait for new events: the idle handler
//    is called with a count from 0; while it answers true the loop comes round again. Input and
//    posted messages start the count again at 0 (a repeated mouse move or a paint does not).
// 4. Modal loops are nested QEventLoops on a stack. EndModalLoop ends the innermost loop of its
//    window with a result; a loop whose window is destroyed ends with -1; PostQuitMessage ends
//    every loop and the main loop, which returns the exit code. While a modal loop runs, the
//    wait cursor of the code that opened it stands aside (waitcursor.cpp).
#include "platform/win/window.h"

#include "platform/sys/messagereceiver.h"
#include "platform/win/uithread.h"
#include "platform/win/waitcursor.h"

#include "platform/sys/lasterror.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace platform::win {
namespace {

const QEvent::Type kWakeEvent = QEvent::Type(QEvent::User + 0x5A1);
const QEvent::Type kSendEvent = QEvent::Type(QEvent::User + 0x5A2);
const QEvent::Type kIdleEvent = QEvent::Type(QEvent::User + 0x5A3);

struct CrossSend {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    LRESULT result = 0;

    void Finish(bool success, LRESULT r) {
        std::lock_guard guard(lock);
        if (finished) return;
        finished = true;
        ok = success;
        result = r;
        done.notify_all();
    }
};

class SendEvent : public QEvent {
public:
    explicit SendEvent(std::shared_ptr<CrossSend> s) : QEvent(kSendEvent), send(std::move(s)) {}
    // An event that Qt throws away unhandled still releases its sender.
    ~SendEvent() override { send->Finish(false, 0); }
    std::shared_ptr<CrossSend> send;
};

std::mutex g_queueLock;
std::deque<MSG> g_posted;
std::vector<std::shared_ptr<CrossSend>> g_pendingSends;

PreTranslateHook g_preTranslate = nullptr;
IdleHandler g_idle = nullptr;
void* g_idleContext = nullptr;
long g_idleCount = 0;
bool g_idleDone = false;
bool g_inIdle = false;
int g_getMessageDepth = 0;

struct ModalLoop {
    HWND hwnd;
    QEventLoop loop;
    INT_PTR result = -1;
    bool ended = false;
};
std::vector<ModalLoop*> g_modalLoops;
QEventLoop* g_mainLoop = nullptr;
bool g_quit = false;
int g_quitCode = 0;

void DeliverPosted(const MSG& m);
void RunIdle();

void Serve(CrossSend& send) {
    WindowRecord* rec = Lookup(send.hwnd);
    if (!rec) {
        send.Finish(false, 0);
        return;
    }
    send.Finish(true, Dispatch(rec, send.message, send.wParam, send.lParam, MessageKind::Sent));
}

class QueueObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kWakeEvent) {
            if (g_getMessageDepth > 0) return true; // GetMessage takes the message itself
            MSG m;
            {
                std::lock_guard guard(g_queueLock);
                if (g_posted.empty()) return true;
                m = g_posted.front();
                g_posted.pop_front();
            }
            DeliverPosted(m);
            return true;
        }
        if (e->type() == kSendEvent) {
            auto send = static_cast<SendEvent*>(e)->send;
            {
                // Served already while the thread waited for a worker, or failed.
                std::lock_guard guard(g_queueLock);
                if (!std::erase(g_pendingSends, send)) return true;
            }
            Serve(*send);
            return true;
        }
        if (e->type() == kIdleEvent) return true; // only brings the loop round to idle again
        return QObject::event(e);
    }
};

QueueObject* Queue() {
    static QueueObject* queue = [] {
        auto* q = new QueueObject;
        if (auto* app = QCoreApplication::instance()) {
            q->moveToThread(app->thread());
            // Idle processing: the thread is about to sleep because its queue is empty.
            if (auto* d = QAbstractEventDispatcher::instance(app->thread()))
                QObject::connect(
                    d, &QAbstractEventDispatcher::aboutToBlock, q, [] { RunIdle(); }, Qt::DirectConnection);
        }
        return q;
    }();
    return queue;
}

void DeliverPosted(const MSG& m) {
    if (!m.hwnd) {
        // A thread message: only the pre-translate hook can see it.
        NoteActivity();
        MSG copy = m;
        if (g_preTranslate) g_preTranslate(&copy);
        return;
    }
    DispatchInput(m.hwnd, m.message, m.wParam, m.lParam, MessageKind::Posted);
}

void RunIdle() {
    if (!g_idle || g_idleDone || g_inIdle || !IsUiThread()) return;
    g_inIdle = true;
    bool more = false;
    try {
        more = g_idle(g_idleCount++, g_idleContext);
    } catch (...) {
        more = false;
    }
    g_inIdle = false;
    if (more)
        QCoreApplication::postEvent(Queue(), new QEvent(kIdleEvent), Qt::LowEventPriority);
    else
        g_idleDone = true;
}

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd) return false;
    } else if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) {
        return false;
    }
    return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

void EndLoop(ModalLoop* l, INT_PTR result) {
    if (l->ended) return;
    l->ended = true;
    l->result = result;
    l->loop.exit(0);
}

} // namespace

void NoteActivity() {
    g_idleDone = false;
    g_idleCount = 0;
}

PreTranslateHook CurrentPreTranslateHook() {
    return g_preTranslate;
}

void SetPreTranslateHook(PreTranslateHook hook) {
    g_preTranslate = hook;
}

void SetIdleHandler(IdleHandler handler, void* context) {
    Queue();
    g_idle = handler;
    g_idleContext = context;
    NoteActivity();
}

LRESULT CrossThreadSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!QCoreApplication::instance() || !IsLiveHandle(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto send = std::make_shared<CrossSend>();
    send->hwnd = hwnd;
    send->message = message;
    send->wParam = wParam;
    send->lParam = lParam;
    {
        std::lock_guard guard(g_queueLock);
        g_pendingSends.push_back(send);
    }
    // The window may have died between the check and the registration.
    if (!IsLiveHandle(hwnd)) FailPendingSends(hwnd);
    QCoreApplication::postEvent(Queue(), new SendEvent(send), Qt::HighEventPriority);
    std::unique_lock lock(send->lock);
    send->done.wait(lock, [&] { return send->finished; });
    if (!send->ok) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return send->result;
}

void FailPendingSends(HWND hwnd) {
    std::vector<std::shared_ptr<CrossSend>> failed;
    {
        std::lock_guard guard(g_queueLock);
        for (auto it = g_pendingSends.begin(); it != g_pendingSends.end();) {
            if ((*it)->hwnd == hwnd) {
                failed.push_back(*it);
                it = g_pendingSends.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& s : failed) s->Finish(false, 0);
}

void ServePendingSends() {
    if (!IsUiThread()) return;
    platform::MessageReceiver::ServePendingSends(); // the main window's hand-over
    for (;;) {
        std::shared_ptr<CrossSend> send;
        {
            std::lock_guard guard(g_queueLock);
            if (g_pendingSends.empty()) return;
            send = g_pendingSends.front();
            g_pendingSends.erase(g_pendingSends.begin());
        }
        Serve(*send);
    }
}

// ---- Modal loops ------------------------------------------------------------------------------

INT_PTR RunModalLoop(HWND hwnd) {
    if (!IsUiThread() || !Lookup(hwnd)) return -1;
    Queue();
    ModalLoop l;
    l.hwnd = hwnd;
    WaitCursorPause pause; // the dialog's own cursor, not the wait of the code that opened it
    g_modalLoops.push_back(&l);
    if (!g_quit) l.loop.exec();
    std::erase(g_modalLoops, &l);
    return l.result;
}

bool EndModalLoop(HWND hwnd, INT_PTR result) {
    for (auto it = g_modalLoops.rbegin(); it != g_modalLoops.rend(); ++it)
        if ((*it)->hwnd == hwnd && !(*it)->ended) {
            EndLoop(*it, result);
            return true;
        }
    return false;
}

int ModalLoopDepth() {
    return int(g_modalLoops.size());
}

HWND InnermostModalWindow() {
    if (!IsUiThread()) return nullptr;
    for (auto it = g_modalLoops.rbegin(); it != g_modalLoops.rend(); ++it)
        if (!(*it)->ended && Lookup((*it)->hwnd) && ::IsWindowVisible((*it)->hwnd)) return (*it)->hwnd;
    return nullptr;
}

void EndModalLoopsOf(HWND hwnd) {
    for (ModalLoop* l : g_modalLoops)
        if (l->hwnd == hwnd) EndLoop(l, -1);
}

int RunMessageLoop() {
    if (!IsUiThread()) return -1;
    Queue();
    QEventLoop loop;
    QEventLoop* outer = g_mainLoop;
    g_mainLoop = &loop;
    if (!g_quit) loop.exec();
    g_mainLoop = outer;
    int code = g_quitCode;
    if (!outer) g_quit = false;
    return code;
}

bool IsMainLoopRunning() {
    return g_mainLoop != nullptr;
}

} // namespace platform::win

using namespace platform::win;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!QCoreApplication::instance()) return FALSE;
    if (hwnd && !IsLiveHandle(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard guard(g_queueLock);
        g_posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), {}});
    }
    QCoreApplication::postEvent(Queue(), new QEvent(kWakeEvent));
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* app = QCoreApplication::instance();
    if (!app) return FALSE;
    (void)threadId; // the user-interface thread is the only one with a queue
    return PostMessage(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    g_quit = true;
    g_quitCode = exitCode;
    for (ModalLoop* l : g_modalLoops) EndLoop(l, -1);
    if (g_mainLoop) g_mainLoop->exit(exitCode);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT flags) {
    {
        std::lock_guard guard(g_queueLock);
        for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
            if (!Matches(*it, hwnd, lo, hi)) continue;
            if (msg) *msg = *it;
            if (flags & PM_REMOVE) g_posted.erase(it);
            return TRUE;
        }
    }
    if (g_quit && (lo == 0 || (WM_QUIT >= lo && WM_QUIT <= hi))) {
        if (msg) *msg = MSG{nullptr, WM_QUIT, WPARAM(g_quitCode), 0, GetTickCount(), {}};
        if (flags & PM_REMOVE) g_quit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
    if (!IsUiThread()) return -1;
    Queue();
    for (;;) {
        MSG m;
        if (PeekMessage(&m, hwnd, lo, hi, PM_REMOVE)) {
            if (msg) *msg = m;
            return m.message == WM_QUIT ? FALSE : TRUE;
        }
        ++g_getMessageDepth;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        --g_getMessageDepth;
    }
}

BOOL TranslateMessage(const MSG*) {
    // Characters are made from Qt's key events in the bridge.
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    WindowRecord* rec = Lookup(msg->hwnd);
    return rec ? Dispatch(rec, msg->message, msg->wParam, msg->lParam, MessageKind::Posted) : 0;
}
