// Several program copies (real processes) insert, save, grow and delete on one file at once.
#include "workload.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

TEST(VarBaseProcesses, ManyWritersLoseNothingAndNeverShareAnId) {
    constexpr int kWriters = 4, kSteps = 2000;
    TempDir dir;
    std::string path = dir / "zulauf3.vdt";
    std::vector<pid_t> children;
    for (int owner = 1; owner <= kWriters; ++owner) {
        pid_t child = fork();
        if (child == 0) {
            CVarBase store(path.c_str());
            store.SetLockRetry(1, 30000); // many writers: retry often, give up late
            FILE* log = std::fopen((dir / ("ops" + std::to_string(owner))).c_str(), "w");
            Workload w(store, owner, 60, unsigned(owner * 77), log);
            int refused = 0;
            for (int i = 0; i < kSteps; ++i) refused += !w.Step();
            std::ofstream out(dir / ("live" + std::to_string(owner)));
            for (const auto& [slot, s] : w.Live()) out << s.id << " " << s.number << " " << s.length << "\n";
            out.close();
            std::fclose(log);
            _exit(refused == 0 ? 0 : 3);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer was refused";
    }
    std::map<uint32_t, RecordState> want;
    for (int owner = 1; owner <= kWriters; ++owner) {
        std::ifstream in(dir / ("live" + std::to_string(owner)));
        RecordState s;
        while (in >> s.id >> s.number >> s.length) {
            EXPECT_EQ(want.count(s.id), 0u) << "id " << s.id << " handed out twice";
            want[s.id] = s;
        }
    }
    std::map<uint32_t, RecordState> file = ReadAll(path);
    for (const auto& [id, s] : want) {
        auto it = file.find(id);
        if (it == file.end())
            ADD_FAILURE() << "lost " << id << " " << s.number << " " << s.length;
        else if (!(it->second == s))
            ADD_FAILURE() << "changed " << id << " " << s.number << "/" << it->second.number << " "
                          << s.length << "/" << it->second.length;
    }
    for (const auto& [id, s] : file)
        if (!want.count(id)) ADD_FAILURE() << "extra " << id << " " << s.number << " " << s.length;
    // Refused writes would have left log entries; any entry there must be well-formed.
    std::string log = dir.Read("zulauf3.vdt-log.txt");
    std::regex entry("([A-Z]+\\(\\d+\\) - [^\\r\\n]*\\r\\n([^\\r\\n]+\\r\\n)*)?"
                     "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [^\\r\\n]*\\r\\n\\r\\n");
    std::string rest = log;
    std::smatch m;
    while (!rest.empty() && std::regex_search(rest, m, entry, std::regex_constants::match_continuous))
        rest = m.suffix();
    EXPECT_TRUE(rest.empty()) << rest.substr(0, 200);
}

namespace {

// A file table that, at its n-th lock call made while this process holds no lock, first lets
// another process grow a record and die right after the journal's commit: the lock's own
// journal check (or a later one) then replays that move in the middle of what this process does.
struct ReplayHook {
    static inline int countdown = 0, held = 0;
    static inline bool fired = false;
    static inline std::string path;
    static inline uint32_t moving = 0;
    static bool Lock(void* f, uint64_t pos, uint64_t n) {
        // The journal's session and presence bytes (held while a copy is open) do not count.
        if (n == 1 && pos >= CStoreJournal::kSessionAt && pos < CStoreJournal::kHeaderSize)
            return DefaultStoreOs().lock(f, pos, n);
        if (countdown > 0 && held == 0 && --countdown == 0) {
            fired = true;
            pid_t child = fork();
            if (child == 0) {
                SetStoreOs(nullptr);
                CVarBase other(path.c_str());
                TestRecord r(&other);
                if (!other.LoadById(r, moving)) _exit(2);
                r.m_text = Pattern(r.m_number, r.m_text.GetLength() + 2000);
                SetStoreOs(EndingAfterFirstSync());
                other.Save(r);
                _exit(3);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the other copy ended with " << status;
        }
        bool ok = DefaultStoreOs().lock(f, pos, n);
        held += ok;
        return ok;
    }
    static bool Unlock(void* f, uint64_t pos, uint64_t n) {
        if (n == 1 && pos >= CStoreJournal::kSessionAt && pos < CStoreJournal::kHeaderSize)
            return DefaultStoreOs().unlock(f, pos, n);
        bool ok = DefaultStoreOs().unlock(f, pos, n);
        held -= ok;
        return ok;
    }
    static const StoreOs* Table() {
        static StoreOs os = [] {
            StoreOs t = DefaultStoreOs();
            t.lock = Lock;
            t.unlock = Unlock;
            return t;
        }();
        return &os;
    }
};

} // namespace

// A load by id, of an untouched record and of the moving one, finds its record whichever step
// of it meets another copy's crashed move being replayed.
TEST(VarBaseProcesses, ALoadFindsItsRecordWhileAnotherCopysMoveIsReplayed) {
    for (int n = 1;; ++n) {
        TempDir dir;
        ReplayHook::path = dir / "zulauf3.vdt";
        std::vector<uint32_t> ids;
        {
            CVarBase store(ReplayHook::path.c_str());
            for (int i = 0; i < 60; ++i) {
                TestRecord r(&store);
                r.m_number = i;
                r.m_text = Pattern(i, 200 + 40 * i);
                ASSERT_TRUE(store.Insert(r, TRUE));
                ids.push_back(r.m_id);
            }
        }
        ReplayHook::moving = ids[3];
        ReplayHook::countdown = n;
        ReplayHook::held = 0;
        ReplayHook::fired = false;
        SetStoreOs(ReplayHook::Table());
        CVarBase store(ReplayHook::path.c_str());
        TestRecord untouched(&store), moved(&store);
        EXPECT_TRUE(store.LoadById(untouched, ids[40])) << "hook at lock " << n;
        EXPECT_EQ(untouched.m_number, 40) << "hook at lock " << n;
        EXPECT_TRUE(store.LoadById(moved, ids[3])) << "hook at lock " << n;
        bool fired = ReplayHook::fired;
        ReplayHook::countdown = 0;
        SetStoreOs(nullptr);
        if (fired) {
            EXPECT_EQ(moved.m_text.GetLength(), 200 + 40 * 3 + 2000) << "hook at lock " << n;
        }
        if (!fired || ::testing::Test::HasFailure()) {
            EXPECT_GT(n, 5) << "the loads took fewer locks than expected";
            break;
        }
    }
}

// Four program copies are killed at random moments and started again: every load of a record
// that a copy saw confirmed succeeds, no step is refused, and the file stays within a small
// factor of the blocks its records use (freed runs are reused while several copies write).
TEST(VarBaseProcesses, KilledWritersFindEveryConfirmedRecordAndTheFileStaysCompact) {
    constexpr int kWriters = 4, kKills = 240;
    TempDir dir;
    std::string path = dir / "zulauf3.vdt";
    auto logName = [](int owner) { return "ops" + std::to_string(owner); };
    auto start = [&](int owner, int generation) {
        return StartResumingWriter(path, dir / logName(owner), owner, generation, 60);
    };
    std::vector<pid_t> writers;
    std::vector<int> generations(kWriters, 0);
    for (int owner = 1; owner <= kWriters; ++owner) writers.push_back(start(owner, 0));
    std::mt19937 rng(99);
    for (int kill = 0; kill < kKills; ++kill) {
        usleep(useconds_t(20000 + rng() % 60000));
        int w = int(rng() % kWriters);
        ::kill(writers[size_t(w)], SIGKILL);
        int status = 0;
        waitpid(writers[size_t(w)], &status, 0);
        writers[size_t(w)] = start(w + 1, ++generations[size_t(w)]);
    }
    usleep(200000);
    for (pid_t child : writers) {
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    int steps = 0;
    for (int owner = 1; owner <= kWriters; ++owner) {
        std::istringstream log(dir.Read(logName(owner)));
        std::string line;
        while (std::getline(log, line)) {
            steps += line[0] == 'B';
            EXPECT_NE(line[0], 'L') << "writer " << owner << ": confirmed record not found: " << line;
            EXPECT_NE(line[0], 'F') << "writer " << owner << ": a step was refused";
        }
    }
    EXPECT_GT(steps, 1000);
    // Whole records, each id once, and every record a writer confirmed last.
    std::map<uint32_t, RecordState> file = ReadAll(path);
    for (int owner = 1; owner <= kWriters; ++owner) {
        LogReplay replay = ReplayLog(dir.Read(logName(owner)));
        for (const auto& [slot, state] : replay.live) {
            bool inFlight = replay.open && replay.openSlot == slot;
            if (!inFlight) {
                EXPECT_TRUE(file.count(state.id)) << "writer " << owner << " lost " << state.id;
            }
        }
    }
    CVarBase store(path.c_str());
    TestRecord r(&store);
    int used = 1;
    while (r.GetNext()) used += std::max(r.m_blockCount, 1);
    // The file keeps its highest length. While applied journal entries wait for the next sync
    // (up to 28 of them) neither a grow's new copy nor its released old blocks may be reused,
    // and what is freed splits into runs of one to three blocks that larger records do not fit:
    // runs end at 1.3 to 1.65 times the blocks in use, whether a run has 60 kills or 240.
    // Blocks that killed writers left behind would grow with the number of kills instead.
    int blocks = store.GetWalkBlockCount();
    EXPECT_LE(blocks, used * 7 / 4 + 64)
        << blocks << " blocks in the file, " << used << " in use, " << steps << " steps";
}
