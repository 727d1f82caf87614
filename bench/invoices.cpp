// The invoice list's texts and its search over 100,000 invoices of 5,000 companies.
// Counters:
//   texts_vs_linear_caches   the 21 list texts of every invoice with the hashed company caches
//                            against the same with the caches searched linearly (shown only);
//   search_vs_linear_caches  the search of every invoice, hashed against linear (shown only);
//   lookups_vs_linear_caches the company name and number of every invoice alone, hashed
//                            against linear: what the caches themselves cost, without the
//                            amount and date texts that dominate the two counters above;
//   texts_vs_iteration       reading every invoice from the store and filling its texts against
//                            reading them alone (target <= 3x).
#include "bench/benchtiming.h"
#include "bench/invoicestore.h"
#include "core/amounttext.h"
#include "core/programfolders.h"
#include "store/firmencache.h"
#include "store/invoicesearch.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using bench::MinMs;

bench::InvoiceStore& GetData() {
    static bench::InvoiceStore data;
    return data;
}

void FillAll() {
    CStringArray texts;
    for (auto& z : GetData().invoices) benchmark::DoNotOptimize(z->GetListTexts(texts));
}

void LookUpAll() {
    size_t sum = 0;
    for (auto& z : GetData().invoices) {
        const uint32_t id = uint32_t(z->m_firmaId);
        sum += CFirmenCache::GetNumber(id) + size_t(CFirmenCache::GetName(id).GetLength());
    }
    benchmark::DoNotOptimize(sum);
}

void SearchAll() {
    // As the list's search does: the term made ready once, then every invoice tested.
    const CInvoiceSearch search("lieferant 4999 ");
    int hits = 0;
    for (auto& z : GetData().invoices) hits += search.Matches(*z);
    benchmark::DoNotOptimize(hits);
}

void IterateStore(bool texts) {
    CZulauf z;
    CStringArray out;
    int n = 0;
    while (z.GetNext()) {
        if (texts) z.GetListTexts(out);
        ++n;
    }
    benchmark::DoNotOptimize(n);
}

void BM_ListTexts(benchmark::State& state) {
    GetData();
    for (auto _ : state) FillAll();
    double hashed = MinMs(3, FillAll);
    CFirmenCache::SetLinearLookup(true);
    double linear = MinMs(1, FillAll);
    CFirmenCache::SetLinearLookup(false);
    state.counters["hashed_ms"] = hashed;
    state.counters["linear_ms"] = linear;
    state.counters["texts_vs_linear_caches"] = linear / hashed;
}

void BM_CompanyLookups(benchmark::State& state) {
    GetData();
    for (auto _ : state) LookUpAll();
    double hashed = MinMs(3, LookUpAll);
    CFirmenCache::SetLinearLookup(true);
    double linear = MinMs(1, LookUpAll);
    CFirmenCache::SetLinearLookup(false);
    state.counters["hashed_ms"] = hashed;
    state.counters["linear_ms"] = linear;
    state.counters["lookups_vs_linear_caches"] = linear / hashed;
}

void BM_Search(benchmark::State& state) {
    GetData();
    for (auto _ : state) SearchAll();
    double hashed = MinMs(3, SearchAll);
    CFirmenCache::SetLinearLookup(true);
    double linear = MinMs(1, SearchAll);
    CFirmenCache::SetLinearLookup(false);
    state.counters["hashed_ms"] = hashed;
    state.counters["linear_ms"] = linear;
    state.counters["search_vs_linear_caches"] = linear / hashed;
}

void BM_TextsAgainstIteration(benchmark::State& state) {
    GetData();
    for (auto _ : state) IterateStore(true);
    // The two walks take turns, so a busy spell of the machine falls on both alike; the fastest
    // of each counts (a single disturbed walk of the shorter reference swung the ratio past 3).
    double plain = 1e300, withTexts = 1e300;
    for (int round = 0; round < 5; ++round) {
        plain = std::min(plain, MinMs(1, [] { IterateStore(false); }));
        withTexts = std::min(withTexts, MinMs(1, [] { IterateStore(true); }));
    }
    state.counters["iteration_ms"] = plain;
    state.counters["with_texts_ms"] = withTexts;
    state.counters["texts_vs_iteration"] = withTexts / plain;
}
} // namespace

BENCHMARK(BM_ListTexts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CompanyLookups)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextsAgainstIteration)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
