// A workload of inserts, saves that grow and shrink, and deletes over self-checking records, and
// the check that a store file holds each record as its old or its new version. The crash and
// many-process tests share it.
#pragma once

#include "storetest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

// The payload text of a record: determined by its number and length, so any torn or mixed
// record shows.
inline CString Pattern(int32_t number, int length) {
    std::string s(size_t(std::max(length, 0)), 'a');
    for (int i = 0; i < length; ++i)
        s[size_t(i)] = char('a' + (uint32_t(number) * 31u + uint32_t(i) * 7u) % 26u);
    return CString(s);
}

struct RecordState {
    uint32_t id = 0;
    int32_t number = 0;
    int length = 0;
    bool operator==(const RecordState&) const = default;
};

// Replays a writer's log: the finished steps give each slot's record; the last step, when it did
// not finish, may have happened or not.
struct LogReplay {
    std::map<int, RecordState> live;
    std::optional<std::pair<char, RecordState>> open; // kind, new state (slot in id field for I)
    int openSlot = -1;
};

inline LogReplay ReplayLog(const std::string& text) {
    LogReplay r;
    std::istringstream in(text);
    std::string tag;
    char kind = 0;
    int slot = 0, number = 0, length = 0;
    while (in >> tag) {
        if (tag == "B") {
            in >> kind >> slot >> number >> length;
            r.open = std::make_pair(kind, RecordState{0, number, length});
            r.openSlot = slot;
        } else if (tag == "E") {
            uint32_t id = 0;
            in >> id;
            if (!r.open) continue;
            if (r.open->first == 'D')
                r.live.erase(r.openSlot);
            else
                r.live[r.openSlot] = {id, r.open->second.number, r.open->second.length};
            r.open.reset();
        } else if (tag == "C") { // the unfinished step as a resumed writer found it
            RecordState state;
            in >> slot >> state.id >> state.number >> state.length;
            r.live[slot] = state;
            r.open.reset();
        } else if (tag == "X") {
            in >> slot;
            r.live.erase(slot);
            r.open.reset();
        } else if (tag == "L") {
            uint32_t id = 0;
            in >> id;
        } else if (tag == "F") {
            // A refused step may still have reached the file: it stays open until the next one.
        }
    }
    return r;
}

// One writer's view: slot -> its record, and a log line per step ("B kind slot number length",
// then "E id" or "F").
class Workload {
public:
    Workload(CVarBase& store, int owner, int slots, unsigned seed, FILE* log = nullptr)
        : m_store(store), m_owner(owner), m_slots(slots), m_rng(seed), m_log(log) {}

    // One random step; false when the store refused it.
    bool Step() {
        int slot = int(m_rng() % unsigned(m_slots));
        auto it = m_live.find(slot);
        int version = ++m_version;
        int32_t number = m_owner * 10000000 + slot * 10000 + version % 10000;
        int length = 5 + int(m_rng() % 1400);
        if (it == m_live.end()) {
            Begin('I', slot, number, length);
            TestRecord r(&m_store);
            r.m_number = number;
            r.m_text = Pattern(number, length);
            bool ok = m_store.Insert(r, TRUE);
            if (ok) m_live[slot] = {r.m_id, number, length};
            if (!ok && m_reconcile) ReconcileInsert(slot, number);
            return End(ok, r.m_id);
        }
        TestRecord r(&m_store);
        if (!m_store.LoadById(r, it->second.id)) {
            if (m_log) std::fprintf(m_log, "L %u\n", it->second.id); // a confirmed record not found
            return End(false, 0);
        }
        if (m_rng() % 5 == 0) {
            Begin('D', slot, 0, 0);
            r.m_used = 0;
            bool ok = m_store.Save(r);
            if (ok) m_live.erase(slot);
            if (!ok && m_reconcile) Reconcile(slot);
            return End(ok, r.m_id);
        }
        Begin('S', slot, number, length);
        r.m_number = number;
        r.m_text = Pattern(number, length);
        bool ok = m_store.Save(r);
        if (ok) it->second = {r.m_id, number, length};
        if (!ok && m_reconcile) Reconcile(slot);
        return End(ok, r.m_id);
    }
    // After a refused step, take the record as the file now holds it (old or new version).
    void SetReconcile(bool on) { m_reconcile = on; }
    // Goes on after a writer of this owner was killed: the records its log confirmed, and the
    // step it did not finish as the file holds it (written to the log as a "C" or "X" line).
    // Versions go on from `version`, so that numbers stay unique.
    void Resume(const std::string& logText, int version) {
        LogReplay replay = ReplayLog(logText);
        m_live = replay.live;
        m_version = version;
        if (!replay.open) return;
        int slot = replay.openSlot;
        if (replay.open->first == 'I')
            ReconcileInsert(slot, replay.open->second.number);
        else
            Reconcile(slot);
        auto it = m_live.find(slot);
        if (!m_log) return;
        if (it == m_live.end())
            std::fprintf(m_log, "X %d\n", slot);
        else
            std::fprintf(m_log, "C %d %u %d %d\n", slot, it->second.id, it->second.number, it->second.length);
        std::fflush(m_log);
    }
    const std::map<int, RecordState>& Live() const { return m_live; }

private:
    void Reconcile(int slot) {
        CVarBase fresh(m_store.GetPath());
        TestRecord r(&fresh);
        if (fresh.LoadById(r, m_live[slot].id))
            m_live[slot] = {r.m_id, r.m_number, r.m_text.GetLength()};
        else
            m_live.erase(slot);
    }
    void ReconcileInsert(int slot, int32_t number) {
        CVarBase fresh(m_store.GetPath());
        TestRecord r(&fresh);
        while (r.GetNext())
            if (r.m_number == number) m_live[slot] = {r.m_id, r.m_number, r.m_text.GetLength()};
    }
    bool m_reconcile = false;
    void Begin(char kind, int slot, int32_t number, int length) {
        if (!m_log) return;
        std::fprintf(m_log, "B %c %d %d %d\n", kind, slot, number, length);
        std::fflush(m_log);
    }
    bool End(bool ok, uint32_t id) {
        if (m_log) {
            if (ok)
                std::fprintf(m_log, "E %u\n", id);
            else
                std::fprintf(m_log, "F\n");
            std::fflush(m_log);
        }
        return ok;
    }
    CVarBase& m_store;
    int m_owner, m_slots, m_version = 0;
    std::mt19937 m_rng;
    FILE* m_log;
    std::map<int, RecordState> m_live;
};

