// A new file in folders of 100 and 100,000 files, the way the program makes one, against the
// plain system calls measured in the same run in the same folder (targets: at most 1.5x at
// both sizes):
// - new_file_ratio: CFile::Open with modeCreate (its case-resolved path), write 4 KB, close,
//   against open, write, close and rename of a temporary name (a plain file write);
// - whole_file_ratio: platform::WriteWholeFile of a new name (unique temporary, write, fsync,
//   rename, fsync of the folder), against the same system calls made directly.
// The folder's first lookup lists it once (the fastest of several runs is taken, so that
// listing is not counted); every file after that must cost the same in both folders.
#include "bench/benchtiming.h"
#include "platform/mfc/afx.h"
#include "platform/sys/wholefilewrite.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFilesPerRun = 200;
constexpr int kRuns = 5;
const std::string kBytes(4096, 'x');

struct Folder {
    std::string path;
    int next = 0;
    explicit Folder(int files) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zulauf-bench-XXXXXX").string();
        path = std::string(::mkdtemp(tmpl.data())) + "/pdf";
        std::filesystem::create_directory(path);
        for (int i = 0; i < files; ++i) {
            int fd =
                ::open((path + "/vorhanden" + std::to_string(i) + ".pdf").c_str(), O_CREAT | O_WRONLY, 0644);
            ::close(fd);
        }
    }
    ~Folder() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
    std::string NewName() { return path + "/Rechnung" + std::to_string(next++) + ".pdf"; }
};

void PlainWrite(const std::string& name, bool sync, const std::string& folder) {
    std::string temp = name + ".tmp-plain";
    int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && ::write(fd, kBytes.data(), kBytes.size()) == ssize_t(kBytes.size());
    if (sync) ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ::rename(temp.c_str(), name.c_str()) == 0 && ok;
    if (sync) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    if (!ok) std::abort();
}

void ProgramNewFile(const std::string& name) {
    CFile f;
    if (!f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite)) std::abort();
    f.Write(kBytes.data(), UINT(kBytes.size()));
    f.Close();
}

struct Pair {
    double program = 0, plain = 0;
};

// Both ways in one folder, so both see about the same folder size. The program's runs come
// first and together: the plain writes change the folder behind the program's back (as
// another program would), which makes its next lookup list the folder once more.
Pair Measure(Folder& folder, bool whole) {
    auto program = [&] {
        for (int i = 0; i < kFilesPerRun; ++i) {
            if (!whole)
                ProgramNewFile(folder.NewName());
            else if (!platform::WriteWholeFile(folder.NewName(), kBytes))
                std::abort();
        }
    };
    auto plain = [&] {
        for (int i = 0; i < kFilesPerRun; ++i) PlainWrite(folder.NewName(), whole, folder.path);
    };
    Pair best;
    best.program = bench::MinMs(kRuns, program);
    best.plain = bench::MinMs(kRuns, plain);
    return best;
}

void Report(benchmark::State& state, const char* counter, const char* what, int files, const Pair& p) {
    double ratio = p.program / p.plain;
    state.counters[counter] = ratio;
    state.counters["program_us_per_file"] = 1000 * p.program / kFilesPerRun;
    state.counters["plain_us_per_file"] = 1000 * p.plain / kFilesPerRun;
    std::printf("%s in a folder of %d files: program %.1f us, plain %.1f us per file, ratio %.2fx (target "
                "1.5x)\n",
                what, files, 1000 * p.program / kFilesPerRun, 1000 * p.plain / kFilesPerRun, ratio);
}

void BM_NewFile(benchmark::State& state) {
    int files = int(state.range(0));
    Folder folder(files);
    Pair p;
    for (auto _ : state) p = Measure(folder, false);
    Report(state, "new_file_ratio", "new file", files, p);
}
BENCHMARK(BM_NewFile)->Arg(100)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeFile(benchmark::State& state) {
    int files = int(state.range(0));
    Folder folder(files);
    Pair p;
    for (auto _ : state) p = Measure(folder, true);
    Report(state, "whole_file_ratio", "whole-file write", files, p);
}
BENCHMARK(BM_WholeFile)->Arg(100)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
