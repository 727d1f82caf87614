// A writer that fails or dies at any write leaves every record as its old or its new version.
#include "workload.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override { SetStoreFileErrorSink(RecordFileError); }
    void TearDown() override {
        SetStoreOs(nullptr);
        SetStoreFileErrorSink(nullptr);
    }
    std::string Path() const { return m_dir / "zulauf3.vdt"; }
    TempDir m_dir;
};

void Expect(const std::map<uint32_t, RecordState>& file, const std::map<int, RecordState>& live) {
    std::map<uint32_t, RecordState> want;
    for (const auto& [slot, state] : live) want[state.id] = state;
    EXPECT_EQ(file.size(), want.size());
    for (const auto& [id, state] : want) {
        auto it = file.find(id);
        ASSERT_NE(it, file.end()) << "lost record " << id;
        EXPECT_TRUE(it->second == state) << "record " << id;
    }
}

} // namespace

TEST_F(CrashTest, AFailureAtAnyWriteLeavesOldOrNewVersions) {
    constexpr int kSteps = 40;
    // A dry run counts the writes of the script.
    WriteFault::countdown = 0;
    WriteFault::writes = 0;
    SetStoreOs(WriteFault::Table());
    {
        CVarBase store(Path().c_str());
        Workload w(store, 1, 8, 42);
        for (int i = 0; i < kSteps; ++i) w.Step();
    }
    int total = WriteFault::writes;
    ASSERT_GT(total, kSteps);
    for (int n = 1; n <= total; ++n) {
        std::remove(Path().c_str());
        std::remove((Path() + "-journal").c_str());
        WriteFault::countdown = n;
        WriteFault::crash = false;
        CVarBase store(Path().c_str());
        Workload w(store, 1, 8, 42);
        w.SetReconcile(true);
        for (int i = 0; i < kSteps; ++i) w.Step();
        WriteFault::countdown = 0;
        Expect(ReadAll(Path()), w.Live());
        if (HasFailure()) {
            ADD_FAILURE() << "failure injected at write " << n;
            return;
        }
    }
}

