// Loading a 5,000-line single-language file (UTF-8 with numeric entities) into the
// translation table, against only reading the same file's lines (the floor any loader pays).
#include "core/languagefiles.h"
#include "core/programfolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kLines = 5000;

// The process stays in the temporary folder for the fixture's whole life, because LoadOnce opens
// its file by bare name. The stream closes when the constructor ends, so the file is complete
// before anything reads it.
struct Fixture {
    std::string dir, oldCwd;
    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zulauf-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer.
        dir = ::mkdtemp(tmpl.data());
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        ResetProgramFoldersForTest();
        std::ofstream out(dir + "/lang_bench_nl.ini", std::ios::binary);
        out << "; Nederlands\r\n";
        // The doubled backslash puts a literal backslash and n into the file, while \t is a real
        // tab between the two texts. With the heading line the file has 5,001 lines, of which
        // kLines are items.
        for (int i = 0; i < kLines; ++i)
            out << "item=Text Nummer " << i << " f\xC3\xBCr die Oberfl&#228;che\\n\tTekst nummer " << i
                << " voor het scherm &#8364;\r\n";
    }
    ~Fixture() {
        std::filesystem::current_path(oldCwd);
        std::filesystem::remove_all(dir);
    }
};

// Built on the first call and removed at program exit. LoadOnce does not call this itself, so each
// benchmark does so first, which also keeps the file's creation out of the timings.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

int LoadOnce() {
    SetCurrentLanguage(1);
    CTranslationTable table;
    LoadLanguageFile(table, "lang_bench_de.ini");
    return table.GetRowCount();
}

size_t ReadLinesOnly() {
    CStdioFile file;
    size_t total = 0;
    if (!file.Open((Data().dir + "/lang_bench_nl.ini").c_str(), CFile::modeRead)) return 0;
    CString line;
    while (file.ReadString(line)) total += size_t(line.GetLength());
    return total;
}

void BM_LoadLanguageFile(benchmark::State& state) {
    Data();
    // A load that stopped early would look fast, so the row count must be exactly 5,000 before
    // timing starts.
    if (LoadOnce() != kLines) state.SkipWithError("not every line was loaded");
    for (auto _ : state) benchmark::DoNotOptimize(LoadOnce());
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMillisecond);

void BM_ReadLinesOnly(benchmark::State& state) {
    Data();
    for (auto _ : state) benchmark::DoNotOptimize(ReadLinesOnly());
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Data();
    double load = 0, read = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 10; ++k) benchmark::DoNotOptimize(LoadOnce());
        auto t1 = std::chrono::steady_clock::now();
        for (int k = 0; k < 10; ++k) benchmark::DoNotOptimize(ReadLinesOnly());
        auto t2 = std::chrono::steady_clock::now();
        // Seconds per call: ten loads in 0.05 s give 0.005, printed below as 5.00 ms.
        load = std::chrono::duration<double>(t1 - t0).count() / 10;
        read = std::chrono::duration<double>(t2 - t1).count() / 10;
    }
    state.counters["ratio"] = load / read;
    std::printf("5,000-line language file: load %.2f ms, reading its lines only %.2f ms, load/read %.1f\n",
                load * 1000, read * 1000, load / read);
}
BENCHMARK(BM_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
