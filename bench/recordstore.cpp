// The block record store against SQLite in write-ahead-log mode, measured in the same run on the
// same rows, with the store's syncs in place and SQLite both at synchronous=NORMAL (syncs at
// checkpoints, the store's own promise) and at synchronous=FULL (a sync per commit):
// - single inserts: one record at a time (SQLite: one autocommit transaction each);
// - batch: many records as one operation, the store's transaction (SQLite: one transaction
//   around all of them), each synced at its end;
// - a full iteration with the fields loaded (SQLite: SELECT * into the same structs);
// - random loads by id (SQLite: primary-key SELECT);
// - updates in place, updates that grow a record (the store moves it), and deletes, one at a
//   time (SQLite: autocommit UPDATE and DELETE);
// and the memory of the store's indexes. Ratios are store / SQLite (below 1 = the store is faster).
// Several program copies on one file (real processes):
// - loads by id of one copy while three others insert, grow, shrink and delete, against the same
//   loads with no other copy (above 0.5 = the others cost less than half the loads);
// - the file's size after 10,000 mixed steps of four copies against the blocks its records use;
// - three and ten copies inserting at once without a pause, against one copy alone: the inserts a
//   second of all of them together and the processor time an insert (at least 0.5 and 0.4 of the
//   inserts, at most twice the time), and the longest single insert.
#include "core/date.h"
#include "store/varbase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kSingle = 2000; // single inserts, updates, grows and deletes
constexpr int kBatch = 50000; // records inserted in a row
constexpr int kLookups = 10000;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}
double Time(const std::function<void()>& f) {
    auto t = Clock::now();
    f();
    return Seconds(t);
}

// The fields of an invoice-sized record: numbers, amounts, texts and dates (about 520 bytes).
struct Fields {
    int32_t n[12] = {};
    CString t[5];
    CDate d[3];
    void Fill(int key, int extra = 0) {
        for (int i = 0; i < 12; ++i) n[i] = key * 13 + i;
        t[0].Format("RE-%08d", key);
        t[1].Format("Lieferant %d GmbH & Co. KG, Industriestra\xDF"
                    "e %d",
                    key % 5000, key % 300);
        t[2] = "Bemerkung zur Rechnung mit etwas l\xE4ngerem Text f\xFCr die Liste der offenen Posten";
        t[3].Format("%s/%d/rechnung-%d.pdf", "pdf", key % 12, key);
        t[4] = CString('x', 300 + extra);
        for (int i = 0; i < 3; ++i) d[i].Set(1 + key % 28, 1 + i, 2026);
    }
};

class Invoice : public CVarData {
public:
    explicit Invoice(CVarBase* store) : CVarData(21), m_store(store) {}
    CVarBase* GetStore() override { return m_store; }
    void Serialize(CVarArchive& ar) override {
        for (int32_t& v : f.n) ar.SerializeInt(v);
        for (CString& s : f.t) ar.SerializeString(s);
        for (CDate& d : f.d) ar.SerializeDate(d);
    }
    Fields f;
    CVarBase* m_store;
};

