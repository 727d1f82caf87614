// Scanned pages: whitening and turning a 300 dpi A4 colour page (2480 x 3508 pixels) in memory,
// each against a plain copy of the page's bytes in the same run (ratio = work / copy; the
// milliseconds have the target), and writing 10 scanned pages (JPEG files as the scan dialog
// keeps them) into one PDF through the scan dialog's own document, in grey and in colour, with
// the time and the file's size reported.
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "documents/uniscandlg.h"
#include "platform/mfc/cimage.h"
#include "ui/printdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2480, kHeight = 3508;

// A page as a scanner gives it: light paper with a grey tint, dark text lines, a coloured stamp.
void Paper(CImage& image, int bpp) {
    image.Create(kWidth, kHeight, bpp);
    const int n = bpp / 8;
    for (int y = 0; y < kHeight; ++y) {
        BYTE* row = image.GetBits() + size_t(y) * size_t(image.GetPitch());
        const bool textLine = (y / 40) % 3 == 1 && y > 300 && y < 3200;
        for (int x = 0; x < kWidth; ++x) {
            BYTE v = BYTE(228 + (x * 7 + y * 3) % 17);
            if (textLine && x > 200 && x < 2200 && (x / 13) % 4 != 0) v = BYTE(30 + x % 40);
            for (int c = 0; c < n; ++c) row[x * n + c] = v;
            if (n == 3 && x > 1800 && x < 2200 && y > 200 && y < 500) row[x * 3] = 60, row[x * 3 + 1] = 60;
        }
    }
}

void BM_WhitenAndTurnA4Colour(benchmark::State& state) {
    CImage page, work;
    Paper(page, 24);
    const size_t bytes = size_t(page.GetPitch()) * kHeight;
    std::vector<BYTE> copy(bytes);
    for (auto _ : state) {
        auto restore = [&] {
            work.Create(kWidth, kHeight, 24);
            std::memcpy(work.GetBits(), page.GetBits(), bytes);
        };
        const double copyMs = bench::MinMs(5, [&] {
            std::memcpy(copy.data(), page.GetBits(), bytes);
            benchmark::DoNotOptimize(copy.data());
        });
        bool ok = true;
        const double whitenMs = bench::MinMs(5, restore, [&] { ok = CUniScanDlg::WhitenImage(work) && ok; });
        const double turnMs = bench::MinMs(5, restore, [&] { ok = CUniScanDlg::RotateImage(work) && ok; });
        state.counters["copy_ms"] = copyMs;
        state.counters["whiten_ms"] = whitenMs;
        state.counters["turn_ms"] = turnMs;
        state.counters["whiten_vs_copy"] = whitenMs / copyMs;
        state.counters["turn_vs_copy"] = turnMs / copyMs;
        state.counters["done"] = ok ? 1 : 0;
    }
}
BENCHMARK(BM_WhitenAndTurnA4Colour)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten pages in the folder as scan1.jpg .. scan10.jpg, written as the scan dialog's OK does.
void BM_TenScannedPagesAsPdf(benchmark::State& state) {
    const int bpp = int(state.range(0));
    QTemporaryDir dir;
    CImage page;
    Paper(page, bpp);
    for (int n = 1; n <= 10; ++n)
        page.Save(QDir(dir.path()).filePath(QString("scan%1.jpg").arg(n)).toStdString().c_str(), 85);
    const std::string pdf = QDir(dir.path()).filePath("seiten.pdf").toStdString();
    for (auto _ : state) {
        bool written = false;
        const double ms = bench::MinMs(3, [&] {
            CPrintDocument document;
            for (int n = 1; n <= 10; ++n) {
                const std::string file =
                    QDir(dir.path()).filePath(QString("scan%1.jpg").arg(n)).toStdString();
                const RECT r = CUniScanDlg::GetA4Placement(kWidth, kHeight, 300, 300);
                if (n > 1) document.NewElement()->m_kind = kPrintPageBreak;
                document.AddImage(document.AddImageFile(file.c_str()), &r);
            }
            written = document.WritePdfFile(pdf.c_str());
        });
        state.counters["ms"] = ms;
        state.counters["file_kb"] = double(QFileInfo(QString::fromStdString(pdf)).size()) / 1024;
        state.counters["page_kb"] = double(QFileInfo(QDir(dir.path()).filePath("scan1.jpg")).size()) / 1024;
        state.counters["written"] = written ? 1 : 0;
    }
}
BENCHMARK(BM_TenScannedPagesAsPdf)->Arg(8)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
