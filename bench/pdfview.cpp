// The PDF page views against references measured in the same run:
// - the first page of a 50-page PDF in the single-page view (open, parse, render at the width
//   of an A4 page at 96 dpi), against poppler's pdftoppm -r 96 -f 1 -l 1 on the same file (a
//   process per run, as a user would call it); ratio view / pdftoppm, target at most 1.5;
// - the resident memory of the process after scrolling the multi-page view through 200 and
//   then 400 pages; target under 300 MB, and the growth from 200 to 400 pages, which the
//   bounded page cache keeps near 0.
#include "bench/benchmemory.h"
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "bench/textpages.h"
#include "documents/pdfviewctrl.h"
#include "documents/pdfviewer2.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder() {
        dir = fs::temp_directory_path() / ("zulauf-bench-view-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    std::string Write(const std::string& name, const PdfMaker& m) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << m.Build();
        return path;
    }
    fs::path dir;
};

void BM_FirstPageOf50(benchmark::State& state) {
    Folder f;
    const std::string pdf = f.Write("50.pdf", bench::TextPages(50));
    const std::string command =
        "pdftoppm -q -r 96 -f 1 -l 1 '" + pdf + "' '" + (f.dir / "page").string() + "'";
    const int width = 595 * 96 / 72, height = 842 * 96 / 72;
    for (auto _ : state) {
        bool drawn = false;
        double ours = bench::MinMs(7, [&] {
            CPdfViewCtrl view;
            view.m_bFitWidth = 1;
            view.LoadFile(pdf.c_str());
            CBitmapDC dc(nullptr, width, height);
            view.Paint(&dc, RECT{0, 0, width, height});
            drawn = view.m_nPageCount == 50 && view.m_nBitmapWidth == width;
        });
        double reference = bench::MinMs(7, [&] {
            if (std::system(command.c_str()) != 0) state.SkipWithError("pdftoppm failed");
        });
        if (!drawn) state.SkipWithError("the view did not draw the page");
        const double ratio = reference > 0 ? ours / reference : 0;
        state.counters["ratio"] = ratio;
        std::printf("\nfirst page of 50 at %dx%d: view %.2f ms, pdftoppm %.2f ms, ratio %.3f\n", width,
                    height, ours, reference, ratio);
        state.SetIterationTime(ours / 1000);
    }
}

void BM_Scroll200Pages(benchmark::State& state) {
    Folder f;
    const std::string pdf = f.Write("400.pdf", bench::TextPages(400));
    for (auto _ : state) {
        CPdfViewer2 viewer;
        viewer.OpenFile(pdf.c_str());
        const RECT client{0, 0, 800, 900};
        CBitmapDC dc(nullptr, 800, 900);
        viewer.Paint(&dc, client);
        const double before = bench::StatusMb("VmRSS:");
        double at200 = 0;
        for (int pos = 0; pos <= viewer.m_nScrollMax; pos += viewer.m_nViewHeight / 2) {
            viewer.ScrollTo(pos);
            viewer.Paint(&dc, client);
            if (at200 == 0 && pos >= 200 * viewer.m_nViewHeight) at200 = bench::StatusMb("VmRSS:");
        }
        const double at400 = bench::StatusMb("VmRSS:");
        state.counters["rss_mb"] = at200;
        state.counters["growth_mb"] = at400 - at200;
        std::printf("\nresident memory: %.1f MB before, %.1f MB after 200 pages, %.1f MB after 400 (%d pages "
                    "cached, %.1f MB of bitmaps)\n",
                    before, at200, at400, viewer.m_cache.GetCount(),
                    double(viewer.m_cache.GetBytes()) / (1 << 20));
    }
}

} // namespace

BENCHMARK(BM_FirstPageOf50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll200Pages)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