struct Sqlite {
    sqlite3* db = nullptr;
    sqlite3_stmt *insert = nullptr, *select = nullptr, *byId = nullptr, *update = nullptr, *remove = nullptr;
    Sqlite(const std::string& path, const char* synchronous) {
        sqlite3_open(path.c_str(), &db);
        std::string pragmas = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + synchronous + ";";
        sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
        std::string cols = "id INTEGER PRIMARY KEY";
        for (int i = 0; i < 12; ++i) cols += ", n" + std::to_string(i) + " INTEGER";
        for (int i = 0; i < 5; ++i) cols += ", t" + std::to_string(i) + " TEXT";
        for (int i = 0; i < 3; ++i) cols += ", d" + std::to_string(i) + " INTEGER";
        sqlite3_exec(db, ("CREATE TABLE inv(" + cols + ")").c_str(), nullptr, nullptr, nullptr);
        std::string marks = "?";
        for (int i = 1; i < 20; ++i) marks += ",?";
        sqlite3_prepare_v2(db, ("INSERT INTO inv VALUES(NULL," + marks + ")").c_str(), -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM inv", -1, &select, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM inv WHERE id=?", -1, &byId, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM inv WHERE id=?", -1, &remove, nullptr);
        std::string set;
        for (int i = 0; i < 12; ++i) set += (i ? ",n" : "n") + std::to_string(i) + "=?";
        for (int i = 0; i < 5; ++i) set += ",t" + std::to_string(i) + "=?";
        for (int i = 0; i < 3; ++i) set += ",d" + std::to_string(i) + "=?";
        sqlite3_prepare_v2(db, ("UPDATE inv SET " + set + " WHERE id=?").c_str(), -1, &update, nullptr);
    }
    ~Sqlite() {
        for (sqlite3_stmt* s : {insert, select, byId, update, remove}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    static void Bind(sqlite3_stmt* st, const Fields& f) {
        int c = 1;
        for (int32_t v : f.n) sqlite3_bind_int(st, c++, v);
        for (const CString& s : f.t) sqlite3_bind_text(st, c++, s.GetString(), s.GetLength(), SQLITE_STATIC);
        for (const CDate& d : f.d) sqlite3_bind_int64(st, c++, d.ToPacked());
    }
    static void Read(sqlite3_stmt* st, Fields& f) {
        int c = 1;
        for (int32_t& v : f.n) v = sqlite3_column_int(st, c++);
        for (CString& s : f.t) {
            s = CString(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                        sqlite3_column_bytes(st, c));
            ++c;
        }
        for (CDate& d : f.d) d.FromPacked(DWORD(sqlite3_column_int64(st, c++)));
    }
    void Insert(const Fields& f) {
        Bind(insert, f);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    bool Load(int64_t id, Fields& f) {
        sqlite3_bind_int64(byId, 1, id);
        bool found = sqlite3_step(byId) == SQLITE_ROW;
        if (found) Read(byId, f);
        sqlite3_reset(byId);
        return found;
    }
    void Update(int64_t id, const Fields& f) {
        Bind(update, f);
        sqlite3_bind_int64(update, 21, id);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    void Delete(int64_t id) {
        sqlite3_bind_int64(remove, 1, id);
        sqlite3_step(remove);
        sqlite3_reset(remove);
    }
    int IterateAll(int64_t& sum) {
        Fields row;
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            Read(select, row);
            ++rows, sum += row.n[0] + row.t[4].GetLength();
        }
        sqlite3_reset(select);
        return rows;
    }
};

struct Figures {
    double store = 0, normal = 0, full = 0;
};

void Report(benchmark::State& state, const char* name, int count, const Figures& f) {
    auto us = [count](double s) { return s * 1e6 / count; };
    std::printf("%-26s %6d  store %9.2f us  NORMAL %9.2f us  FULL %9.2f us  store/NORMAL %6.3f  "
                "store/FULL %6.3f\n",
                name, count, us(f.store), us(f.normal), us(f.full), f.normal > 0 ? f.store / f.normal : 0,
                f.full > 0 ? f.store / f.full : 0);
    std::string key(name);
    for (char& c : key)
        if (c == ' ') c = '_';
    if (f.normal > 0) state.counters[key + "_vs_normal"] = f.store / f.normal;
    if (f.full > 0) state.counters[key + "_vs_full"] = f.store / f.full;
}

// The same step on both SQLite databases.
void OnBoth(Sqlite& normal, Sqlite& full, Figures& figures, const std::function<void(Sqlite&)>& step) {
    figures.normal += Time([&] { step(normal); });
    figures.full += Time([&] { step(full); });
}

void RecordStoreAgainstSqlite(benchmark::State& state) {
    for (auto _ : state) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "zulauf-bench-store";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CVarBase store((dir / "zulauf3.vdt").c_str());
        Sqlite normal((dir / "normal.db").string(), "NORMAL"), full((dir / "full.db").string(), "FULL");
        std::vector<uint32_t> ids;
        Invoice rec(&store);
        Fields f;
        int64_t sum = 0;

        Figures single, batch, iterate, load, update, grow, remove;
        for (int i = 0; i < kSingle; ++i) {
            rec.Clear();
            rec.f.Fill(i);
            single.store += Time([&] { store.Insert(rec, TRUE); });
            ids.push_back(rec.m_id);
            f.Fill(i);
            OnBoth(normal, full, single, [&](Sqlite& db) { db.Insert(f); });
        }
        batch.store = Time([&] {
            CVarBase::Transaction tx(store);
            for (int i = kSingle; i < kSingle + kBatch; ++i) {
                rec.Clear();
                rec.f.Fill(i);
                store.Insert(rec, TRUE);
                ids.push_back(rec.m_id);
            }
            if (!tx.Commit()) state.SkipWithError("the batch was not committed");
        });
        OnBoth(normal, full, batch, [&](Sqlite& db) {
            sqlite3_exec(db.db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = kSingle; i < kSingle + kBatch; ++i) {
                f.Fill(i);
                db.Insert(f);
            }
            sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr);
        });
        const int total = kSingle + kBatch;

        int count = 0, rows = 0;
        iterate.store = Time([&] {
            Invoice it(&store);
            while (it.GetNext()) ++count, sum += it.f.n[0] + it.f.t[4].GetLength();
        });
        iterate.normal = Time([&] { rows = normal.IterateAll(sum); });
        if (count != total || rows != total) state.SkipWithError("record count differs");

        std::mt19937 rng(5);
        std::vector<int> picks(kLookups);
        for (int& p : picks) p = int(rng() % total);
        Invoice one(&store);
        load.store = Time([&] {
            for (int p : picks) sum += store.LoadById(one, ids[size_t(p)]) ? one.f.n[1] : -1;
        });
        load.normal = Time([&] {
            for (int p : picks) sum += normal.Load(p + 1, f) ? f.n[1] : -1;
        });

        // Updates in place, updates that grow (the store moves the record), deletes.
        auto change = [&](Figures& figures, int from, int extra) {
            for (int k = from; k < from + kSingle; ++k) {
                int p = picks[size_t(k)];
                figures.store += Time([&] {
                    store.LoadById(one, ids[size_t(p)]);
                    one.f.n[2] += 1;
                    one.f.t[0].SetAt(3, 'X');
                    if (extra) one.f.t[4] += CString('y', extra);
                    store.Save(one);
                });
                OnBoth(normal, full, figures, [&](Sqlite& db) {
                    db.Load(p + 1, f);
                    f.n[2] += 1;
                    f.t[0].SetAt(3, 'X');
                    if (extra) f.t[4] += CString('y', extra);
                    db.Update(p + 1, f);
                });
            }
        };
        change(update, 0, 0);
        change(grow, kSingle, 600);
        for (int k = 0; k < kSingle; ++k) {
            int p = (k * 7919) % total; // distinct rows
            remove.store += Time([&] {
                if (store.LoadById(one, ids[size_t(p)])) {
                    one.m_used = 0;
                    store.Save(one);
                }
            });
            OnBoth(normal, full, remove, [&](Sqlite& db) { db.Delete(p + 1); });
        }
        benchmark::DoNotOptimize(sum);

        std::printf("\n%u cores; invoice-sized records (%d blocks in the store's file); per operation:\n",
                    std::thread::hardware_concurrency(), store.GetBlockCount());
        Report(state, "single insert", kSingle, single);
        Report(state, "batch insert", kBatch, batch);
        Report(state, "iterate", total, iterate);
        Report(state, "load by id", kLookups, load);
        Report(state, "update in place", kSingle, update);
        Report(state, "update that grows", kSingle, grow);
        Report(state, "delete", kSingle, remove);
        double indexMb = double(store.IndexMemoryBytes()) / (1024.0 * 1024.0);
        state.counters["index_MB"] = indexMb;
        state.counters["cores"] = std::thread::hardware_concurrency();
        std::printf("in-memory indexes of the store: %.2f MB\n\n", indexMb);
        state.SetIterationTime(single.store + batch.store + iterate.store + load.store + update.store +
                               grow.store + remove.store);
        std::filesystem::remove_all(dir);
    }
}

// One mixed step of a program copy: inserts, saves in place, saves that grow or shrink (moves),
// and deletes over the copy's own records, all invoice-sized.
struct MixedWriter {
    CVarBase& store;
    std::mt19937 rng;
    std::vector<uint32_t> mine;
    void Step() {
        Invoice r(&store);
        unsigned choice = rng() % 10;
        if (mine.size() < 40 || choice < 3) {
            r.f.Fill(int(rng() % 100000), int(rng() % 1500));
            if (store.Insert(r, TRUE)) mine.push_back(r.m_id);
            return;
        }
        size_t at = rng() % mine.size();
        if (!store.LoadById(r, mine[at])) return;
        if (choice < 5 && mine.size() > 60) {
            r.m_used = 0;
            if (store.Save(r)) mine.erase(mine.begin() + long(at));
            return;
        }
        r.f.n[2] += 1;
        if (choice >= 7) r.f.t[4] = CString('z', 300 + int(rng() % 1500)); // grows or shrinks
        store.Save(r);
    }
};

pid_t StartWriter(const std::string& path, unsigned seed, int steps) {
    pid_t child = fork();
    if (child != 0) return child;
    CVarBase store(path.c_str());
    store.SetLockRetry(1, 30000);
    MixedWriter w{store, std::mt19937(seed), {}};
    for (int i = 0; steps == 0 || i < steps; ++i) w.Step();
    _exit(0);
}

void RecordStoreBesideOtherCopies(benchmark::State& state) {
    for (auto _ : state) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "zulauf-bench-copies";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string path = (dir / "zulauf3.vdt").string();
        std::vector<uint32_t> ids;
        {
            CVarBase store(path.c_str());
            for (int i = 0; i < 2000; ++i) {
                Invoice r(&store);
                r.f.Fill(i);
                store.Insert(r, TRUE);
                ids.push_back(r.m_id);
            }
        }
        // Loads by id of one copy for a while: alone, then beside three writing copies.
        auto loadsPerSecond = [&](double seconds) {
            CVarBase store(path.c_str());
            store.SetLockRetry(1, 30000);
            Invoice one(&store);
            std::mt19937 rng(7);
            int64_t loads = 0, missing = 0;
            auto start = Clock::now();
            while (Seconds(start) < seconds)
                for (int k = 0; k < 100; ++k, ++loads)
                    missing += !store.LoadById(one, ids[rng() % ids.size()]);
            if (missing) state.SkipWithError("a load did not find its record");
            return double(loads) / Seconds(start);
        };
        double alone = loadsPerSecond(3);
        std::vector<pid_t> writers;
        for (unsigned w = 1; w <= 3; ++w) writers.push_back(StartWriter(path, w * 31, 0));
        double beside = loadsPerSecond(3);
        for (pid_t child : writers) kill(child, SIGKILL), waitpid(child, nullptr, 0);
        std::printf("\nloads by id: %.0f a second alone, %.0f beside three writing copies\n", alone, beside);
        state.counters["loads_beside_writers_vs_alone"] = beside / alone;

        // The file's size after 10,000 mixed steps of four copies.
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-journal");
        writers.clear();
        auto start = Clock::now();
        for (unsigned w = 1; w <= 4; ++w) writers.push_back(StartWriter(path, w * 57, 2500));
        for (pid_t child : writers) waitpid(child, nullptr, 0);
        double seconds = Seconds(start);
        CVarBase store(path.c_str());
        Invoice r(&store);
        int used = 1; // the header
        while (r.GetNext()) used += std::max(r.m_blockCount, 1);
        int blocks = store.GetBlockCount();
        std::printf("four copies, 10,000 steps in %.1f s: %d blocks in the file, %d in use\n\n", seconds,
                    blocks, used);
        state.counters["file_vs_used_blocks"] = double(blocks) / used;
        state.SetIterationTime(6 + seconds);
        std::filesystem::remove_all(dir);
    }
}

// What copies inserting at once got done: inserts, seconds of processor time, and the longest
// insert in milliseconds.
struct InsertRun {
    double inserts = 0, seconds = 0, cpu = 0, longestMs = 0;
};

// `copies` processes insert invoice-sized records into one file for `seconds`, all starting at
// once; each reports its inserts, its processor time and its longest insert through a pipe.
InsertRun InsertAtOnce(const std::string& path, int copies, double seconds) {
    struct Report {
        int64_t inserts;
        double cpu, longestMs;
    };
    int results[2], go[2];
    if (::pipe(results) != 0 || ::pipe(go) != 0) return {};
    std::vector<pid_t> children;
    for (int c = 0; c < copies; ++c) {
        pid_t child = fork();
        if (child != 0) {
            children.push_back(child);
            continue;
        }
        ::close(go[1]);
        CVarBase store(path.c_str());
        store.GetNextId(); // opened before the start
        char start;
        if (::read(go[0], &start, 1) != 0) _exit(2);
        Report report{0, 0, 0};
        std::mt19937 rng(unsigned(c * 13 + 1));
        const auto begin = Clock::now();
        while (Seconds(begin) < seconds) {
            Invoice r(&store);
            r.f.Fill(int(rng() % 100000));
            const auto before = Clock::now();
            if (!store.Insert(r, TRUE)) _exit(3);
            report.longestMs = std::max(report.longestMs, Seconds(before) * 1000);
            ++report.inserts;
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        report.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (::write(results[1], &report, sizeof report) != ssize_t(sizeof report)) _exit(4);
        _exit(0);
    }
    ::close(go[0]);
    ::usleep(200000); // every copy has opened the file
    const auto begin = Clock::now();
    ::close(go[1]); // the start for all of them
    InsertRun run;
    bool failed = false;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    run.seconds = Seconds(begin);
    ::close(results[1]);
    Report report;
    while (::read(results[0], &report, sizeof report) == ssize_t(sizeof report))
        run.inserts += double(report.inserts), run.cpu += report.cpu,
            run.longestMs = std::max(run.longestMs, report.longestMs);
    ::close(results[0]);
    if (failed) run.inserts = 0;
    return run;
}

void RecordStoreCopiesInserting(benchmark::State& state) {
    constexpr double kInsertSeconds = 3;
    for (auto _ : state) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "zulauf-bench-inserting";
        auto fresh = [&dir] {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            return (dir / "zulauf3.vdt").string();
        };
        const InsertRun alone = InsertAtOnce(fresh(), 1, kInsertSeconds);
        if (alone.inserts == 0) state.SkipWithError("an insert of one copy failed");
        const double aloneRate = alone.inserts / alone.seconds, aloneCpu = alone.cpu / alone.inserts;
        std::printf(
            "\none copy: %.0f inserts a second, %.1f us of processor time an insert, longest %.1f ms\n",
            aloneRate, aloneCpu * 1e6, alone.longestMs);
        double total = alone.seconds;
        for (int copies : {3, 10}) {
            const InsertRun run = InsertAtOnce(fresh(), copies, kInsertSeconds);
            if (run.inserts == 0) state.SkipWithError("an insert failed");
            const double rate = run.inserts / run.seconds, cpu = run.cpu / std::max(run.inserts, 1.0);
            std::printf("%d copies: %.0f inserts a second (%.2f of one alone), %.1f us of processor time an "
                        "insert (%.2f), longest %.1f ms\n",
                        copies, rate, rate / aloneRate, cpu * 1e6, cpu / aloneCpu, run.longestMs);
            const std::string key = std::to_string(copies) + "_copies_";
            state.counters[key + "inserts_vs_alone"] = rate / aloneRate;
            state.counters[key + "cpu_vs_alone"] = cpu / aloneCpu;
            state.counters[key + "longest_insert_ms"] = run.longestMs;
            total += run.seconds;
        }
        state.counters["alone_inserts_per_second"] = aloneRate;
        std::printf("\n");
        state.SetIterationTime(total);
        std::filesystem::remove_all(dir);
    }
}

} // namespace

BENCHMARK(RecordStoreCopiesInserting)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RecordStoreBesideOtherCopies)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RecordStoreAgainstSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
