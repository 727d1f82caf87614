// The invoice journal page over a store of 100,000 invoices of 5,000 companies, measured in one
// run against a reference taken in the same run. Counter:
//   fill_vs_iteration   filling the journal of the invoices' year (one row per invoice and VAT
//                       rate) against reading every invoice from the store (target: at most 3x).
#include "bench/benchtiming.h"
#include "bench/invoicestore.h"
#include "bench/qtbenchmain.h"
#include "views/journaldlg.h"

#include <benchmark/benchmark.h>

namespace {

using bench::MinMs;

void BM_JournalFill(benchmark::State& state) {
    bench::PrepareListPages("bench_journal");
    const double iteration = MinMs(3, [] {
        CZulauf z;
        int rates = 0;
        while (z.GetNext())
            for (int slot = 0; slot < 3; ++slot) rates += z.m_betrag[slot] != 0;
        benchmark::DoNotOptimize(rates);
    });
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1280, 900, nullptr, nullptr);
    auto* page = new CJournalDlg;
    page->Create(IDD_JOURNAL_PAGE, &host);
    page->SetWindowPos(nullptr, 0, 0, 1280, 900, SWP_NOZORDER);
    for (auto _ : state) page->FillList();
    const double fillMs = MinMs(3, [&] { page->FillList(); });
    state.counters["rows"] = page->m_list.GetItemCount();
    state.counters["iteration_ms"] = iteration;
    state.counters["fill_ms"] = fillMs;
    state.counters["fill_vs_iteration"] = fillMs / iteration;
    page->DestroyWindow();
    delete page;
    host.DestroyWindow();
}

} // namespace

BENCHMARK(BM_JournalFill)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
