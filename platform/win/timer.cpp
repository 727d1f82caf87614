// Timers: SetTimer/KillTimer over QTimer.
//
// 1. A window timer is keyed by (window, id); setting it again replaces interval and procedure.
//    A timer of a window that is being destroyed is refused; destruction kills all its timers.
// 2. When it fires, WM_TIMER (wParam id, lParam the procedure) goes through the pre-translate
//    hook like a posted message; with a procedure the procedure is called instead of the window.
// 3. Thread timers (no window) get fresh ids and reach their procedure only.
// 4. Intervals below 10 ms are raised to 10 ms, as on Windows.
#include "platform/win/window.h"

#include "platform/sys/lasterror.h"

#include <QTimer>
#include <map>

namespace platform::win {
namespace {

struct ThreadTimer {
    QTimer* timer;
    TIMERPROC proc;
};
std::map<UINT_PTR, ThreadTimer> g_threadTimers;
std::map<QTimer*, TIMERPROC> g_procs;
UINT_PTR g_nextThreadTimer = 0x7F00;

void Fire(HWND hwnd, UINT_PTR id, QTimer* timer) {
    TIMERPROC proc = g_procs.count(timer) ? g_procs[timer] : nullptr;
    if (!hwnd) {
        if (proc) proc(nullptr, WM_TIMER, id, GetTickCount());
        return;
    }
    if (!Lookup(hwnd)) return;
    if (!proc) {
        DispatchInput(hwnd, WM_TIMER, id, 0, MessageKind::Posted);
        return;
    }
    MSG msg{hwnd, WM_TIMER, id, reinterpret_cast<LPARAM>(proc), GetTickCount(), {}};
    if (PreTranslateHook hook = CurrentPreTranslateHook(); hook && hook(&msg)) return;
    proc(hwnd, WM_TIMER, id, GetTickCount());
}

QTimer* MakeTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    auto* t = new QTimer;
    t->setInterval(int(std::min<UINT>(std::max<UINT>(elapse, 10), 0x7FFFFFFF)));
    g_procs[t] = proc;
    QObject::connect(t, &QTimer::timeout, t, [hwnd, id, t] { Fire(hwnd, id, t); });
    t->start();
    return t;
}

void Drop(QTimer* t) {
    g_procs.erase(t);
    t->stop();
    t->deleteLater();
}

} // namespace

void KillAllTimers(WindowRecord* rec) {
    for (auto& [id, t] : rec->timers) Drop(t);
    rec->timers.clear();
}

} // namespace platform::win

using namespace platform::win;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (!IsUiThread()) return 0;
    if (!hwnd) {
        auto it = g_threadTimers.find(id);
        if (it != g_threadTimers.end()) {
            Drop(it->second.timer);
            g_threadTimers.erase(it);
        } else {
            while (g_threadTimers.count(g_nextThreadTimer)) ++g_nextThreadTimer;
            id = g_nextThreadTimer++;
        }
        g_threadTimers[id] = ThreadTimer{MakeTimer(nullptr, id, elapse, proc), proc};
        return id;
    }
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || rec->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto it = rec->timers.find(id);
    if (it != rec->timers.end()) Drop(it->second);
    rec->timers[id] = MakeTimer(hwnd, id, elapse, proc);
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    if (!hwnd) {
        auto it = g_threadTimers.find(id);
        if (it == g_threadTimers.end()) return FALSE;
        Drop(it->second.timer);
        g_threadTimers.erase(it);
        return TRUE;
    }
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    auto it = rec->timers.find(id);
    if (it == rec->timers.end()) return FALSE;
    Drop(it->second);
    rec->timers.erase(it);
    return TRUE;
}
