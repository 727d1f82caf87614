// Writing a list as PDF: a list of 100 portrait pages laid out as the list pages do it, written
// by the program's own writer (SaveAsPdf without asking), against printing the very same
// document onto Qt's PDF-file printer in the same run. ratio = own writer / Qt printer (target
// at most 1); size_ratio = the own file's size / the Qt printer's file's size (at most 1).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "ui/listprintlayout.h"
#include "ui/printdocument.h"

#include "platform/win/gdi/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// Rows until the document has `pages` pages.
void LayOut(CPrintDocument& doc, int pages) {
    const int columns = 5;
    const char* captions[] = {"Datum", "Firma", "Rechnung", "Betrag", "Offen"};
    for (int rows = pages * 40;; rows += 10) {
        CListPrintLayout layout;
        layout.SetColumns(columns);
        layout.SetRowCount(rows);
        for (int c = 0; c < columns; ++c) layout.m_captions[size_t(c)] = captions[c];
        for (int r = 0; r < rows; ++r) {
            CString cells[5];
            cells[0].Format("%02d.%02d.2026", r % 28 + 1, r % 12 + 1);
            cells[1].Format("M\xFC"
                            "ller & S\xF6hne Werkstattbedarf %d",
                            r % 40);
            cells[2].Format("RE-%06d", r);
            cells[3].Format("%d,%02d \x80", (r * 37) % 100000, r % 100);
            cells[4].Format("%d,%02d \x80", (r * 11) % 10000, r % 100);
            for (int c = 0; c < columns; ++c) layout.At(r, c) = {cells[c], cells[c]};
        }
        doc.Clear();
        layout.Print(&doc, "Alle Rechnungen", -1, 0, 10, 10, 10, 10);
        if (doc.GetPageCount() >= pages) return;
    }
}

void BM_ListOf100PagesAsPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string own = QDir(dir.path()).filePath("eigen.pdf").toStdString();
    const std::string qt = QDir(dir.path()).filePath("qt.pdf").toStdString();
    gdi::SetNamedPrinterHook([&](const std::string&, const DEVMODE*) {
        return gdi::CreatePdfPrinterDC(qt, DMORIENT_PORTRAIT, 300);
    });
    CPrintDocument doc;
    LayOut(doc, 100);
    doc.m_printerName = "PDF";
    for (auto _ : state) {
        bool written = false, printed = false;
        const double ownMs = bench::MinMs(3, [&] { written = doc.SaveAsPdf(0, own.c_str(), 0); });
        const double qtMs = bench::MinMs(3, [&] { printed = doc.Print(0, nullptr); });
        const double ownSize = double(QFileInfo(QString::fromStdString(own)).size());
        const double qtSize = double(QFileInfo(QString::fromStdString(qt)).size());
        state.counters["pages"] = doc.GetPageCount();
        state.counters["own_ms"] = ownMs;
        state.counters["qt_printer_ms"] = qtMs;
        state.counters["ratio"] = ownMs / qtMs;
        state.counters["own_kb"] = ownSize / 1024;
        state.counters["qt_kb"] = qtSize / 1024;
        state.counters["size_ratio"] = qtSize > 0 ? ownSize / qtSize : 0;
        state.counters["written"] = written && printed ? 1 : 0;
    }
    gdi::SetNamedPrinterHook(nullptr);
}
BENCHMARK(BM_ListOf100PagesAsPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
