// Painting 1,000 text cells with DrawText into a memory DC, against QPainter::drawText of the
// same texts into a QImage of the same size measured in the same run (counter vs_qpainter: our
// time divided by the reference's).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// 1,000 cells in 10 columns make 100 rows, so both surfaces are 800 x 1800 pixels. Keep kCells a
// multiple of kCols: kCells / kCols rounds down, and a partial last row would fall outside them.
constexpr int kCells = 1000, kCols = 10, kCellW = 80, kCellH = 18;

using bench::MinMs;

// \xFC is a single Latin-1 byte, which is why the Qt side converts with fromLatin1 and not as
// UTF-8.
std::vector<std::string> Texts() {
    std::vector<std::string> t;
    for (int i = 0; i < kCells; ++i)
        t.push_back("Rechnung " + std::to_string(100000 + i * 37) + " M\xFCller");
    return t;
}

// Cells run row by row with 2 pixels free at the left and right: cell 23 is column 3, row 2,
// giving {242, 36, 318, 54}.
RECT Cell(int i) {
    int x = (i % kCols) * kCellW, y = (i / kCols) * kCellH;
    return RECT{x + 2, y, x + kCellW - 2, y + kCellH};
}

void BM_DrawText1000Cells(benchmark::State& state) {
    std::vector<std::string> texts = Texts();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, kCols * kCellW, kCells / kCols * kCellH);
    SelectObject(dc, bmp);
    LOGFONT lf{};
    // A negative height asks for the character height, not the line height, matching
    // setPixelSize(12) below.
    lf.lfHeight = -12;
    strcpy(lf.lfFaceName, "Segoe UI");
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    auto ours = [&] {
        for (int i = 0; i < kCells; ++i) {
            RECT rc = Cell(i);
            DrawText(dc, texts[size_t(i)].c_str(), -1, &rc,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    };
    QImage img(kCols * kCellW, kCells / kCols * kCellH, QImage::Format_RGB32);
    std::vector<QString> qtexts;
    // Converted ahead of the timing, so the reference time holds no text conversion.
    for (const auto& t : texts) qtexts.push_back(QString::fromLatin1(t.c_str()));
    QFont qfont("Liberation Sans");
    qfont.setPixelSize(12);
    // Eliding to the cell width is the counterpart of DT_END_ELLIPSIS; beginning and ending the
    // painter is part of each timed pass.
    auto reference = [&] {
        QPainter p(&img);
        p.setFont(qfont);
        for (int i = 0; i < kCells; ++i) {
            RECT rc = Cell(i);
            QRect r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(qtexts[size_t(i)], Qt::ElideRight, r.width()));
        }
    };
    for (auto _ : state) ours();
    double a = MinMs(5, ours), b = MinMs(5, reference);
    state.counters["ms"] = a;
    state.counters["qpainter_ms"] = b;
    state.counters["vs_qpainter"] = a / b;
    // The DC goes first because GDI does not delete a bitmap or font properly while it is still
    // selected into one.
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(font);
}
BENCHMARK(BM_DrawText1000Cells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
