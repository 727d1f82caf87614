// The backup's list of files (CollectBackupFiles: every name of the data folder and of a
// document folder of 10,000 documents, with its status) against the same two folders listed
// by the plain system calls in the same run: readdir and one fstatat per entry in the open
// folder. Target: at most 2.5 times (ratio). The documents are empty: a listing never reads
// them.
#include "app/backupzip.h"
#include "bench/benchtiming.h"
#include "core/programfolders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 10000;
constexpr int kRuns = 7;

struct Base {
    fs::path root;
    Base() {
        char pattern[] = "/tmp/zulauf-bench-listing-XXXXXX";
        root = ::mkdtemp(pattern);
        fs::create_directories(root / "daten");
        fs::create_directories(root / "pdf");
        for (const char* name : {"zulauf3.vdt", "data.ini", "regruppen.txt", "zahlarten.txt"})
            std::ofstream(root / "daten" / name) << "x";
        for (int i = 0; i < kDocuments; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 10 ? "doc%07d.pdf" : "doc%07d.xml", i);
            ::close(::open((root / "pdf" / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
    }
    ~Base() { fs::remove_all(root); }
};

// The reference: each folder opened once, each entry's status read once in it.
size_t PlainListing(const fs::path& base) {
    size_t found = 0;
    for (const char* folder : {"daten", "pdf"}) {
        DIR* d = ::opendir((base / folder).c_str());
        if (!d) std::abort();
        while (dirent* e = ::readdir(d)) {
            struct stat st;
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                ++found;
        }
        ::closedir(d);
    }
    return found;
}

void BM_BackupListAgainstReaddir(benchmark::State& state) {
    Base base;
    fs::current_path(base.root);
    ResetProgramFoldersForTest();
    for (auto _ : state) {
        size_t ours = 0, plain = 0;
        const double oursMs = bench::MinMs(kRuns, [&] {
            CMyStringArray files;
            CollectBackupFiles(files);
            ours = size_t(files.GetSize());
        });
        const double plainMs = bench::MinMs(kRuns, [&] { plain = PlainListing(base.root); });
        if (ours != plain) state.SkipWithError("the listings differ");
        state.counters["ratio"] = plainMs > 0 ? oursMs / plainMs : 0;
        state.counters["ms"] = oursMs;
        state.counters["reference_ms"] = plainMs;
        std::printf("list of %zu files: ours %.2f ms, readdir+fstatat %.2f ms\n", ours, oursMs, plainMs);
        state.SetIterationTime(oursMs / 1000);
    }
    fs::current_path("/");
}

} // namespace

BENCHMARK(BM_BackupListAgainstReaddir)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
