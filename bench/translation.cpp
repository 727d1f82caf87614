// Translation lookups: 10,000 lookups in a 5,000-entry table through the hash index against
// the scan of the German column from its first row. Reports the ratio (target: 50x or more).
#include "core/translationtable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEntries = 5000;
constexpr int kLookups = 10000;

// The table is built by the lambda on the first call and then shared by all lookups, which only
// read it. Row i holds its own number in both languages, so no two German texts are equal.
const CTranslationTable& Table() {
    static CTranslationTable table = [] {
        CTranslationTable t;
        for (int i = 0; i < kEntries; ++i) {
            CString texts[kLanguageCount];
            // The literal is split because a hex escape takes every hex digit that follows: in one
            // piece, the c of "che" would become part of \xE4.
            texts[0].Format("Text Nummer %d der Oberfl\xE4"
                            "che",
                            i);
            texts[1].Format("Tekst nummer %d", i);
            t.AddEntry(texts);
        }
        return t;
    }();
    return table;
}

std::vector<CString> Queries() {
    std::vector<CString> queries;
    // 7919 shares no factor with 5,000, so neighbouring queries land far apart: i = 1 asks for row
    // 2919, i = 2 for row 838. The 9,000 hits fall on 4,500 different rows, each asked for twice.
    for (int i = 0; i < kLookups; ++i) {
        CString q;
        // Mixed case, spread over the whole table, one in ten not in it.
        if (i % 10 == 9)
            q.Format("FEHLT %d", i);
        else
            q.Format("TEXT nummer %d DER oberfl\xC4"
                     "CHE",
                     (i * 7919) % kEntries);
        queries.push_back(q);
    }
    return queries;
}

// Adds up the returned row numbers, not the number of hits, so the result depends on every lookup.
// Both variants share the same loop and table and differ only in the function called.
template <bool Indexed> long RunLookups(const std::vector<CString>& queries) {
    const CTranslationTable& table = Table();
    long found = 0;
    for (const CString& q : queries) found += Indexed ? table.FindRow(q) : table.FindRowLinear(q);
    return found;
}

void BM_IndexedLookups(benchmark::State& state) {
    auto queries = Queries();
    for (auto _ : state) benchmark::DoNotOptimize(RunLookups<true>(queries));
}
BENCHMARK(BM_IndexedLookups)->Unit(benchmark::kMillisecond);

void BM_LinearScanLookups(benchmark::State& state) {
    auto queries = Queries();
    for (auto _ : state) benchmark::DoNotOptimize(RunLookups<false>(queries));
}
// The fixed count keeps the library from repeating the slow scan until its minimum time is
// reached.
BENCHMARK(BM_LinearScanLookups)->Unit(benchmark::kMillisecond)->Iterations(3);

// One direct measurement of both, printed as a ratio.
void BM_Ratio(benchmark::State& state) {
    auto queries = Queries();
    double indexed = 0, linear = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // One indexed pass is short, so twenty are timed together and divided by 20 below; both
        // figures then stand for one pass over the 10,000 queries.
        for (int k = 0; k < 20; ++k) benchmark::DoNotOptimize(RunLookups<true>(queries));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RunLookups<false>(queries));
        auto t2 = std::chrono::steady_clock::now();
        indexed = std::chrono::duration<double>(t1 - t0).count() / 20;
        linear = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["indexed_ms"] = indexed * 1000;
    state.counters["linear_ms"] = linear * 1000;
    state.counters["ratio"] = linear / indexed;
    std::printf("translation lookups: indexed %.3f ms, linear %.3f ms, ratio %.0fx (target 50x)\n",
                indexed * 1000, linear * 1000, linear / indexed);
}
// Each pass of the loop overwrites both times, so a single iteration is enough.
BENCHMARK(BM_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
