// Settings reads: 1,000 GetGlobal reads on a 100 KB "data.ini" through the settings store
// (parsed once, revalidated by file identity on every read) against reading and parsing the
// file for every read. A change made by another process between two reads must be seen by
// the very next read. Reports the ratio (target: 20x or more).
#include "core/unistammdaten.h"
#include "platform/sys/inidocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kReads = 1000;

struct Fixture {
    std::string dir, path;
    // Only the key lines count towards the 100 KB, so the section headers make the file slightly
    // larger. A header follows each 500th key: keys 0 to 499 stand in GLOBAL, 500 to 999 in PC499.
    // The stream closes when the constructor ends, so the file is complete before anyone reads it.
    Fixture() {
        // mkdtemp overwrites the X characters in place, so it needs a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "zulauf-bench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        path = dir + "/data.ini";
        std::ofstream out(path, std::ios::binary);
        out << "[GLOBAL]\r\n";
        int i = 0;
        for (size_t written = 0; written < 100 * 1024; ++i) {
            char line[96];
            int n = std::snprintf(line, sizeof line, "Einstellung%05d=Wert %d mit etwas Text dahinter\r\n", i,
                                  i * 7);
            out << line;
            written += size_t(n);
            if (i % 500 == 499) out << "\r\n[PC" << i << "]\r\n";
        }
        keys = i;
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
    int keys = 0;
};

// Built on the first call and shared by all benchmarks; the directory goes when the process exits
// normally.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

CString KeyOf(int i) {
    CString key;
    // 499 is prime, so any 499 consecutive values of i reach each key from 0 to 498 once, in
    // scattered order: i = 14 gives 518 % 499 = 19. Staying below 499 keeps the key ahead of the
    // first PC header.
    key.Format("Einstellung%05d", (i * 37) % 499); // all in GLOBAL
    return key;
}

// The store is created inside the timed call, so its one load of the file is spread over the 1,000
// reads. Summing the lengths gives the reads a result that is used.
long CachedReads() {
    CUniStammdaten settings(Data().path.c_str());
    long total = 0;
    for (int i = 0; i < kReads; ++i) total += settings.GetGlobal(KeyOf(i), "").GetLength();
    return total;
}

long ParseEveryRead() {
    long total = 0;
    for (int i = 0; i < kReads; ++i) {
        std::ifstream in(Data().path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        auto doc = platform::IniDocument::Parse(bytes);
        const std::string* v = doc.Find("GLOBAL", KeyOf(i).str());
        total += v ? long(v->size()) : 0;
    }
    return total;
}

// Another process changes a key; the next read in this process must see it.
void CheckChangeSeenAtOnce() {
    CUniStammdaten settings(Data().path.c_str());
    // Makes the store read the file before the first change, so that the rounds test noticing a
    // change and not a first load.
    settings.GetGlobal("Zaehler", "");
    for (int round = 0; round < 3; ++round) {
        CString value;
        // A different value each round, so a value left from the round before can't pass for the
        // new one.
        value.Format("aus Prozess %d", round);
        pid_t child = ::fork();
        // The child opens its own store and leaves through _exit, which skips static destructors;
        // a normal exit would run the fixture's destructor and delete the directory the parent
        // still uses.
        if (child == 0) {
            CUniStammdaten other(Data().path.c_str());
            ::_exit(other.SetGlobal("Zaehler", value) ? 0 : 1);
        }
        // Waiting for the child to end puts its write before the parent's next read.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (settings.GetGlobal("Zaehler", "") != value) {
            std::fprintf(stderr, "a change by another process was not seen\n");
            std::abort();
        }
    }
}

void BM_GetGlobalCached(benchmark::State& state) {
    // Runs ahead of the timing loop, so the forks don't count in the measured time.
    CheckChangeSeenAtOnce();
    for (auto _ : state) benchmark::DoNotOptimize(CachedReads());
}
BENCHMARK(BM_GetGlobalCached)->Unit(benchmark::kMillisecond);

void BM_ParseEveryRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ParseEveryRead());
}
BENCHMARK(BM_ParseEveryRead)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    double cached = 0, parsed = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The cached pass is short, so five are averaged against a single parsing pass: 10 ms for
        // five is 2 ms each, and 100 ms of parsing then gives a ratio of 50.
        for (int k = 0; k < 5; ++k) benchmark::DoNotOptimize(CachedReads());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ParseEveryRead());
        auto t2 = std::chrono::steady_clock::now();
        cached = std::chrono::duration<double>(t1 - t0).count() / 5;
        parsed = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = parsed / cached;
    std::printf("1,000 GetGlobal reads on %ld KB: cached %.2f ms, parse every read %.2f ms, ratio %.0fx "
                "(target 20x)\n",
                long(std::filesystem::file_size(Data().path) / 1024), cached * 1000, parsed * 1000,
                parsed / cached);
}
BENCHMARK(BM_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
