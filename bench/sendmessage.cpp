// The cost of one SendMessage to a window procedure, and to a class-library window through its
// message map, against a direct virtual call measured in the same run (counter vs_virtual: our
// time per call divided by the reference's).
#include "bench/qtbenchmain.h"
#include "platform/mfc/afxwin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

// Shared by the timed loops and the division in MinNsPerCall, so a callable handed to that
// function must make exactly this many calls or its figure is wrong.
constexpr int kCalls = 1000000;

// Keeps the fastest of the runs, since interruptions only ever add time. A best run of 5 ms is
// 5,000,000 ns, which over 1,000,000 calls gives 5 ns. The indirect call of f happens once per
// run, so its cost vanishes in the division.
double MinNsPerCall(int reps, const std::function<void()>& f) {
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        auto a = std::chrono::steady_clock::now();
        f();
        best = std::min(
            best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - a).count());
    }
    return best / kCalls;
}

struct Handler {
    virtual ~Handler() = default;
    virtual LRESULT Handle(UINT m, WPARAM w, LPARAM l) = 0;
};
struct Adder : Handler {
    LRESULT Handle(UINT m, WPARAM w, LPARAM l) override { return LRESULT(m + w + l); }
};

// Does the same addition as Adder, so the difference in time is the delivery. Messages sent while
// the window is created must reach DefWindowProc, because a zero answer to WM_NCCREATE makes
// creation fail.
LRESULT CALLBACK AddingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) return LRESULT(m + w + l);
    return DefWindowProc(h, m, w, l);
}

class CAddWnd : public CWnd {
public:
    afx_msg LRESULT OnAdd(WPARAM w, LPARAM l) { return LRESULT(WM_USER + w + l); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAddWnd, CWnd)
ON_MESSAGE(WM_USER, OnAdd)
END_MESSAGE_MAP()

double VirtualNs() {
    Handler* h = new Adder;
    benchmark::DoNotOptimize(h);
    LRESULT sum = 0;
    double ns = MinNsPerCall(5, [&] {
        for (int i = 0; i < kCalls; ++i) {
            // Makes the compiler assume the pointer may have changed, so it can't resolve the
            // virtual call ahead of time and inline the addition.
            benchmark::DoNotOptimize(h);
            sum += h->Handle(WM_USER, WPARAM(i), 1);
        }
    });
    benchmark::DoNotOptimize(sum);
    delete h;
    return ns;
}

HWND MakeAddingWindow() {
    static bool registered = false;
    // The benchmark library may run a benchmark function more than once while it settles the
    // iteration count, but a class name can be registered only once.
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = AddingProc;
        wc.lpszClassName = "BenchAdd";
        RegisterClass(&wc);
        registered = true;
    }
    return CreateWindowEx(0, "BenchAdd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void Report(benchmark::State& state, HWND hwnd) {
    LRESULT sum = 0;
    // This loop feeds the library's own time column; the counters come from the separate
    // fixed-length runs below.
    for (auto _ : state) sum += SendMessage(hwnd, WM_USER, 1, 1);
    benchmark::DoNotOptimize(sum);
    double ours = MinNsPerCall(5, [&] {
        for (int i = 0; i < kCalls; ++i) sum += SendMessage(hwnd, WM_USER, WPARAM(i), 1);
    });
    benchmark::DoNotOptimize(sum);
    double ref = VirtualNs();
    state.counters["ns_per_call"] = ours;
    state.counters["virtual_ns"] = ref;
    state.counters["vs_virtual"] = ours / ref;
}

void BM_SendMessageToWindowProc(benchmark::State& state) {
    HWND hwnd = MakeAddingWindow();
    Report(state, hwnd);
    DestroyWindow(hwnd);
}
BENCHMARK(BM_SendMessageToWindowProc);

void BM_SendMessageThroughMessageMap(benchmark::State& state) {
    CAddWnd wnd;
    wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    Report(state, wnd.m_hWnd);
    wnd.DestroyWindow();
}
BENCHMARK(BM_SendMessageThroughMessageMap);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
