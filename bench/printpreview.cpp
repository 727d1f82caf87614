// Print documents of journal size: 10,000 rows laid out for printing (about 300 pages), one
// step of the preview (drawing one page into a preview-sized bitmap) and printing the whole
// document onto the PDF-file printer. The reference is the same preview step in a three-page
// document of the same rows: a step must not grow with the page count (ratio = step in the big
// document / step in the small one, at most 1.5).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "ui/bitmapdc.h"
#include "ui/listprintlayout.h"
#include "ui/printdocument.h"

#include "platform/mfc/cdc.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/printing.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>

namespace {

void LayOut(CPrintDocument& doc, int rows) {
    CListPrintLayout layout;
    const int columns = 6;
    layout.SetColumns(columns);
    layout.SetRowCount(rows);
    const char* captions[] = {"Datum", "Firma", "Rechnung", "Netto", "MwSt", "Brutto"};
    for (int c = 0; c < columns; ++c) layout.m_captions[size_t(c)] = captions[c];
    for (int r = 0; r < rows; ++r) {
        CString cells[6];
        cells[0].Format("%02d.%02d.2026", r % 28 + 1, r % 12 + 1);
        cells[1].Format("M\xFC"
                        "ller & S\xF6hne Werkstattbedarf %d",
                        r % 40);
        cells[2].Format("RE-%06d", r);
        cells[3].Format("%d,%02d", (r * 37) % 100000, r % 100);
        cells[4].Format("%d,%02d", (r * 7) % 19000, r % 100);
        cells[5].Format("%d,%02d", (r * 44) % 119000, r % 100);
        for (int c = 0; c < columns; ++c) layout.At(r, c) = {cells[c], cells[c]};
    }
    layout.Print(&doc, "Rechnungsjournal", -1, 0, 10, 10, 10, 10);
}

// One preview step: the page drawn into a bitmap of a preview's size, as the control paints it.
double StepMs(CPrintDocument& doc, int page) {
    HDC screen = CreateCompatibleDC(nullptr);
    CDC* dc = CDC::FromHandle(screen);
    CBitmapDC bitmap(dc, 800, 1131);
    double ms = bench::MinMs(5, [&] { doc.DrawPage(&bitmap, page, 5, 0, 0, 800, 1131); });
    bitmap.Release();
    DeleteDC(screen);
    return ms;
}

void BM_JournalOf10000Rows(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string pdf = QDir(dir.path()).filePath("journal.pdf").toStdString();
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest& r) {
        gdi::PrintDialogAnswer a;
        a.accepted = true;
        a.settings = r.settings;
        a.dc = gdi::CreatePdfPrinterDC(pdf, r.settings.orientation, 300);
        return a;
    });
    for (auto _ : state) {
        CPrintDocument big, small;
        double layoutMs = bench::MinMs(1, [&] { LayOut(big, 10000); });
        LayOut(small, 10000 * 3 / big.GetPageCount());
        const int middle = big.GetPageCount() / 2;
        double stepBig = std::max(StepMs(big, middle), StepMs(big, big.GetPageCount() - 2));
        double stepSmall = StepMs(small, 1);
        bool printed = false;
        double printMs = bench::MinMs(1, [&] { printed = big.Print(0, nullptr); });
        state.counters["pages"] = big.GetPageCount();
        state.counters["small_pages"] = small.GetPageCount();
        state.counters["layout_ms"] = layoutMs;
        state.counters["step_ms"] = stepBig;
        state.counters["step_3pages_ms"] = stepSmall;
        state.counters["ratio"] = stepBig / stepSmall;
        state.counters["print_pdf_ms"] = printMs;
        state.counters["printed"] = printed ? 1 : 0;
    }
    gdi::SetPrintDialogHook(nullptr);
}
BENCHMARK(BM_JournalOf10000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
