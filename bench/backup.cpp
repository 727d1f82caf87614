// Backup and restore of a data folder of 10,000 documents (about 1 GB) against the system's
// zip and unzip on the same folder in the same run:
// - the backup (CreateBackupZip) against "zip -r -1" of the same folders; ratio at most 1.5;
// - the restore (RestoreBackupZip: checks, extraction into the staging folder, renames into
//   place) against "unzip" of the reference archive into a fresh folder; ratio at most 1.5;
//   and the moves into place alone, in milliseconds (reported);
// - the peak resident memory of a backup in a process of its own, for 1,000 and for 10,000
//   documents: it must not grow with the data (ratio at most 1.25);
// - the time from a cancel (at about a third of the job) to the end of the backup and of the
//   restore, in milliseconds (under 1,000);
// - the longest single step of three writing copies while a backup runs every 100 ms, against
//   their longest step without backups (BM_WriterBesideBackups/10/100); at most 5; and the same
//   with copies that write without a pause (a bank import, a take-over) beside backups one after
//   the other (BM_WriterBesideBackups/0/0): no failed step, and no step longer than beside the
//   other writers alone.
#include "app/backupzip.h"
#include "bench/benchtiming.h"
#include "core/programfolders.h"
#include "frame/productinfo.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/zip/ziparchive.h"
#include "store/varbase.h"
#include "tests/app/datafolder.h"
#include "tests/store/storetest.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 10000;
constexpr size_t kDocumentBytes = 100 * 1024;

struct Folder {
    fs::path root;
    Folder() {
        char pattern[] = "/tmp/zulauf-bench-backup-XXXXXX";
        root = ::mkdtemp(pattern);
    }
    ~Folder() { fs::remove_all(root); }
};

// A base folder with a small store, the settings and `documents` PDF-like files of mostly
// incompressible bytes (documents carry compressed streams).
void MakeBase(const fs::path& base, int documents) {
    // A store the program wrote (a restore takes no record file that is none) of about a
    // megabyte.
    if (!MakeInvoiceDataFolder(base.string(), 3000, 100)) std::fprintf(stderr, "no store made\n");
    std::ofstream(base / "daten/data.ini") << "[GLOBAL]\nChildID=1\n";
    std::ofstream(base / "daten/regruppen.txt") << "Waren\n";
    std::mt19937_64 rng(11);
    std::string bytes(kDocumentBytes, '\0');
    for (int i = 0; i < documents; ++i) {
        auto* words = reinterpret_cast<uint64_t*>(bytes.data());
        for (size_t w = 0; w < bytes.size() / 8; ++w) words[w] = rng();
        std::memcpy(bytes.data(), "%PDF-1.4\n", 9);
        char name[32];
        std::snprintf(name, sizeof name, "doc%07d.pdf", i);
        std::ofstream(base / "pdf" / name, std::ios::binary) << bytes;
    }
}

void UseBase(const fs::path& base) {
    fs::current_path(base);
    ResetProgramFoldersForTest();
    GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
    GetProductInfo().version = 306;
    GetProductInfo().programId = 26;
}

