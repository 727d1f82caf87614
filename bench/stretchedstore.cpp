// The open of a store whose file was made long by other means against the open of the same store
// as it was, in the same run: an index build, a load by id and a full iteration of 2,000 invoices,
// each by a fresh store object. BM_OpenStretchedStore: a byte planted right after its header's
// block count, then the file made 1 TB long, sparse; the open reads on past the count to the first
// long run of free blocks and writes its log line (a few milliseconds more).
// BM_OpenStoreOfCraftedMoves: a header whose move count near 2^32 vouches for a count near 2^32,
// over a file as long (a terabyte of holes); the open asks the system where the data ends and
// writes its log line.
// Walking either stretch would cost minutes. The ratio is stretched / as it was; the figures of
// both are reported in milliseconds.
#include "store/varbase.h"
#include "store/zulauf.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kInvoices = 2000;

// The open as the start does it: the index, a load by id, the invoices of the first page.
double OpenSeconds(const fs::path& file, uint32_t id) {
    const auto start = std::chrono::steady_clock::now();
    CVarBase& store = GetMainStore();
    store.SetPath(file.c_str());
    int found = 0;
    if (store.BuildIndex()) {
        CZulauf one;
        found += store.LoadById(one, id) ? 1 : 0;
        CZulauf z;
        while (z.GetNext()) ++found;
    }
    store.SetPath("");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return found == kInvoices + 1 ? seconds : -1;
}

void PutLe32(std::fstream& f, std::streamoff at, uint32_t value) {
    f.seekp(at);
    for (int i = 0; i < 4; ++i) f.put(char(value >> (8 * i)));
}

// A byte right after the count, then a terabyte.
void PlantAndStretch(const fs::path& file, uint64_t bytes) {
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(bytes));
        f.put('\1');
    }
    fs::resize_file(file, uint64_t(1) << 40);
}

// A move count of 2^32 - 2,000 and a block count of 2^32 - 1,000, the file as long.
void CraftMovesAndStretch(const fs::path& file, uint64_t) {
    constexpr uint64_t kBlocks = (uint64_t(1) << 32) - 1000;
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        PutLe32(f, CVarBase::kHeaderBlocks, uint32_t(kBlocks));
        PutLe32(f, CVarBase::kHeaderMoves, uint32_t(kBlocks - 1000));
    }
    fs::resize_file(file, kBlocks * CVarBase::kBlock);
}

void OpenAgainstPlain(benchmark::State& state, void (*stretch)(const fs::path&, uint64_t)) {
    char folder[] = "/tmp/zulauf-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path plain = fs::path(folder) / "plain.vdt", stretched = fs::path(folder) / "stretched.vdt";
    uint32_t id = 0;
    {
        CVarBase store(plain.c_str());
        for (int i = 0; i < kInvoices; ++i) {
            CZulauf z;
            z.m_nummer.Format("RE-%06d", i + 1);
            z.m_text = "Wareneingang";
            store.Insert(z, TRUE);
            if (i == kInvoices / 2) id = z.m_id;
        }
    }
    const uint64_t bytes = fs::file_size(plain);
    fs::copy_file(plain, stretched);
    stretch(stretched, bytes);
    double asItWas = 0, longer = 0;
    for (auto _ : state) {
        asItWas = OpenSeconds(plain, id);
        longer = OpenSeconds(stretched, id);
        state.SetIterationTime(asItWas + longer);
    }
    if (asItWas < 0 || longer < 0) state.SkipWithError("an open did not find every invoice");
    state.counters["ratio"] = asItWas > 0 ? longer / asItWas : 0;
    state.counters["plain_ms"] = asItWas * 1000;
    state.counters["stretched_ms"] = longer * 1000;
    fs::remove_all(folder);
}

void BM_OpenStretchedStore(benchmark::State& state) {
    OpenAgainstPlain(state, PlantAndStretch);
}

void BM_OpenStoreOfCraftedMoves(benchmark::State& state) {
    OpenAgainstPlain(state, CraftMovesAndStretch);
}

} // namespace

BENCHMARK(BM_OpenStoreOfCraftedMoves)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStretchedStore)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
