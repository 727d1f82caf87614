// The update notes in the report text control against references measured in the same run:
// - loading a 10,000-line notes file, laying it out and painting the first screen, against a
//   plain read of the file's lines (std::getline into strings); target at most 5 times;
// - a resize (layout and paint again) of 20,000 lines against 10,000, per line: the layout is
//   one pass over the rows, so the figure stays near 1 (target at most 1.5).
#include "app/reportctrl.h"
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "ui/bitmapdc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Notes as the manual page shows them: headings, rules, two-column entries, some bars.
std::string WriteNotes(const fs::path& dir, int lines) {
    const fs::path path = dir / ("update_" + std::to_string(lines) + ".txt");
    std::ofstream out(path, std::ios::binary);
    out << "\xEF\xBB\xBF";
    for (int i = 0; i < lines; ++i) {
        switch (i % 10) {
        case 0:
            out << "<b>Version 3." << i / 10 << "\t<gray>Dezember 2026\n";
            break;
        case 1:
            out << "<line>\n";
            break;
        case 5:
            out << "<green>Verbessert\tDie Liste der R\xC3\xBC"
                   "ckst\xC3\xA4nde druckt schneller\t<prozent>"
                << i % 150 << "\n";
            break;
        default:
            out << "<blue>Neu\tEine neue Zeile " << i << " mit einem Text von mittlerer L\xC3\xA4nge\n";
            break;
        }
    }
    return path.string();
}

void BM_LoadLayoutFirstPaint(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("zulauf-bench-notes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string ten = WriteNotes(dir, 10000), twenty = WriteNotes(dir, 20000);
    const int width = 1000, height = 700;
    CBitmapDC dc(nullptr, width, height);
    for (auto _ : state) {
        int rows = 0;
        const double ours = bench::MinMs(7, [&] {
            CReportCtrl c;
            c.LoadFile(ten.c_str());
            c.Paint(&dc, RECT{0, 0, width, height});
            rows = int(c.m_rowHeights.size());
        });
        size_t read = 0;
        const double reference = bench::MinMs(7, [&] {
            std::ifstream in(ten, std::ios::binary);
            std::vector<std::string> lines;
            std::string line;
            while (std::getline(in, line)) lines.push_back(line);
            read = lines.size();
        });
        if (rows != 10000 || read != 10000) state.SkipWithError("not every line was read");
        CReportCtrl probe;
        const double load = bench::MinMs(5, [&] { probe.LoadFile(ten.c_str()); });
        const double layout = bench::MinMs(5, [&] {
            probe.m_rowHeights.clear();
            probe.Layout(probe.m_columnWidths, probe.m_rowHeights, width - 25, 0);
        });
        std::printf("\nload %.2f ms, layout %.2f ms\n", load, layout);

        // A resize: the layout is dropped and made again by the next paint.
        auto resize = [&](const std::string& file) {
            CReportCtrl c;
            c.LoadFile(file.c_str());
            c.Paint(&dc, RECT{0, 0, width, height});
            return bench::MinMs(7, [&] {
                c.m_rowHeights.clear();
                c.Paint(&dc, RECT{0, 0, width - 100, height});
            });
        };
        const double resize10 = resize(ten), resize20 = resize(twenty);
        const double ratio = reference > 0 ? ours / reference : 0;
        const double growth = resize10 > 0 ? (resize20 / 20000) / (resize10 / 10000) : 0;
        state.counters["ratio"] = ratio;
        state.counters["resize_growth_per_line"] = growth;
        std::printf("\n10,000 lines: load, layout and first paint %.2f ms, plain read %.2f ms, ratio %.2f\n"
                    "resize: 10,000 lines %.2f ms, 20,000 lines %.2f ms, growth per line %.2f\n",
                    ours, reference, ratio, resize10, resize20, growth);
        state.SetIterationTime(ours / 1000);
    }
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_LoadLayoutFirstPaint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
