// Painting a dialog of 50 controls (statics, push buttons, check boxes and radio buttons made
// from a template built here), against painting one control of each of those kinds alone (the
// control's window by itself), times the number of such controls, in the same run (counter vs_alone: the
// dialog's time per paint divided by the reference's). Each paint renders the window and its children through
// the window layer's WM_ERASEBKGND/WM_PAINT path into a picture.
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "platform/win/resource_data.h"
#include "platform/win/window.h"

#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_AUTORADIOBUTTON 0x00000009L
#endif

namespace {

constexpr int kControls = 50;
constexpr int kPaints = 20;

struct Kind {
    const char* cls;
    DWORD style;
};
const Kind kKinds[] = {{"Static", 0},
                       {"Button", BS_PUSHBUTTON | WS_TABSTOP},
                       {"Button", BS_AUTOCHECKBOX | WS_TABSTOP},
                       {"Button", BS_AUTORADIOBUTTON}};

struct Template {
    std::vector<std::string> texts;
    std::vector<platform::res::DialogItem> items;
    platform::res::DialogTemplate tmpl{};
};

// 50 controls in five columns, or one control of `only` kind.
Template MakeTemplate(int only = -1) {
    Template t;
    int n = only < 0 ? kControls : 1;
    t.texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Kind& k = kKinds[only < 0 ? i % 4 : only];
        t.texts.push_back("Feld " + std::to_string(i + 1));
        platform::res::DialogItem item{k.cls,
                                       t.texts.back().c_str(),
                                       0,
                                       1000 + i,
                                       uint32_t(WS_CHILD | WS_VISIBLE | k.style),
                                       0,
                                       int16_t(5 + (i % 5) * 62),
                                       int16_t(5 + (i / 5) * 16),
                                       58,
                                       12,
                                       0};
        t.items.push_back(item);
    }
    t.tmpl = {9500,
              true,
              DS_SETFONT | WS_POPUP | WS_CAPTION,
              0,
              0,
              0,
              int16_t(only < 0 ? 320 : 70),
              int16_t(only < 0 ? 170 : 24),
              "Malen",
              "",
              0,
              9,
              400,
              false,
              0,
              "Segoe UI",
              t.items.data(),
              n};
    return t;
}

double MsPerPaint(HWND hwnd) {
    QWidget* frame = platform::win::FrameWidgetOf(hwnd);
    return bench::MinMs(5,
                        [&] {
                            for (int i = 0; i < kPaints; ++i) benchmark::DoNotOptimize(frame->grab());
                        }) /
           kPaints;
}

HWND Open(const Template& t) {
    HWND dlg = CreateDialogIndirectParam(nullptr, &t.tmpl, nullptr, nullptr, 0);
    if (dlg) ShowWindow(dlg, SW_SHOWNA);
    QCoreApplication::processEvents();
    return dlg;
}

void BM_PaintDialogOf50Controls(benchmark::State& state) {
    Template many = MakeTemplate();
    HWND dlg = Open(many);
    if (!dlg) {
        state.SkipWithError("the dialog could not be made");
        return;
    }
    QWidget* frame = platform::win::FrameWidgetOf(dlg);
    for (auto _ : state) benchmark::DoNotOptimize(frame->grab());
    double ours = MsPerPaint(dlg);
    DestroyWindow(dlg);
    // The reference: each kind of control alone in its dialog, weighted by how often it occurs.
    double alone = 0;
    for (int k = 0; k < 4; ++k) {
        Template one = MakeTemplate(k);
        HWND single = Open(one);
        alone += MsPerPaint(GetTopWindow(single)) * (kControls / 4.0);
        DestroyWindow(single);
    }
    state.counters["ms_per_paint"] = ours;
    state.counters["alone_x50_ms"] = alone;
    state.counters["vs_alone"] = ours / alone;
}
BENCHMARK(BM_PaintDialogOf50Controls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
