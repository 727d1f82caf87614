// The evaluation pages over 100,000 invoices of 20,000 companies. Counters:
//   pie_vs_selection_sort  the company pie's table (keys preset, amounts added through the
//                          hash map, the ten largest selected) against the same table kept as
//                          parallel key and sum arrays searched linearly and ordered by the
//                          full selection sort, on the same amounts (target >= 50x); the run
//                          fails when the ten slices differ in order or sum;
//   store_pie_vs_iteration the whole company pie read from the record store against reading
//                          the same companies and invoices alone (report).
#include "bench/benchtiming.h"
#include "core/amounttext.h"
#include "core/programfolders.h"
#include "store/firma.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"
#include "views/pietable.h"
#include "views/statistikdaten.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Builds one temporary store of companies and invoices and measures the company pie on it in two
// ways. BM_CompanyPie works on the amounts that Data also keeps in memory, so reading the store
// stays out of its figures. BM_CompanyPieFromStore goes through the records and sets the pie
// against the bare reading. Both share the data behind GetData, which has to be called before a
// clock starts, since its first call inserts all the records.
constexpr int kInvoices = 100000;
constexpr int kCompanies = 20000;

using bench::MinMs;

struct Data {
    std::string folder;
    std::vector<uint32_t> companyIds;
    std::vector<std::pair<uint32_t, int64_t>> amounts; // (company, gross) of every invoice
    CDateRange period;