// Starts a writer process of `owner` on the store at `path` that takes up the log at `logPath` of
// the writers of that owner killed before it (Workload::Resume) and steps until it is killed. Its
// seed and its numbers follow from owner and generation, so that every generation writes its own.
inline pid_t StartResumingWriter(const std::string& path, const std::string& logPath, int owner,
                                 int generation, int slots) {
    const pid_t child = fork();
    if (child != 0) return child;
    std::ifstream in(logPath, std::ios::binary);
    const std::string before(std::istreambuf_iterator<char>(in), {});
    FILE* log = std::fopen(logPath.c_str(), "a");
    CVarBase store(path.c_str());
    store.SetLockRetry(1, 30000);
    Workload w(store, owner, slots, unsigned(owner * 1000 + generation), log);
    w.Resume(before, generation * 2000);
    for (;;) w.Step();
}

// Every record of the file, read by a fresh store object (as another program copy would).
// Fails the test on a torn record or a duplicate id.
inline std::map<uint32_t, RecordState> ReadAll(const std::string& path) {
    CVarBase store(path.c_str());
    TestRecord r(&store);
    std::map<uint32_t, RecordState> all;
    while (r.GetNext()) {
        EXPECT_EQ(r.m_text, Pattern(r.m_number, r.m_text.GetLength())) << "torn record " << r.m_id;
        EXPECT_EQ(all.count(r.m_id), 0u) << "duplicate id " << r.m_id;
        all[r.m_id] = {r.m_id, r.m_number, r.m_text.GetLength()};
        TestRecord byId(&store);
        EXPECT_TRUE(store.LoadById(byId, r.m_id)) << r.m_id;
    }
    return all;
}

// Checks a file against a writer's log: every record as its old or its new version.
inline void ExpectOldOrNew(const std::map<uint32_t, RecordState>& file, const LogReplay& log) {
    std::set<uint32_t> expected;
    for (const auto& [slot, state] : log.live) {
        expected.insert(state.id);
        auto it = file.find(state.id);
        bool inFlight = log.open && log.openSlot == slot;
        if (inFlight && log.open->first == 'D' && it == file.end()) continue; // deleted: the new version
        ASSERT_NE(it, file.end()) << "lost record " << state.id;
        RecordState now = it->second;
        RecordState wanted =
            log.open ? RecordState{state.id, log.open->second.number, log.open->second.length} : state;
        EXPECT_TRUE(now == state || (inFlight && now == wanted))
            << "record " << state.id << " is neither old nor new";
    }
    for (const auto& [id, state] : file) {
        if (expected.count(id)) continue;
        // Only the unfinished insert may have left a record nobody knows yet.
        bool openInsert = log.open && log.open->first == 'I' && state.number == log.open->second.number &&
                          state.length == log.open->second.length;
        EXPECT_TRUE(openInsert) << "unknown record " << id;
    }
}

// One transaction over many records: over the three records it puts there first ('a', 'b', 'c':
// one block, across pages, a few blocks), it inserts 40 records of mixed sizes (some across
// pages), rewrites 'a' in place, grows 'b' (a move) and deletes 'c'. The same ids and versions
// on every run from an empty file.
struct TransactionScript {
    static constexpr int kInserts = 40;
    std::map<int, uint32_t> ids;
    bool insertsOnly = false; // only the inserts: a transaction of free blocks alone

    static bool Put(CVarBase& store, std::map<int, uint32_t>& ids, int slot, int32_t number, int length) {
        TestRecord r(&store);
        r.m_number = number;
        r.m_text = Pattern(number, length);
        bool ok = store.Insert(r, TRUE);
        if (ok) ids[slot] = r.m_id;
        return ok;
    }
    static bool Change(CVarBase& store, uint32_t id, int32_t number, int length) {
        TestRecord r(&store);
        if (!store.LoadById(r, id)) return false;
        r.m_number = number;
        r.m_text = Pattern(number, length);
        r.m_used = length >= 0;
        return store.Save(r);
    }
    bool Prepare(CVarBase& store) {
        return Put(store, ids, 'a', 1, 120) && Put(store, ids, 'b', 2, 5000) && Put(store, ids, 'c', 3, 700);
    }
    // The operations inside a transaction; false when one was refused.
    bool Operations(CVarBase& store) {
        for (int i = 0; i < kInserts; ++i)
            if (!Put(store, ids, i, 100 + i, 60 + (i * 397) % (i % 7 == 0 ? 6000 : 900))) return false;
        return insertsOnly || (Change(store, ids['a'], 11, 140) && Change(store, ids['b'], 12, 9000) &&
                               Change(store, ids['c'], 0, -1));
    }
    // The whole transaction: committed, or rolled back when an operation was refused.
    bool Run(CVarBase& store) {
        CVarBase::Transaction tx(store);
        return tx && Operations(store) && tx.Commit();
    }
};
