// The block record store against SQLite, measured in the same run on the same rows: inserts one
// at a time (SQLite: one autocommit transaction each, WAL, synchronous=NORMAL), a full iteration
// with the fields loaded (SQLite: SELECT * into the same structs), random loads by id and saves
// in place (SQLite: primary-key SELECT and UPDATE), and the memory of the store's indexes.
// Every figure is reported as a ratio store / SQLite (below 1 = the store is faster).
#include "core/date.h"
#include "store/varbase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

namespace {

constexpr int kRecords = 100000;
constexpr int kLookups = 10000;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The fields of an invoice-sized record: numbers, amounts, texts and dates (about 520 bytes).
struct Fields {
    int32_t n[12] = {};
    CString t[5];
    CDate d[3];
    void Fill(int key) {
        for (int i = 0; i < 12; ++i) n[i] = key * 13 + i;
        t[0].Format("RE-%08d", key);
        t[1].Format("Lieferant %d GmbH & Co. KG, Industriestra\xDF"
                    "e %d",
                    key % 5000, key % 300);
        t[2] = "Bemerkung zur Rechnung mit etwas l\xE4ngerem Text f\xFCr die Liste der offenen Posten";
        t[3].Format("%s/%d/rechnung-%d.pdf", "pdf", key % 12, key);
        t[4] = CString('x', 300);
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
    sqlite3_stmt *insert = nullptr, *select = nullptr, *byId = nullptr, *update = nullptr;
    explicit Sqlite(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        std::string cols = "id INTEGER PRIMARY KEY";
        for (int i = 0; i < 12; ++i) cols += ", n" + std::to_string(i) + " INTEGER";
        for (int i = 0; i < 5; ++i) cols += ", t" + std::to_string(i) + " TEXT";
        for (int i = 0; i < 3; ++i) cols += ", d" + std::to_string(i) + " INTEGER";
        sqlite3_exec(db, ("CREATE TABLE inv(" + cols + ")").c_str(), nullptr, nullptr, nullptr);
        std::string q(20, '?');
        std::string marks = "?";
        for (int i = 1; i < 20; ++i) marks += ",?";
        sqlite3_prepare_v2(db, ("INSERT INTO inv VALUES(NULL," + marks + ")").c_str(), -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM inv", -1, &select, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM inv WHERE id=?", -1, &byId, nullptr);
        std::string set;
        for (int i = 0; i < 12; ++i) set += (i ? ",n" : "n") + std::to_string(i) + "=?";
        for (int i = 0; i < 5; ++i) set += ",t" + std::to_string(i) + "=?";
        for (int i = 0; i < 3; ++i) set += ",d" + std::to_string(i) + "=?";
        sqlite3_prepare_v2(db, ("UPDATE inv SET " + set + " WHERE id=?").c_str(), -1, &update, nullptr);
    }
    ~Sqlite() {
        for (sqlite3_stmt* s : {insert, select, byId, update}) sqlite3_finalize(s);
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
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double store = 0, sqlite = 0;
    double Ratio() const { return sqlite > 0 ? store / sqlite : 0; }
};

void Report(benchmark::State& state, const char* name, const Figures& f) {
    state.counters[std::string(name) + "_ratio"] = f.Ratio();
    std::printf("%-28s store %9.3f ms   SQLite %9.3f ms   ratio %.3f\n", name, f.store * 1000,
                f.sqlite * 1000, f.Ratio());
}

void RecordStoreAgainstSqlite(benchmark::State& state) {
    for (auto _ : state) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "zulauf-bench-store";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CVarBase store((dir / "zulauf3.vdt").c_str());
        Sqlite sql((dir / "ref.db").string());
        std::vector<uint32_t> ids;
        ids.reserve(kRecords);
        Figures insert, first1000, last1000, iterate, load, save;

        Invoice rec(&store);
        Fields f;
        std::vector<double> storeFirst, storeLast, sqlFirst, sqlLast;
        for (int i = 0; i < kRecords; ++i) {
            rec.Clear();
            rec.f.Fill(i);
            auto t = Clock::now();
            store.Insert(rec, TRUE);
            double s = Seconds(t);
            insert.store += s;
            if (i < 1000) first1000.store += s, storeFirst.push_back(s);
            if (i >= kRecords - 1000) last1000.store += s, storeLast.push_back(s);
            ids.push_back(rec.m_id);
        }
        for (int i = 0; i < kRecords; ++i) {
            f.Fill(i);
            auto t = Clock::now();
            Sqlite::Bind(sql.insert, f);
            sqlite3_step(sql.insert);
            sqlite3_reset(sql.insert);
            double s = Seconds(t);
            insert.sqlite += s;
            if (i < 1000) first1000.sqlite += s, sqlFirst.push_back(s);
            if (i >= kRecords - 1000) last1000.sqlite += s, sqlLast.push_back(s);
        }

        auto t = Clock::now();
        Invoice it(&store);
        int count = 0;
        int64_t sum = 0;
        while (it.GetNext()) ++count, sum += it.f.n[0] + it.f.t[4].GetLength();
        iterate.store = Seconds(t);
        t = Clock::now();
        Fields row;
        int rows = 0;
        while (sqlite3_step(sql.select) == SQLITE_ROW) {
            Sqlite::Read(sql.select, row);
            ++rows, sum += row.n[0] + row.t[4].GetLength();
        }
        sqlite3_reset(sql.select);
        iterate.sqlite = Seconds(t);
        if (count != kRecords || rows != kRecords) state.SkipWithError("record count differs");

        std::mt19937 rng(5);
        std::vector<int> picks(kLookups);
        for (int& p : picks) p = int(rng() % kRecords);
        Invoice one(&store);
        t = Clock::now();
        for (int p : picks) sum += store.LoadById(one, ids[size_t(p)]) ? one.f.n[1] : -1;
        load.store = Seconds(t);
        t = Clock::now();
        for (int p : picks) {
            sqlite3_bind_int64(sql.byId, 1, p + 1);
            if (sqlite3_step(sql.byId) == SQLITE_ROW) Sqlite::Read(sql.byId, row);
            sqlite3_reset(sql.byId);
            sum += row.n[1];
        }
        load.sqlite = Seconds(t);

        t = Clock::now();
        for (int p : picks) {
            store.LoadById(one, ids[size_t(p)]);
            one.f.n[2] += 1;
            one.f.t[0].SetAt(3, 'X');
            store.Save(one);
        }
        save.store = Seconds(t);
        t = Clock::now();
        for (int p : picks) {
            sqlite3_bind_int64(sql.byId, 1, p + 1);
            if (sqlite3_step(sql.byId) == SQLITE_ROW) Sqlite::Read(sql.byId, row);
            sqlite3_reset(sql.byId);
            row.n[2] += 1;
            row.t[0].SetAt(3, 'X');
            Sqlite::Bind(sql.update, row);
            sqlite3_bind_int64(sql.update, 21, p + 1);
            sqlite3_step(sql.update);
            sqlite3_reset(sql.update);
        }
        save.sqlite = Seconds(t);
        benchmark::DoNotOptimize(sum);

        std::printf("\n%u cores; %d invoice-sized records (%d blocks in the file)\n",
                    std::thread::hardware_concurrency(), kRecords, store.GetBlockCount());
        Report(state, "insert 100,000", insert);
        Report(state, "insert first 1,000", first1000);
        Report(state, "insert last 1,000", last1000);
        Report(state, "iterate 100,000", iterate);
        Report(state, "load by id 10,000", load);
        Report(state, "save in place 10,000", save);
        // Medians: a busy machine's stalls hit single inserts, not the typical one.
        double growth = Median(storeLast) / Median(storeFirst);
        state.counters["insert_last_vs_first"] = growth;
        std::printf("SQLite insert time per row at 100,000 / at 1,000: %.3f\n",
                    Median(sqlLast) / Median(sqlFirst));
        double indexMb = double(store.IndexMemoryBytes()) / (1024.0 * 1024.0);
        state.counters["index_MB"] = indexMb;
        state.counters["cores"] = std::thread::hardware_concurrency();
        std::printf("store insert time per record at 100,000 / at 1,000: %.3f\n", growth);
        std::printf("in-memory indexes of the store: %.2f MB\n\n", indexMb);
        state.SetIterationTime(insert.store + iterate.store + load.store + save.store);
        std::filesystem::remove_all(dir);
    }
}

} // namespace

BENCHMARK(RecordStoreAgainstSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
