// Invoice entry on a store of 100,000 invoices of 5,000 companies, and the company chooser's
// search over 20,000 companies, each against a plain iteration of the same records.
// Counters:
//   ok_check_vs_iteration     the duplicate-number question of the invoice dialog's OK (the
//                             invoice-number index, built once) against reading every invoice
//                             of the store (target <= 0.1x: no pass over the store per OK);
//   first_ok_vs_iteration     the first OK of the process, which builds the index (one pass),
//                             after the one pass over the invoices that start-up makes (target
//                             <= 1.5x);
//   search_vs_iteration       the chooser's search ("1", matching numbers and names) over the
//                             company caches against reading every company record (target <= 1x).
#include "bench/benchtiming.h"
#include "core/programfolders.h"
#include "entry/firmawaehlendlg.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/rechnungsnummernindex.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {
constexpr int kInvoices = 100000;
constexpr int kCompanies = 5000;
constexpr int kChooserCompanies = 20000;

using bench::MinMs;

struct Folder {
    std::string path;
    explicit Folder(const char* store) {
        char tmpl[] = "/tmp/zulauf-bench-XXXXXX";
        path = ::mkdtemp(tmpl);
        std::filesystem::create_directories(path + "/daten");
        if (::chdir(path.c_str()) != 0) std::abort();
        ResetProgramFoldersForTest();
        GetMainStore().Close();
        GetMainStore().SetPath(GetDataFilePath(store));
        GetMainStore().ReleaseFile();
        VatRateCache::SetForTest(700, 1900);
        CFirmenCache::Clear();
        CRechnungsnummernIndex::Invalidate();
    }
    ~Folder() {
        GetMainStore().Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

template <class Fill> void InsertAll(int n, Fill fill) {
    CVarBase& store = GetMainStore();
    store.Open();
    uint8_t header[CVarBase::kBlock];
    store.AcquireHeader(header);
    for (int i = 0; i < n; ++i) fill(i);
    store.ReleaseHeader(header, FALSE);
    store.Close();
}

template <class Record> void IterateAll() {
    Record r;
    int n = 0;
    while (r.GetNext()) ++n;
    benchmark::DoNotOptimize(n);
}

void BM_OkDuplicateCheck(benchmark::State& state) {
    Folder folder("zulauf3.vdt");
    std::mt19937 rng(11);
    InsertAll(kCompanies, [](int c) {
        CFirma f;
        f.m_nummer = c + 1;
        f.m_name.Format("Lieferant %d GmbH", c);
        GetMainStore().Insert(f, TRUE);
    });
    InsertAll(kInvoices, [&rng](int i) {
        CZulauf z;
        z.m_nummer.Format("RE-%06d", i);
        z.m_text = "Material und Leistungen";
        z.m_firmaId = int32_t(1 + rng() % kCompanies);
        z.m_betrag[2] = int(rng() % 1000000);
        GetMainStore().Insert(z, TRUE);
    });
    CFirmenCache::Load();
    // The program has read its invoices once before the first OK (the list page at start-up):
    // the first OK is measured after one pass, as the program meets it.
    IterateAll<CZulauf>();
    int hits = 0;
    const double first = MinMs(1, [&] { hits += CRechnungsnummernIndex::Contains(17, "RE 000017"); });
    for (auto _ : state) hits += CRechnungsnummernIndex::Contains(17, "re-000017");
    const double ok = MinMs(5, [&] { hits += CRechnungsnummernIndex::Contains(42, "RE-123456"); });
    const double iteration = MinMs(3, IterateAll<CZulauf>);
    benchmark::DoNotOptimize(hits);
    state.counters["ok_ms"] = ok;
    state.counters["first_ok_ms"] = first;
    state.counters["iteration_ms"] = iteration;
    state.counters["ok_check_vs_iteration"] = ok / iteration;
    state.counters["first_ok_vs_iteration"] = first / iteration;
}

void BM_ChooserSearch(benchmark::State& state) {
    Folder folder("zulauf3.vdt");
    InsertAll(kChooserCompanies, [](int c) {
        CFirma f;
        f.m_nummer = c + 1;
        f.m_name.Format("B\xFCrobedarf Lieferant %d GmbH & Co. KG", c);
        GetMainStore().Insert(f, TRUE);
    });
    CFirmenCache::Load();
    size_t found = 0;
    for (auto _ : state) found += CFirmaWaehlenDlg::FindCompanies("1").size();
    const double search = MinMs(5, [&] { found += CFirmaWaehlenDlg::FindCompanies("1").size(); });
    const double iteration = MinMs(3, IterateAll<CFirma>);
    benchmark::DoNotOptimize(found);
    state.counters["search_ms"] = search;
    state.counters["iteration_ms"] = iteration;
    state.counters["search_vs_iteration"] = search / iteration;
}
} // namespace

BENCHMARK(BM_OkDuplicateCheck)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChooserSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