bool Backup(const fs::path& archive) {
    CMyStringArray files;
    CollectBackupFiles(files);
    BackupOutcome outcome;
    return CreateBackupZip(files, archive.c_str(), false, nullptr, &outcome) && outcome.leftOut.empty();
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

void Report(benchmark::State& state, const char* what, double ours, double reference) {
    double ratio = reference > 0 ? ours / reference : 0;
    state.counters["ratio"] = ratio;
    state.counters["ms"] = ours;
    state.counters["reference_ms"] = reference;
    std::printf("%-10s ours %9.1f ms   reference %9.1f ms   ratio %.3f\n", what, ours, reference, ratio);
}

Folder& Data() {
    static Folder folder;
    static bool made = false;
    if (!made) {
        MakeBase(folder.root / "base", kDocuments);
        made = true;
    }
    return folder;
}

void BM_BackupAgainstZip(benchmark::State& state) {
    Folder& f = Data();
    UseBase(f.root / "base");
    for (auto _ : state) {
        double ours = bench::MinMs(
            2, [&] { fs::remove(f.root / "ours.zip"); },
            [&] {
                if (!Backup(f.root / "ours.zip")) state.SkipWithError("backup failed");
            });
        double reference = bench::MinMs(
            2, [&] { fs::remove(f.root / "ref.zip"); },
            [&] {
                Run("cd '" + (f.root / "base").string() + "' && zip -q -r -1 '" +
                    (f.root / "ref.zip").string() + "' daten pdf backupinfo.txt");
            });
        Report(state, "backup", ours, reference);
        state.SetIterationTime(ours / 1000);
    }
}

void BM_RestoreAgainstUnzip(benchmark::State& state) {
    Folder& f = Data();
    UseBase(f.root / "base");
    if (!fs::exists(f.root / "ours.zip")) Backup(f.root / "ours.zip");
    if (!fs::exists(f.root / "ref.zip"))
        Run("cd '" + (f.root / "base").string() + "' && zip -q -r -1 '" + (f.root / "ref.zip").string() +
            "' daten pdf backupinfo.txt");
    for (auto _ : state) {
        double ours = bench::MinMs(2, [&] {
            CString error;
            if (!RestoreBackupZip((f.root / "ours.zip").c_str(), nullptr, &error))
                state.SkipWithError(error.GetString());
        });
        double reference = bench::MinMs(
            2, [&] { fs::remove_all(f.root / "unzipped"); },
            [&] {
                Run("unzip -q -o '" + (f.root / "ref.zip").string() + "' -d '" +
                    (f.root / "unzipped").string() + "'");
            });
        // The moves alone, the time the data folder is half replaced: what their renames cost.
        // (The staged gigabyte is put on the disk before, as the moves' first sync would.)
        RestoreStage stage;
        CString error;
        double moves = bench::MinMs(
            2,
            [&] {
                if (!RestoreBackupZipStaged((f.root / "ours.zip").c_str(), nullptr, stage, error))
                    state.SkipWithError(error.GetString());
                platform::SyncFileSystemOf(f.root.string());
            },
            [&] {
                if (!MoveStagedFiles(stage, error)) state.SkipWithError(error.GetString());
            });
        state.counters["moves_ms"] = moves;
        std::printf("moves of %d documents into place: %.1f ms\n", kDocuments, moves);
        Report(state, "restore", ours, reference);
        state.SetIterationTime(ours / 1000);
    }
}

// The peak resident memory (kB) of a backup in a child process of its own.
long PeakOfBackup(const fs::path& base, const fs::path& archive) {
    pid_t child = ::fork();
    if (child == 0) {
        UseBase(base);
        ::_exit(Backup(archive) ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

void BM_BackupPeakMemory(benchmark::State& state) {
    Folder& f = Data();
    Folder small;
    MakeBase(small.root / "base", kDocuments / 10);
    for (auto _ : state) {
        long few = PeakOfBackup(small.root / "base", small.root / "a.zip");
        long many = PeakOfBackup(f.root / "base", f.root / "peak.zip");
        fs::remove(f.root / "peak.zip");
        double growth = few > 0 ? double(many) / double(few) : 0;
        state.counters["peak_mb"] = double(many) / 1024;
        state.counters["growth"] = growth;
        std::printf("peak rss: %ld kB for %d documents, %ld kB for %d, growth %.3f\n", few, kDocuments / 10,
                    many, kDocuments, growth);
        state.SetIterationTime(1);
    }
}

// Cancels a job once it has done a third and returns the milliseconds until it ended.
double CancelLatency(const std::function<void(const std::function<bool(double)>&)>& job) {
    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point asked;
    std::thread watcher;
    job([&](double done) {
        if (done >= 0.33 && !cancel) {
            cancel = true;
            asked = std::chrono::steady_clock::now();
        }
        return !cancel;
    });
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
}

void BM_CancelLatency(benchmark::State& state) {
    Folder& f = Data();
    UseBase(f.root / "base");
    if (!fs::exists(f.root / "ours.zip")) Backup(f.root / "ours.zip");
    CMyStringArray files;
    CollectBackupFiles(files);
    std::vector<platform::ZipSourceFile> sources;
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        sources.push_back({std::string("pdf/") + std::to_string(i), files[i].GetString()});
    for (auto _ : state) {
        double backup = CancelLatency([&](const std::function<bool(double)>& progress) {
            platform::ZipCallbacks cb;
            cb.progress = progress;
            platform::WriteZipArchive((f.root / "cancel.zip").string(), sources, 1, cb);
        });
        double restore = CancelLatency([&](const std::function<bool(double)>& progress) {
            platform::ZipReader reader;
            reader.Open((f.root / "ours.zip").string());
            uint64_t total = 0, done = 0;
            for (auto& e : reader.Entries()) total += e.size;
            fs::create_directories(f.root / "cancelled");
            for (auto& e : reader.Entries()) {
                auto status = reader.ExtractEntry(
                    e.index, (f.root / "cancelled" / std::to_string(e.index)).string(),
                    [&](uint64_t w) { return progress(double(done + w) / double(total)); }, nullptr);
                if (status != platform::ZipStatus::Ok) break;
                done += e.size;
            }
            fs::remove_all(f.root / "cancelled");
        });
        state.counters["backup_cancel_ms"] = backup;
        state.counters["restore_cancel_ms"] = restore;
        std::printf("cancel to end: backup %.1f ms, restore %.1f ms\n", backup, restore);
        state.SetIterationTime(std::max(backup, restore) / 1000);
    }
}

// One writing copy of BM_WriterBesideBackups: inserts, saves that grow or shrink, and deletes of its
// own records, with the store's own lock retry and limit.
struct Writer {
    CVarBase& store;
    std::mt19937 rng;
    std::vector<uint32_t> mine;
    bool Step() {
        TestRecord r(&store);
        if (mine.size() < 30 || rng() % 4 == 0) {
            r.m_number = int32_t(rng() % 100000);
            r.m_text = CString('a', 5 + int(rng() % 1400));
            if (!store.Insert(r, TRUE)) return false;
            mine.push_back(r.m_id);
            return true;
        }
        const size_t at = rng() % mine.size();
        if (!store.LoadById(r, mine[at])) return false;
        if (mine.size() > 40 && rng() % 5 == 0) {
            r.m_used = 0;
            mine.erase(mine.begin() + long(at));
            return store.Save(r);
        }
        r.m_text = CString('b', 5 + int(rng() % 1400));
        return store.Save(r);
    }
};

constexpr int kWriters = 3;
constexpr double kWriteSeconds = 4;
constexpr int kRounds = 2;

// A writing copy for kWriteSeconds, single steps and now and then a transaction of 1 to 50 of
// them, up to `pauseMs` apart (a copy whose user types), or without a pause (bulk work); writes its
// longest single step and its longest transaction in microseconds and its failed steps to `out`.
pid_t StartTimedWriter(const std::string& path, unsigned seed, const fs::path& out, int pauseMs) {
    pid_t child = ::fork();
    if (child != 0) return child;
    CVarBase store(path.c_str());
    Writer w{store, std::mt19937(seed), {}};
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int64_t longest = 0, longestTransaction = 0, failed = 0;
    auto since = [](Clock::time_point before) {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - before).count();
    };
    while (std::chrono::duration<double>(Clock::now() - start).count() < kWriteSeconds) {
        if (pauseMs > 0) ::usleep(useconds_t(w.rng() % (uint32_t(pauseMs) * 1000)));
        const auto before = Clock::now();
        if (w.rng() % 3 == 0) {
            CVarBase::Transaction tx(store);
            bool ok = bool(tx);
            for (int n = 1 + int(w.rng() % 50); ok && n > 0; --n) ok = w.Step();
            failed += !(ok && tx.Commit());
            longestTransaction = std::max<int64_t>(longestTransaction, since(before));
            continue;
        }
        failed += !w.Step();
        longest = std::max<int64_t>(longest, since(before));
    }
    std::ofstream(out) << longest << " " << longestTransaction << " " << failed << "\n";
    ::_exit(0);
}

// Arguments: the longest pause of a writer between its operations, and the pause between two
// backups, in milliseconds.
void BM_WriterBesideBackups(benchmark::State& state) {
    const int writerPauseMs = int(state.range(0)), backupPauseMs = int(state.range(1));
    Folder f;
    const fs::path base = f.root / "base";
    for (const char* sub : {"daten", "pdf", "tmp", "backup"}) fs::create_directories(base / sub);
    std::ofstream(base / "daten/data.ini") << "[GLOBAL]\nChildID=1\n";
    UseBase(base);
    const std::string path = (base / "daten/zulauf3.vdt").string();
    {
        CVarBase store(path.c_str());
        Writer fill{store, std::mt19937(5), {}};
        for (int i = 0; i < 3000; ++i) fill.Step();
    }
    // The longest step and transaction of any writer, and the failed steps of all; backups run
    // meanwhile when asked.
    struct Round {
        double stepMs = 0, transactionMs = 0;
        int64_t failed = 0;
    };
    int backups = 0;
    auto run = [&](bool withBackups, Round& r) {
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.push_back(StartTimedWriter(path, unsigned(w * 101 + withBackups),
                                               f.root / std::to_string(w), writerPauseMs));
        if (withBackups) {
            auto start = std::chrono::steady_clock::now();
            while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                   kWriteSeconds) {
                fs::remove(f.root / "beside.zip");
                if (!Backup(f.root / "beside.zip")) state.SkipWithError("a backup failed");
                ++backups;
                ::usleep(useconds_t(backupPauseMs) * 1000); // as fast as a user asks for one, or at once
            }
        }
        for (int w = 0; w < kWriters; ++w) {
            ::waitpid(writers[size_t(w)], nullptr, 0);
            int64_t step = -1, transaction = 0, failures = 1;
            std::ifstream(f.root / std::to_string(w)) >> step >> transaction >> failures;
            r.stepMs = std::max(r.stepMs, double(step) / 1000);
            r.transactionMs = std::max(r.transactionMs, double(transaction) / 1000);
            r.failed += step < 0 ? 1 : failures;
        }
    };
    for (auto _ : state) {
        // Rounds without and with backups take turns, so that a busy moment of the machine meets
        // both alike.
        Round alone, beside;
        for (int round = 0; round < kRounds; ++round) {
            run(false, alone);
            run(true, beside);
        }
        // Beside a backup a step may wait for the operations begun before it (a transaction at the
        // longest) and the copy.
        const double longestAlone = std::max(alone.stepMs, alone.transactionMs);
        state.counters["longest_step_vs_alone"] = alone.stepMs > 0 ? beside.stepMs / alone.stepMs : 0;
        state.counters["longest_step_vs_longest_operation_alone"] =
            longestAlone > 0 ? beside.stepMs / longestAlone : 0;
        state.counters["longest_alone_ms"] = alone.stepMs;
        state.counters["longest_transaction_alone_ms"] = alone.transactionMs;
        state.counters["longest_beside_ms"] = beside.stepMs;
        state.counters["backups"] = backups;
        state.counters["failed_alone"] = double(alone.failed);
        state.counters["failed_beside"] = double(beside.failed);
        std::printf(
            "longest step of %d writers: %.1f ms alone (transaction %.1f ms), %.1f ms beside %d backups "
            "(%.2f, %.2f of the longest operation); failed %lld/%lld\n",
            kWriters, alone.stepMs, alone.transactionMs, beside.stepMs, backups,
            alone.stepMs > 0 ? beside.stepMs / alone.stepMs : 0,
            longestAlone > 0 ? beside.stepMs / longestAlone : 0, (long long)alone.failed,
            (long long)beside.failed);
        state.SetIterationTime(2 * kRounds * kWriteSeconds);
    }
}

} // namespace

BENCHMARK(BM_BackupAgainstZip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreAgainstUnzip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelLatency)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterBesideBackups)
    ->Args({10, 100})
    ->Args({0, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
