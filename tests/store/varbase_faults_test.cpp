// A full disk, an I/O error or a short write at any write or sync of an operation: the operation
// is done whole or not at all, every earlier record stays, and the failure is reported.
#include "workload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A file table that fails the n-th write or sync (counted together) in one of three ways.
struct Faults {
    enum Kind { kFull, kIo, kShort };
    static inline int calls = 0;
    static inline int failAt = 0; // 0: no fault
    static inline Kind kind = kFull;
    static inline bool fired = false;

    static bool Fire() {
        ++calls;
        if (failAt == 0 || calls != failAt) return false;
        fired = true;
        SetLastError(kind == kIo ? ERROR_GEN_FAILURE : ERROR_DISK_FULL);
        return true;
    }
    static bool Write(void* f, uint64_t pos, const void* buf, uint32_t n) {
        if (!Fire()) return DefaultStoreOs().write(f, pos, buf, n);
        if (kind == kShort && n > 1) { // a prefix reaches the file, then the disk is full
            DefaultStoreOs().write(f, pos, buf, n / 2 + 1);
            SetLastError(ERROR_DISK_FULL);
        }
        return false;
    }
    static bool Sync(void* f) { return Fire() ? false : DefaultStoreOs().sync(f); }
    static const StoreOs* Table() {
        static StoreOs os = [] {
            StoreOs t = DefaultStoreOs();
            t.write = Write;
            t.sync = Sync;
            return t;
        }();
        return &os;
    }
    static void Arm(int n, Kind k) { calls = 0, failAt = n, kind = k, fired = false; }
};

// The records a store holds, by id (read by a fresh store object, as the next start would).
std::map<uint32_t, RecordState> Contents(const std::string& path) {
    return ReadAll(path);
}

// One scripted operation on the records of the script (slot -> id).
using Ids = std::map<int, uint32_t>;

bool Put(CVarBase& store, Ids& ids, char slot, int32_t number, int length) {
    return TransactionScript::Put(store, ids, slot, number, length);
}

bool Change(CVarBase& store, const Ids& ids, char slot, int32_t number, int length) {
    return TransactionScript::Change(store, ids.at(slot), number, length);
}

// After a faulty step, the next start takes the next record without losing one.
void ExpectTheStoreGoesOn(const std::string& path, const std::map<uint32_t, RecordState>& now) {
    CVarBase again(path.c_str());
    Ids more;
    ASSERT_TRUE(Put(again, more, 'z', 77, 400));
    std::map<uint32_t, RecordState> next = Contents(path);
    EXPECT_EQ(next.size(), now.size() + 1);
    for (const auto& [id, state] : now) EXPECT_TRUE(next.count(id) && next[id] == state) << id;
}

struct Step {
    const char* name;
    bool insert;
    char slot;
    int length; // -1 deletes
};

// Small and page-crossing records, grown (moved), shrunk, rewritten and deleted.
const Step kScript[] = {
    {"insert one block", true, 'a', 120},
    {"insert across pages", true, 'b', 5000},
    {"insert", true, 'c', 700},
    {"grow (move)", false, 'a', 2600},
    {"shrink", false, 'b', 300},
    {"rewrite in place", false, 'c', 690},
    {"grow at the end", false, 'c', 9000},
    {"delete across pages", false, 'a', -1},
    {"insert into the hole", true, 'd', 1500},
    {"delete", false, 'b', -1},
};

bool RunStep(CVarBase& store, Ids& ids, int step) {
    const Step& s = kScript[step];
    int32_t number = 1000 + step;
    return s.insert ? Put(store, ids, s.slot, number, s.length)
                    : Change(store, ids, s.slot, number, s.length);
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordedFileErrors().clear();
        SetStoreFileErrorSink(RecordFileError);
    }
    void TearDown() override {
        SetStoreOs(nullptr);
        SetStoreFileErrorSink(nullptr);
    }
    void Fresh() {
        for (const char* suffix : {"", "-journal", "-journal-aside", "-log.txt"})
            std::remove((Path() + suffix).c_str());
    }
    std::string Path() const { return m_dir / "zulauf3.vdt"; }
    TempDir m_dir;
};

} // namespace

