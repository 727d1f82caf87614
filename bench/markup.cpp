// Laying out and painting a 200-line markup text against a 100-line one in the same run, for
// the markup text block and the HTML control. Counter per_line_ratio: the 200-line time per
// line divided by the 100-line time per line (about 1 when the work grows linearly).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "ui/htmltextctrl.h"
#include "ui/newhtmlctrl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using bench::MinMs;

std::string Text(int lines) {
    std::string t;
    for (int i = 0; i < lines; ++i)
        t += "<b>Rechnung " + std::to_string(1000 + i) +
             "</b> von <red>M\xFC"
             "ller GmbH</red>, "
             "f\xE4llig am 12.03.2026, Betrag 1.234,56 EUR <link>Details</link><br>";
    return t;
}

struct Canvas {
    CDC dc;
    CBitmap bmp;
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bmp);
    }
};

void Report(benchmark::State& state, double shortMs, double longMs) {
    state.counters["ms_100_lines"] = shortMs;
    state.counters["ms_200_lines"] = longMs;
    state.counters["per_line_ratio"] = (longMs / 200) / (shortMs / 100);
}

void BM_HtmlTextLayoutAndPaint(benchmark::State& state) {
    CString t100 = Text(100).c_str(), t200 = Text(200).c_str();
    Canvas canvas(600, 200 * 20);
    CHtmlTextCtrl ctrl;
    auto run = [&](const CString& t) {
        ctrl.LayoutText(&canvas.dc, CHtmlTextCtrl::MeasureHeight, t, RECT{0, 0, 600, 4000});
        ctrl.LayoutText(&canvas.dc, CHtmlTextCtrl::Draw, t, RECT{0, 0, 600, 4000});
    };
    for (auto _ : state) run(t200);
    Report(state, MinMs(5, [&] { run(t100); }), MinMs(5, [&] { run(t200); }));
}
BENCHMARK(BM_HtmlTextLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_HtmlCtrlLayoutAndPaint(benchmark::State& state) {
    CString t100 = Text(100).c_str(), t200 = Text(200).c_str();
    Canvas canvas(600, 400);
    CNewHtmlCtrl ctrl;
    auto run = [&](const CString& t) {
        ctrl.m_lastText = t;
        ctrl.m_layoutValid = FALSE;
        ctrl.PaintVisible(&canvas.dc, RECT{0, 0, 600, 400});
        ctrl.ScrollTo(ctrl.GetScrollMax()); // and the last page
        ctrl.PaintVisible(&canvas.dc, RECT{0, 0, 600, 400});
    };
    for (auto _ : state) run(t200);
    Report(state, MinMs(5, [&] { run(t100); }), MinMs(5, [&] { run(t200); }));
}
BENCHMARK(BM_HtmlCtrlLayoutAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