    Data() {
        // mkdtemp writes the name it chose over the X characters, so this has to be a writable
        // array.
        char tmpl[] = "/tmp/zulauf-bench-XXXXXX";
        folder = ::mkdtemp(tmpl);
        std::filesystem::create_directories(folder + "/daten");
        if (::chdir(folder.c_str()) != 0) std::abort();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        VatRateCache::SetForTest(700, 1900);
        GetDecimalSeparator(",");
        GetCurrencySymbol("EUR");
        GetMainStore().Open();
        uint8_t header[CVarBase::kBlock];
        // Acquired once here and released after the last invoice, so all 120,000 inserts lie
        // between the two calls; the buffer has to live until then.
        GetMainStore().AcquireHeader(header);
        for (int c = 0; c < kCompanies; ++c) {
            CFirma f;
            f.m_nummer = c + 1;
            f.m_name.Format("Lieferant %05d GmbH", c);
            GetMainStore().Insert(f, TRUE);
            // The id is read after Insert, and the invoices below refer to their company by it.
            companyIds.push_back(f.m_id);
        }
        std::mt19937 rng(5);
        for (int i = 0; i < kInvoices; ++i) {
            CZulauf z;
            z.m_nummer.Format("RE-%06d", i);
            z.m_datum.Set(1 + i % 28, 1 + i % 12, 2026);
            z.m_firmaId = int32_t(companyIds[rng() % companyIds.size()]);
            // From -10000 to 489999, so about 2 in 100 invoices lower their company's sum.
            z.m_betrag[2] = int(rng() % 500000) - 10000;
            z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
            z.m_gruppe = int(rng() % 30);
            GetMainStore().Insert(z, TRUE);
            amounts.emplace_back(uint32_t(z.m_firmaId), CStatistikDaten::InvoiceAmount(z, false));
        }
        GetMainStore().ReleaseHeader(header, FALSE);
        period.m_from.Set(1, 1, 2026);
        period.m_to.Set(31, 12, 2026);
    }
    ~Data() {
        GetMainStore().Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Built on the first call and destroyed at program exit, when the destructor closes the store
// before it removes the folder.
Data& GetData() {
    static Data data;
    return data;
}

using Top = std::vector<std::pair<int64_t, int64_t>>;

Top HashedTopTen() {
    const Data& d = GetData();
    CPieTable table;
    table.Reserve(int(d.companyIds.size()) + 1);
    // Every company gets its entry before the amounts come, so one without invoices is in the
    // table too. SelectionSortTopTen presets the same keys in the same order.
    for (uint32_t id : d.companyIds) table.Preset(id);
    table.Preset(0);
    for (const auto& a : d.amounts) table.Add(a.first, a.second);
    table.SelectTop(10);
    Top top;
    for (int i = 0; i < 10; ++i) top.emplace_back(table.GetAt(i).key, table.GetAt(i).sum);
    // The sum of all the other entries goes last, under -1, a key that no unsigned company id can
    // take.
    top.emplace_back(-1, table.RestSum(10));
    return top;
}

// Parallel key and sum arrays, a linear search per amount, and the selection sort over all.
Top SelectionSortTopTen() {
    const Data& d = GetData();
    std::vector<int64_t> keys, sums;
    // Adds to the key's sum or appends the key. With some 20,000 keys, an amount costs about
    // 10,000 comparisons on average.
    auto setAt = [&](int64_t key, int64_t amount) {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) {
                sums[i] += amount;
                return;
            }
        keys.push_back(key);
        sums.push_back(amount);
    };
    for (uint32_t id : d.companyIds) setAt(id, 0);
    setAt(0, 0);
    for (const auto& a : d.amounts) setAt(a.first, a.second);
    // Swaps whenever a later sum is larger, key and sum together: 3, 5, 4 becomes 5, 3, 4 and then
    // 5, 4, 3. For 20,001 entries that is about 200 million comparisons.
    for (size_t p = 0; p + 1 < keys.size(); ++p)
        for (size_t q = p + 1; q < keys.size(); ++q)
            if (sums[q] > sums[p]) std::swap(keys[p], keys[q]), std::swap(sums[p], sums[q]);
    Top top;
    int64_t rest = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        if (i < 10)
            top.emplace_back(keys[i], sums[i]);
        else
            rest += sums[i];
    top.emplace_back(-1, rest);
    return top;
}

void BM_CompanyPie(benchmark::State& state) {
    GetData();
    for (auto _ : state) benchmark::DoNotOptimize(HashedTopTen());
    // Checked before the timing, so no ratio is reported for differing results. Order counts as
    // well: companies with equal sums must come out in the same order on both sides.
    if (HashedTopTen() != SelectionSortTopTen()) {
        state.SkipWithError("the ten slices differ from the selection sort's");
        return;
    }
    const double hashed = MinMs(5, [] { benchmark::DoNotOptimize(HashedTopTen()); });
    // One run is enough for the slow side, with its more than a billion steps. The ratio below is
    // reference by ours, so here larger is better.
    const double sorted = MinMs(1, [] { benchmark::DoNotOptimize(SelectionSortTopTen()); });
    state.counters["hashed_ms"] = hashed;
    state.counters["selection_sort_ms"] = sorted;
    state.counters["pie_vs_selection_sort"] = sorted / hashed;
}

void ReadStoreOnly() {
    CFirma f;
    int n = 0;
    while (f.GetNext()) ++n;
    CZulauf z;
    while (z.GetNext()) n += GetData().period.Contains(z.GetDatum()) ? 1 : 0;
    // Using the count keeps the compiler from dropping the work that leads to it.
    benchmark::DoNotOptimize(n);
}

// Table and names start empty in each run, so the time covers summing, naming and slicing.
void StorePie() {
    CPieTable table;
    std::vector<std::pair<uint32_t, CString>> names;
    CStatistikDaten::SumFirms(table, names, GetData().period, 400, false);
    benchmark::DoNotOptimize(CStatistikDaten::Slices(table, [](int64_t) { return CString(); }));
}

void BM_CompanyPieFromStore(benchmark::State& state) {
    GetData();
    for (auto _ : state) StorePie();
    const double plain = MinMs(3, ReadStoreOnly);
    const double pie = MinMs(3, StorePie);
    state.counters["iteration_ms"] = plain;
    state.counters["pie_ms"] = pie;
    state.counters["store_pie_vs_iteration"] = pie / plain;
}

} // namespace

// One iteration, because the function does its own repeats and would otherwise run the selection
// sort again for every trial count.
BENCHMARK(BM_CompanyPie)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CompanyPieFromStore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
