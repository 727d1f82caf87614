// Helpers for window-layer tests: a test window class whose windows answer through handlers,
// a message recorder on the dispatch function, and sequence tables with optional rows.
#pragma once

#include "platform/win/window.h"
#include "platform/win/winuser.h"
#include "tests/common/pumpuntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace wintest {

using platform::win::MessageKind;

// One message as copied from the recorder's event. Sequence compares hwnd, message, w and l but
// not kind, and Describe does not print kind, so a test that cares about it has to look at the
// rows itself.
struct Row {
    HWND hwnd;
    UINT message;
    WPARAM w;
    LPARAM l;
    MessageKind kind;
};

// Records every message the dispatch function sees while it lives.
class Recorder {
public:
    // Hands out the address of this object as the context that Record gets back, so a Recorder
    // must stay where it is while it lives. The destructor sets null and does not bring back a
    // recorder set earlier.
    Recorder() { platform::win::SetMessageRecorder(&Record, this); }
    ~Recorder() { platform::win::SetMessageRecorder(nullptr, nullptr); }
    void Clear() { rows.clear(); }
    // The rows of the listed messages only.
    std::vector<Row> Only(std::set<UINT> messages) const {
        std::vector<Row> out;
        for (const Row& r : rows)
            if (messages.count(r.message)) out.push_back(r);
        return out;
    }
    // The rows without the listed messages.
    std::vector<Row> Without(std::set<UINT> messages) const {
        std::vector<Row> out;
        for (const Row& r : rows)
            if (!messages.count(r.message)) out.push_back(r);
        return out;
    }
    std::vector<Row> rows;

private:
    // Static, because the hook is a plain function with a context pointer. The fields are copied,
    // so the rows stay readable after the event is gone.
    static void Record(const platform::win::MessageEvent& e, void* self) {
        static_cast<Recorder*>(self)->rows.push_back(Row{e.hwnd, e.message, e.wParam, e.lParam, e.kind});
    }
};

// Wildcards for a Step. A table cannot ask for exactly these values, since Sequence takes them as
// "do not compare".
constexpr WPARAM kAnyW = ~WPARAM(0);
constexpr LPARAM kAnyL = LPARAM(0x7EADBEEF7EADBEEFll);
constexpr bool kOptional = true;

// Filled in field order: {hwnd, message} is a full step, but giving w means giving optional first.
struct Step {
    HWND hwnd;
    UINT message;
    bool optional = false;
    WPARAM w = kAnyW;
    LPARAM l = kAnyL;
};

inline std::string Describe(const std::vector<Row>& rows) {
    std::ostringstream s;
    for (const Row& r : rows)
        s << "  " << static_cast<void*>(r.hwnd) << " " << platform::win::MessageName(r.message)
          << " w=" << r.w << " l=" << r.l << "\n";
    return s.str();
}

// Compares recorded rows with a table; optional steps may be missing, nothing may be extra.
inline ::testing::AssertionResult Sequence(const std::vector<Row>& got, const std::vector<Step>& want) {
    // i walks the recorded rows, j the steps. The match is greedy and does not go back: with one
    // recorded A and the steps "A optional, A required", the optional step takes the row and the
    // required one fails.
    size_t i = 0, j = 0;
    auto matches = [](const Row& r, const Step& s) {
        return r.hwnd == s.hwnd && r.message == s.message && (s.w == kAnyW || r.w == s.w) &&
               (s.l == kAnyL || r.l == s.l);
    };
    while (j < want.size()) {
        if (i < got.size() && matches(got[i], want[j])) {
            ++i, ++j;
        } else if (want[j].optional) {
            ++j;
        } else {
            return ::testing::AssertionFailure()
                   << "step " << j << " (" << platform::win::MessageName(want[j].message) << " to "
                   << static_cast<void*>(want[j].hwnd) << ") not matched at row " << i << "; recorded:\n"
                   << Describe(got);
        }
    }
    if (i < got.size())
        return ::testing::AssertionFailure() << "extra rows from " << i << "; recorded:\n" << Describe(got);
    return ::testing::AssertionSuccess();
}

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// A static inside an inline function is one map for the whole program, whichever test file calls
// it.
inline std::map<HWND, Handler>& Handlers() {
    static std::map<HWND, Handler> h;
    return h;
}

inline LRESULT CALLBACK TestProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // Installed during the creation message, so the handler already sees WM_NCCREATE itself and
    // what follows before MakeWindow returns the handle. The handler is copied out of the pointer,
    // which is good only during creation.
    if (m == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        if (cs->lpCreateParams) Handlers()[hwnd] = *static_cast<Handler*>(cs->lpCreateParams);
    }
    auto it = Handlers().find(hwnd);
    if (it != Handlers().end() && it->second) {
        Handler h = it->second; // the handler may replace itself
        // Any value, also 0, ends the message here; nullopt passes it on to DefWindowProc.
        if (auto r = h(hwnd, m, w, l)) return *r;
    }
    if (m == WM_NCDESTROY) Handlers().erase(hwnd);
    return DefWindowProc(hwnd, m, w, l);
}

inline void RegisterTestClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "ZTest";
    RegisterClass(&wc);
    // The same class again under a second name, now asking for double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = "ZTestDbl";
    RegisterClass(&wc);
}

inline HWND MakeWindow(DWORD style, HWND parent, RECT r, int id = 0, Handler handler = {}, DWORD exStyle = 0,
                       const char* cls = "ZTest") {
    RegisterTestClass();
    // Null for an empty handler, which TestProc checks. Otherwise a heap copy that lives just for
    // the CreateWindowEx call, so a class given in cls must use TestProc for the handler to take
    // effect.
    Handler* h = handler ? new Handler(std::move(handler)) : nullptr;
    // r holds edges, the call wants sizes: {10, 20, 110, 100} becomes a 100 by 80 window at 10,
    // 20. For a child window the menu argument carries its id.
    HWND hwnd = CreateWindowEx(exStyle, cls, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               parent, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, h);
    delete h;
    return hwnd;
}

inline void SetHandler(HWND hwnd, Handler h) {
    Handlers()[hwnd] = std::move(h);
}

inline void Pump() {
    // Several rounds, as handling one event may post others. Deferred deletes are sent explicitly,
    // because processEvents alone does not promise to run them.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using ::PumpUntil;

// Destroys every window a test left behind.
class WinTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::vector<HWND> all = platform::win::TopLevelWindows();
        for (HWND h : all) DestroyWindow(h);
        Pump();
    }
};

// The client widget of a window, where Qt input goes.
inline QWidget* Client(HWND hwnd) {
    return platform::win::ClientWidgetOf(hwnd);
}

} // namespace wintest