TEST_F(FaultTest, EveryFailedWriteOrSyncLeavesTheOperationWholeOrUndone) {
    constexpr int kSteps = int(std::size(kScript));
    // Without faults: the contents before and after each step, and the calls each step makes.
    std::vector<std::map<uint32_t, RecordState>> states;
    std::vector<int> callsOf;
    SetStoreOs(Faults::Table());
    Fresh();
    {
        CVarBase store(Path().c_str());
        Ids ids;
        states.push_back(Contents(Path()));
        for (int step = 0; step < kSteps; ++step) {
            Faults::Arm(0, Faults::kFull);
            ASSERT_TRUE(RunStep(store, ids, step)) << kScript[step].name;
            callsOf.push_back(Faults::calls);
            states.push_back(Contents(Path()));
        }
    }
    int runs = 0;
    for (int step = 0; step < kSteps; ++step) {
        ASSERT_GT(callsOf[size_t(step)], 0) << kScript[step].name;
        for (int at = 1; at <= callsOf[size_t(step)]; ++at) {
            for (Faults::Kind kind : {Faults::kFull, Faults::kIo, Faults::kShort}) {
                SCOPED_TRACE(std::string(kScript[step].name) + ", call " + std::to_string(at) + ", fault " +
                             std::to_string(int(kind)));
                Fresh();
                Ids ids;
                bool ok = false;
                {
                    CVarBase store(Path().c_str());
                    Faults::Arm(0, Faults::kFull);
                    for (int i = 0; i < step; ++i) ASSERT_TRUE(RunStep(store, ids, i));
                    RecordedFileErrors().clear();
                    Faults::Arm(at, kind);
                    ok = RunStep(store, ids, step);
                    Faults::Arm(0, Faults::kFull);
                }
                ++runs;
                // The next start: done whole or not at all; a failure was reported.
                std::map<uint32_t, RecordState> now = Contents(Path());
                bool before = now == states[size_t(step)], after = now == states[size_t(step) + 1];
                EXPECT_TRUE(ok ? after : before || after) << "ok " << ok;
                if (!ok) {
                    EXPECT_FALSE(RecordedFileErrors().empty());
                }
                ExpectTheStoreGoesOn(Path(), now);
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(runs, 3 * kSteps);
}

// A transaction over many records: a failed write or sync anywhere in it (in its commit, as
// nothing reaches the file before) leaves the file as before it or as after it, never between.
TEST_F(FaultTest, EveryFailedWriteOrSyncLeavesATransactionWholeOrUndone) {
    for (bool insertsOnly : {false, true}) {
        SCOPED_TRACE(insertsOnly ? "inserts only" : "inserts, changes and a delete");
        SetStoreOs(Faults::Table());
        Fresh();
        std::map<uint32_t, RecordState> before, after;
        int calls = 0;
        {
            CVarBase store(Path().c_str());
            TransactionScript script;
            script.insertsOnly = insertsOnly;
            ASSERT_TRUE(script.Prepare(store));
            before = Contents(Path());
            Faults::Arm(0, Faults::kFull);
            ASSERT_TRUE(script.Run(store));
            calls = Faults::calls;
            after = Contents(Path());
        }
        ASSERT_EQ(after.size(), before.size() + TransactionScript::kInserts - (insertsOnly ? 0 : 1));
        ASSERT_GT(calls, 4);
        for (int at = 1; at <= calls; ++at) {
            for (Faults::Kind kind : {Faults::kFull, Faults::kIo, Faults::kShort}) {
                SCOPED_TRACE("call " + std::to_string(at) + ", fault " + std::to_string(int(kind)));
                Fresh();
                bool ok = false;
                {
                    CVarBase store(Path().c_str());
                    TransactionScript script;
                    script.insertsOnly = insertsOnly;
                    Faults::Arm(0, Faults::kFull);
                    ASSERT_TRUE(script.Prepare(store));
                    RecordedFileErrors().clear();
                    Faults::Arm(at, kind);
                    ok = script.Run(store);
                    Faults::Arm(0, Faults::kFull);
                }
                std::map<uint32_t, RecordState> now = Contents(Path());
                EXPECT_TRUE(ok ? now == after : now == before || now == after) << "ok " << ok;
                if (!ok) {
                    EXPECT_FALSE(RecordedFileErrors().empty());
                }
                ExpectTheStoreGoesOn(Path(), now);
                if (HasFailure()) return;
            }
        }
    }
}

// The same on a real file system that fills up: a 1 MB tmpfs (only where this test may mount).
TEST_F(FaultTest, AFullFileSystemLosesNothing) {
    std::string mountPoint = m_dir / "tmpfs";
    std::filesystem::create_directories(mountPoint);
    if (geteuid() != 0 || ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs: this test needs root and mount";
    std::string path = mountPoint + "/zulauf3.vdt";
    std::map<uint32_t, RecordState> confirmed;
    int refused = 0;
    {
        CVarBase store(path.c_str());
        std::mt19937 rng(3);
        for (int i = 0; i < 600 && refused < 40; ++i) {
            int length = 100 + int(rng() % 6000);
            bool grow = !confirmed.empty() && rng() % 3 == 0;
            TestRecord r(&store);
            bool ok = false;
            if (grow) {
                auto it = std::next(confirmed.begin(), long(rng() % confirmed.size()));
                ASSERT_TRUE(store.LoadById(r, it->first));
                r.m_number = 5000 + i;
                r.m_text = Pattern(r.m_number, r.m_text.GetLength() + length);
                ok = store.Save(r);
            } else {
                r.m_number = i;
                r.m_text = Pattern(i, length);
                ok = store.Insert(r, TRUE);
            }
            if (ok) confirmed[r.m_id] = {r.m_id, r.m_number, r.m_text.GetLength()};
            refused += !ok;
            if (ok) continue;
            // A refused step: every confirmed record as confirmed, the refused one old or absent.
            std::map<uint32_t, RecordState> now = ReadAll(path);
            for (const auto& [id, state] : confirmed) {
                if (grow && id == r.m_id) continue;
                EXPECT_TRUE(now.count(id) && now[id] == state) << "record " << id << " at step " << i;
            }
            if (grow) confirmed[r.m_id] = now.count(r.m_id) ? now[r.m_id] : RecordState{};
            if (grow && !now.count(r.m_id)) ADD_FAILURE() << "grown record " << r.m_id << " lost";
            if (HasFailure()) break;
        }
    }
    EXPECT_GT(refused, 0) << "the file system never filled up";
    EXPECT_FALSE(RecordedFileErrors().empty());
    std::map<uint32_t, RecordState> end = ReadAll(path);
    EXPECT_EQ(end, confirmed);
    ::umount2(mountPoint.c_str(), MNT_DETACH);
}
