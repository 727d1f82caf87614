// List export and printing, each against a plain reference measured in the same run:
// - CSV: a report list of 100,000 rows saved with SaveAsCsv, against writing the very same
//   bytes from the same texts with a plain loop (quote every field, ";" and CR LF into one
//   buffer, one write). ratio = export / plain; the export reads every cell from the list
//   and writes through a temporary file, yet stays below the plain loop, which grows one
//   large buffer where the export writes in 1 MB pieces.
// - Printing: 5,000 rows laid out into a print document with the screen measure, against a
//   plain loop that measures every cell once in bold and adds one text element per cell.
//   The layout tries font sizes from 12 points down (each text measured once per size) and
//   adds headers, lines and page breaks; ratio = layout / plain, about 1.3 here.
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "ui/listprintlayout.h"
#include "ui/newlistctrl2.h"
#include "ui/printdocument.h"
#include "ui/textmeasurer.h"

#include "platform/win/listview_types.h"
#include "platform/win/winuser.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

CString Cell(int row, int column) {
    CString text;
    switch (column) {
    case 0:
        text.Format("%02d.%02d.2024", row % 28 + 1, row % 12 + 1);
        break;
    case 1:
        text.Format("M\xFC"
                    "ller & S\xF6hne Gro\xDF"
                    "handel f\xFCr Werkstattbedarf; Filiale %d",
                    row % 50);
        break;
    case 2:
        text.Format("Rechnung \"RE-%06d\"", row);
        break;
    default:
        text.Format("%d,%02d", (row * 37) % 100000, row % 100);
        break;
    }
    return text;
}

void BM_CsvExport100000Rows(benchmark::State& state) {
    const int rows = 100000, columns = 4;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchCsvParent";
    RegisterClass(&wc);
    HWND parent =
        CreateWindowEx(0, "BenchCsvParent", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    CWnd* parentWnd = CWnd::FromHandle(parent);
    CNewListCtrl2 list;
    list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 600, 400), parentWnd, 1);
    list.SetColumnCount(columns);
    const char* captions[] = {"Datum", "Firma", "Nummer", "Betrag"};
    for (int c = 0; c < columns; ++c) list.SetColumn(c, captions[c], c == 3 ? LVCFMT_RIGHT : LVCFMT_LEFT, 0);
    std::vector<CString> texts; // the same cells for the plain loop, row after row
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) texts.push_back(Cell(r, c));
        int item = list.AddItem(texts[size_t(r) * columns]);
        for (int c = 1; c < columns; ++c) list.SetCellText(item, c, texts[size_t(r) * columns + size_t(c)]);
    }
    QTemporaryDir dir;
    std::string listPath = QDir(dir.path()).filePath("liste.csv").toStdString();
    std::string plainPath = QDir(dir.path()).filePath("plain.csv").toStdString();

    for (auto _ : state) {
        double exported = bench::MinMs(5, [&] { list.SaveAsCsv(listPath.c_str()); });
        double plain = bench::MinMs(5, [&] {
            std::string out;
            const CString* cell = texts.data();
            auto field = [&](const CString& text, bool first) {
                if (!first) out += ';';
                out += '"';
                for (char ch : text.str()) {
                    if (ch == '"') out += '"';
                    out += ch;
                }
                out += '"';
            };
            for (int c = 0; c < columns; ++c) field(captions[c], c == 0);
            out += "\r\n";
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) field(*cell++, c == 0);
                out += "\r\n";
            }
            FILE* f = std::fopen(plainPath.c_str(), "wb");
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
        });
        state.counters["export_ms"] = exported;
        state.counters["plain_ms"] = plain;
        state.counters["ratio"] = exported / plain;
    }
    list.DestroyWindow();
    DestroyWindow(parent);
}
BENCHMARK(BM_CsvExport100000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LayOut5000RowsForPrinting(benchmark::State& state) {
    const int rows = 5000, columns = 4;
    CListPrintLayout layout;
    layout.SetColumns(columns);
    layout.SetRowCount(rows);
    for (int c = 0; c < columns; ++c) layout.m_captions[size_t(c)].Format("Spalte %d", c + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CString text = Cell(r, c);
            layout.At(r, c) = {c == 3 ? "<b>" + text : text, text};
        }
    int pages = 0;
    for (auto _ : state) {
        double laidOut = bench::MinMs(3, [&] {
            CPrintDocument doc;
            layout.Print(&doc, "Rechnungen", -1, 0, 10, 10, 10, 10);
            pages = doc.GetPageCount();
        });
        double plain = bench::MinMs(3, [&] {
            CPrintDocument doc;
            CTextMeasurer measurer;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    CSize size = measurer.Measure("Arial", 12, 1, layout.At(r, c).text);
                    RECT rect{0, r, size.cx, r + size.cy};
                    doc.AddText(layout.At(r, c).text, &rect, 0, 12, 1);
                }
        });
        state.counters["layout_ms"] = laidOut;
        state.counters["plain_ms"] = plain;
        state.counters["ratio"] = laidOut / plain;
        state.counters["pages"] = pages;
    }
}
BENCHMARK(BM_LayOut5000RowsForPrinting)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