TEST_F(CrashTest, AWriterEndedAtAnyWriteLeavesOldOrNewVersions) {
    constexpr int kSteps = 30;
    WriteFault::countdown = 0;
    WriteFault::writes = 0;
    SetStoreOs(WriteFault::Table());
    {
        CVarBase store(Path().c_str());
        Workload w(store, 1, 6, 7);
        for (int i = 0; i < kSteps; ++i) w.Step();
    }
    int total = WriteFault::writes;
    std::string logPath = m_dir / "ops.log";
    for (int n = 1; n <= total; n += 2) {
        std::remove(Path().c_str());
        std::remove((Path() + "-journal").c_str());
        std::remove(logPath.c_str());
        pid_t child = fork();
        if (child == 0) {
            WriteFault::countdown = n;
            WriteFault::crash = true;
            FILE* log = std::fopen(logPath.c_str(), "w");
            CVarBase store(Path().c_str());
            Workload w(store, 1, 6, 7, log);
            for (int i = 0; i < kSteps; ++i) w.Step();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        SetStoreOs(nullptr);
        ExpectOldOrNew(ReadAll(Path()), ReplayLog(m_dir.Read("ops.log")));
        SetStoreOs(WriteFault::Table());
        if (HasFailure()) {
            ADD_FAILURE() << "writer ended at write " << n << "\n" << m_dir.Read("ops.log");
            return;
        }
    }
}

TEST_F(CrashTest, AWriterKilledAtRandomMomentsLeavesOldOrNewVersions) {
    std::mt19937 rng(1234);
    std::string logPath = m_dir / "ops.log";
    for (int round = 0; round < 25; ++round) {
        std::remove(Path().c_str());
        std::remove((Path() + "-journal").c_str());
        std::remove(logPath.c_str());
        pid_t child = fork();
        if (child == 0) {
            FILE* log = std::fopen(logPath.c_str(), "w");
            CVarBase store(Path().c_str());
            Workload w(store, 1, 40, unsigned(round), log);
            for (;;) w.Step();
        }
        usleep(useconds_t(2000 + rng() % 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ExpectOldOrNew(ReadAll(Path()), ReplayLog(m_dir.Read("ops.log")));
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

// A transaction whose writer ends at any write of its commit, or is killed at any moment, leaves
// the file as before it or as after it; the next copy that opens the file finishes or drops it.
TEST_F(CrashTest, ATransactionEndedAtAnyWriteOrKilledIsWholeOrAbsent) {
    for (bool insertsOnly : {false, true}) {
        SCOPED_TRACE(insertsOnly ? "inserts only" : "inserts, changes and a delete");
        auto prepare = [this, insertsOnly] {
            std::remove(Path().c_str());
            std::remove((Path() + "-journal").c_str());
            CVarBase store(Path().c_str());
            TransactionScript script;
            script.insertsOnly = insertsOnly;
            EXPECT_TRUE(script.Prepare(store));
            return script;
        };
        SetStoreOs(nullptr);
        TransactionScript dry = prepare();
        const std::map<uint32_t, RecordState> before = ReadAll(Path());
        SetStoreOs(WriteFault::Table());
        WriteFault::countdown = 0;
        WriteFault::writes = 0;
        {
            CVarBase store(Path().c_str());
            ASSERT_TRUE(dry.Run(store));
        }
        const int writes = WriteFault::writes;
        SetStoreOs(nullptr);
        const std::map<uint32_t, RecordState> after = ReadAll(Path());
        ASSERT_NE(before, after);
        ASSERT_GT(writes, 3);
        std::mt19937 rng(99);
        // Ended at each write of the transaction, then killed at random moments.
        for (int n = 1; n <= writes + 20; ++n) {
            SetStoreOs(nullptr);
            TransactionScript script = prepare();
            const bool atWrite = n <= writes;
            pid_t child = fork();
            if (child == 0) {
                if (atWrite) {
                    WriteFault::countdown = n;
                    WriteFault::crash = true;
                    SetStoreOs(WriteFault::Table());
                }
                CVarBase store(Path().c_str());
                script.Run(store);
                _exit(0);
            }
            if (!atWrite) usleep(useconds_t(rng() % 3000));
            if (!atWrite) kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            SetStoreOs(nullptr);
            std::map<uint32_t, RecordState> now = ReadAll(Path());
            EXPECT_TRUE(now == before || now == after)
                << (atWrite ? "ended at write " : "killed, round ") << n;
            // The next copy goes on from there.
            CVarBase next(Path().c_str());
            TransactionScript more;
            EXPECT_TRUE(TransactionScript::Put(next, more.ids, 'z', 77, 400));
            if (HasFailure()) return;
        }
    }
}

// A copy that dies right after a grow leaves the move applied in the journal with the record file
// not synced. Another copy then deletes the record (it opened after the death, or was present
// before the grow) and dies too: the next start never brings the record back. After a crash of
// the system that lost the record file's writes, the next start replays the move.
TEST_F(CrashTest, AnAppliedMoveIsReplayedAfterASystemCrashButNeverOverALaterDelete) {
    struct Case {
        const char* name;
        bool deleterPresentBefore;
        bool writesLost; // instead of a delete
    };
    const Case cases[] = {
        {"the deleting copy opens after the death", false, false},
        {"the deleting copy is present before the grow", true, false},
        {"the system lost the record file's writes", false, true},
    };
    // One process of a copy: opens the store, says so and waits for go (when given), does its
    // step, ends without closing anything (as a kill would).
    int ready[2] = {-1, -1}, go[2] = {-1, -1};
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    auto copy = [&](bool wait, const std::function<bool(CVarBase&)>& step) {
        pid_t child = fork();
        if (child != 0) return child;
        CVarBase store(Path().c_str());
        store.GetNextId(); // present in the session from here on
        char c = 0;
        if (wait && (write(ready[1], "r", 1) != 1 || read(go[0], &c, 1) != 1)) _exit(4);
        _exit(step(store) ? 0 : 1);
    };
    auto ended = [](pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-journal", "-journal-aside"}) std::remove((Path() + suffix).c_str());
        std::map<int, uint32_t> ids;
        {
            // The record grows within the first page, so its delete bypasses the journal.
            CVarBase store(Path().c_str());
            ASSERT_TRUE(TransactionScript::Put(store, ids, 'r', 1, 300));
            ASSERT_TRUE(TransactionScript::Put(store, ids, 'k', 2, 300));
        }
        const std::string before = m_dir.Read("zulauf3.vdt");
        auto remove = [&](CVarBase& store) { return TransactionScript::Change(store, ids['r'], 0, -1); };
        pid_t deleter = c.deleterPresentBefore ? copy(true, remove) : -1;
        char joined = 0;
        if (deleter > 0) {
            ASSERT_EQ(read(ready[0], &joined, 1), 1);
        }
        ASSERT_TRUE(ended(copy(
            false, [&](CVarBase& store) { return TransactionScript::Change(store, ids['r'], 3, 600); })));
        const std::string journal = m_dir.Read("zulauf3.vdt-journal");
        bool applied = false;
        for (int i = 0; i < CStoreJournal::kSlots && size_t(i) < journal.size(); ++i)
            applied |= uint8_t(journal[i]) >= 2;
        EXPECT_TRUE(applied) << "the move is left applied";
        if (c.writesLost) {
            m_dir.Write("zulauf3.vdt", before);
            std::map<uint32_t, RecordState> now = ReadAll(Path());
            ASSERT_EQ(now.count(ids['r']), 1u);
            EXPECT_EQ(now[ids['r']].length, 600);
            EXPECT_EQ(now[ids['r']].number, 3);
        } else {
            if (deleter > 0) {
                ASSERT_EQ(write(go[1], "g", 1), 1);
                EXPECT_TRUE(ended(deleter));
            } else {
                EXPECT_TRUE(ended(copy(false, remove)));
            }
            std::map<uint32_t, RecordState> now = ReadAll(Path());
            EXPECT_EQ(now.count(ids['r']), 0u) << "the deleted record came back";
            ASSERT_EQ(now.count(ids['k']), 1u);
            EXPECT_EQ(now[ids['k']].length, 300);
        }
        if (HasFailure()) break;
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}
