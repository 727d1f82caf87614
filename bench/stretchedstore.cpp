// The open of a store whose file was made long by other means (a byte planted right after its
// header's block count, then the file made 1 TB long, sparse) against the open of the same store
// as it was, in the same run: an index build, a load by id and a full iteration of 2,000 invoices,
// each by a fresh store object. The ratio is stretched / as it was: the stretched open reads on
// past the count to the first long run of free blocks and writes its log line (a few milliseconds
// more); walking the stretch would cost minutes. The figures of both are reported in milliseconds.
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

void BM_OpenStretchedStore(benchmark::State& state) {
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
    {
        std::fstream f(stretched, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(bytes));
        f.put('\1');
    }
    fs::resize_file(stretched, uint64_t(1) << 40);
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

} // namespace

BENCHMARK(BM_OpenStretchedStore)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
