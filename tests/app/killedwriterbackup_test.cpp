// A backup taken at once after another copy of the program died in a write: the writer ends in a
// process of its own at every other write of single steps and at each write of transactions (only
// the whole pages of that write reach the file, as a kill leaves it), or is killed at random
// moments in both; then the backup runs in another process, and its archive is restored over the
// folder. The restored store holds exactly the records that the next start of the killed folder
// reads, and the backup left no block out.
// Backups beside working copies: three writer processes (inserts, saves that grow and shrink,
// deletes, transactions of 1 to 50 steps, the store's own lock limits) while the options page's
// backup command runs again and again, and backups in processes of their own are killed at
// random moments: no step, load or transaction of a writer fails, and every archive, restored,
// holds the record file with every step confirmed before its backup began. A backup that cannot
// have the record file (another copy holds it beyond the backup's wait) fails with its message.
#include "app/backupcommands.h"
#include "app/backupzip.h"
#include "boxrecorder.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "platform/mfc/cwinapp.h"
#include "store/storeos.h"
#include "store/varbase.h"
#include "tests/common/saveanswer.h"
#include "tests/common/tempdir.h"
#include "tests/store/lastwalk.h"
#include "tests/store/workload.h"
#include "ui/unimessageboxsink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class KilledWriterBackup : public ::testing::Test {
protected:
    void SetUp() override {
        buildFolder = fs::current_path();
        base = fs::path(dir.path()) / "base";
        for (const char* sub : {"daten", "pdf", "tmp", "backup"}) fs::create_directories(base / sub);
        dir.Write("base/daten/data.ini", "[GLOBAL]\nChildID=2\n");
        ASSERT_EQ(0, ::chdir(base.c_str()));
        ResetProgramFoldersForTest();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        SetStoreFileErrorSink(RecordFileError);
    }
    void TearDown() override {
        SetStoreOs(nullptr);
        SetStoreFileErrorSink(nullptr);
        GetMainStore().ReleaseFile();
        fs::current_path(buildFolder);
        ResetProgramFoldersForTest();
    }
    std::string Store() const { return (base / "daten/zulauf3.vdt").string(); }
    void Clear() const {
        for (const char* suffix : {"", "-journal", "-journal-aside", "-log.txt"})
            fs::remove(Store() + suffix);
    }
    static bool Ended(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Runs `write` in a process that ends at its write numbered `endAt` (counted from 1), and
    // returns when it ended.
    void WriterEndingAt(int endAt, const std::function<void(CVarBase&)>& write) const {
        pid_t child = ::fork();
        if (child == 0) {
            WriteFault::countdown = endAt;
            WriteFault::crash = true;
            SetStoreOs(WriteFault::Table());
            CVarBase store(Store().c_str());
            write(store);
            ::_exit(0);
        }
        Ended(child);
    }
    // The writes that `write` makes when nothing stops it (after `prepare`).
    int CountWrites(const std::function<void()>& prepare, const std::function<void(CVarBase&)>& write) const {
        Clear();
        prepare();
        WriteFault::countdown = WriteFault::writes = 0;
        SetStoreOs(WriteFault::Table());
        {
            CVarBase store(Store().c_str());
            write(store);
        }
        SetStoreOs(nullptr);
        return WriteFault::writes;
    }
    // The backup in a process of its own, the start's view of the folder, and the restore.
    void BackUpAndRestore(const std::string& what) {
        SCOPED_TRACE(what);
        const std::string archive = (fs::path(dir.path()) / "sicherung.zip").string();
        pid_t backup = ::fork();
        if (backup == 0) {
            CMyStringArray files;
            CollectBackupFiles(files);
            BackupOutcome outcome;
            bool written = CreateBackupZip(files, archive.c_str(), false, nullptr, &outcome);
            ::_exit(written && outcome.leftOut.empty() ? 0 : 1);
        }
        ASSERT_TRUE(Ended(backup)) << "the backup failed or left a file out";
        EXPECT_EQ(dir.Read("base/daten/zulauf3.vdt-log.txt").find("DAMAGED BLOCKS"), std::string::npos);
        const std::map<uint32_t, RecordState> atStart = ReadAll(Store());
        CString error;
        ASSERT_TRUE(RestoreBackupZip(archive.c_str(), nullptr, &error)) << error.GetString();
        const std::map<uint32_t, RecordState> restored = ReadAll(Store());
        EXPECT_TRUE(restored == atStart)
            << restored.size() << " records restored, " << atStart.size() << " read by the start";
    }

    TempDir dir;
    fs::path buildFolder, base;
};

} // namespace

TEST_F(KilledWriterBackup, AWriterEndedAtEveryOtherWriteOfItsSteps) {
    constexpr int kSteps = 30;
    auto steps = [](CVarBase& store) {
        Workload w(store, 1, 6, 7);
        for (int i = 0; i < kSteps; ++i) w.Step();
    };
    const int writes = CountWrites([] {}, steps);
    ASSERT_GT(writes, kSteps);
    for (int n = 1; n <= writes && !HasFailure(); n += 2) {
        Clear();
        WriterEndingAt(n, steps);
        BackUpAndRestore("a step ended at write " + std::to_string(n));
    }
}

TEST_F(KilledWriterBackup, AWriterEndedAtAnyWriteOfATransaction) {
    for (bool insertsOnly : {false, true}) {
        TransactionScript script;
        auto prepare = [&] {
            CVarBase store(Store().c_str());
            script = TransactionScript();
            script.insertsOnly = insertsOnly;
            ASSERT_TRUE(script.Prepare(store));
        };
        auto run = [&script](CVarBase& store) { script.Run(store); };
        const int writes = CountWrites(prepare, run);
        ASSERT_GT(writes, 3);
        for (int n = 1; n <= writes && !HasFailure(); ++n) {
            Clear();
            prepare();
            WriterEndingAt(n, run);
            BackUpAndRestore(std::string(insertsOnly ? "inserts" : "inserts, changes and a delete") +
                             " ended at write " + std::to_string(n));
        }
    }
}

TEST_F(KilledWriterBackup, AWriterKilledAtRandomMoments) {
    std::mt19937 rng(4711);
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        Clear();
        pid_t child = ::fork();
        if (child == 0) {
            CVarBase store(Store().c_str());
            Workload w(store, 1, 40, unsigned(round));
            for (int i = 1;; ++i) {
                if (i % 5) {
                    w.Step();
                    continue;
                }
                CVarBase::Transaction tx(store);
                for (int k = 0; k < 12; ++k) w.Step();
                tx.Commit();
            }
        }
        ::usleep(useconds_t(2000 + rng() % 40000));
        ::kill(child, SIGKILL);
        Ended(child);
        BackUpAndRestore("killed in round " + std::to_string(round));
    }
}

namespace {

// A writer's log: one line per record a confirmed unit (a step, or a committed transaction)
// changed ("S id number length", "D id"), then "K".
using Unit = std::map<uint32_t, std::optional<RecordState>>;

std::vector<Unit> ReadUnits(const std::string& text) {
    std::vector<Unit> units;
    std::istringstream in(text);
    Unit unit;
    std::string tag;
    while (in >> tag) {
        RecordState s;
        if (tag == "S" && in >> s.id >> s.number >> s.length) {
            unit[s.id] = s;
        } else if (tag == "D" && in >> s.id) {
            unit[s.id] = std::nullopt;
        } else if (tag == "K") {
            units.push_back(unit);
            unit.clear();
        }
    }
    return units; // a unit whose "K" is missing was not confirmed yet
}

class BackupBesideWriters : public KilledWriterBackup {
protected:
    static constexpr int kWriters = 3;

    void SetUp() override {
        KilledWriterBackup::SetUp();
        if (!AfxGetApp()) new CWinApp("test_app");
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Eltern", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 400, 300, nullptr, nullptr));
        ASSERT_EQ(CVarBase(Store().c_str()).GetNextId(), 1u); // the file is there before any backup
    }
    void TearDown() override {
        for (pid_t child : writers) ::kill(child, SIGKILL), ::waitpid(child, nullptr, 0);
        parent.DestroyWindow();
        KilledWriterBackup::TearDown();
    }
    static std::string LogName(int owner) { return "writer" + std::to_string(owner); }
    std::string StopFile() const { return dir / "stop"; }

    // A writer with the store's own lock retry and limit, until the stop file appears; ends with 0
    // when no step, load or transaction of it failed.
    void StartWriter(int owner) {
        pid_t child = ::fork();
        if (child != 0) {
            writers.push_back(child);
            return;
        }
        FILE* log = std::fopen((dir / LogName(owner)).c_str(), "w");
        CVarBase store(Store().c_str());
        Workload w(store, owner, 40, unsigned(owner * 7919));
        std::mt19937 rng{unsigned(owner)};
        while (!fs::exists(StopFile())) {
            std::map<uint32_t, RecordState> before, after;
            for (const auto& [slot, state] : w.Live()) before[state.id] = state;
            bool ok = true;
            if (rng() % 3 != 0) {
                ok = w.Step();
            } else {
                CVarBase::Transaction tx(store);
                ok = bool(tx);
                for (int n = 1 + int(rng() % 50); ok && n > 0; --n) ok = w.Step();
                ok = ok && tx.Commit();
            }
            if (!ok) ::_exit(3); // the test wants none
            for (const auto& [slot, state] : w.Live()) after[state.id] = state;
            for (const auto& [id, state] : after)
                if (!before.count(id) || !(before[id] == state))
                    std::fprintf(log, "S %u %d %d\n", id, state.number, state.length);
            for (const auto& [id, state] : before)
                if (!after.count(id)) std::fprintf(log, "D %u\n", id);
            std::fprintf(log, "K\n");
            std::fflush(log);
        }
        std::fclose(log);
        ::_exit(0);
    }
    // The confirmed units of every writer so far.
    std::vector<size_t> Confirmed() const {
        std::vector<size_t> counts;
        for (int owner = 1; owner <= kWriters; ++owner)
            counts.push_back(ReadUnits(dir.Read(LogName(owner))).size());
        return counts;
    }
    void StopWriters() {
        std::ofstream(StopFile()) << "";
        for (pid_t child : writers)
            EXPECT_TRUE(Ended(child)) << "a writer's step, load or transaction failed beside the backups";
        writers.clear();
    }
    // Checks the restored store against the writers' logs: each record that the first
    // `confirmed` units of its writer left is there in that version or a later one (or gone by a
    // later delete), and every record there is one a writer wrote.
    void ExpectHoldsConfirmed(const std::map<uint32_t, RecordState>& restored,
                              const std::vector<size_t>& confirmed, const std::string& what) {
        SCOPED_TRACE(what);
        std::set<uint32_t> known;
        for (int owner = 1; owner <= kWriters; ++owner) {
            const std::vector<Unit> units = ReadUnits(dir.Read(LogName(owner)));
            std::map<uint32_t, RecordState> then;
            for (size_t u = 0; u < confirmed[size_t(owner - 1)]; ++u)
                for (const auto& [id, state] : units[u])
                    state ? void(then[id] = *state) : void(then.erase(id));
            for (const Unit& unit : units)
                for (const auto& [id, state] : unit) known.insert(id);
            for (const auto& [id, state] : then) {
                bool deletedLater = false, matches = false;
                auto it = restored.find(id);
                matches = it != restored.end() && it->second == state;
                for (size_t u = confirmed[size_t(owner - 1)]; u < units.size(); ++u) {
                    auto change = units[u].find(id);
                    if (change == units[u].end()) continue;
                    if (!change->second)
                        deletedLater = true;
                    else if (it != restored.end() && it->second == *change->second)
                        matches = true;
                }
                EXPECT_TRUE(matches || (it == restored.end() && deletedLater))
                    << "record " << id << " of writer " << owner << " confirmed before the backup is "
                    << (it == restored.end() ? "missing" : "in no version it had");
            }
        }
        for (const auto& [id, state] : restored) EXPECT_TRUE(known.count(id)) << "unknown record " << id;
    }

    // The options page's backup command `backups` times beside the writers, then backups in
    // processes of their own killed at random moments: no writer fails or stops, and every archive,
    // restored, holds every unit its writers confirmed before it began.
    void BackUpAgainAndAgain(int backups) {
        for (int owner = 1; owner <= kWriters; ++owner) StartWriter(owner);
        std::mt19937 rng(2718);
        auto pause = [&rng] { ::usleep(useconds_t(rng() % 20000)); };
        pause();
        // The options page's backup command, again and again.
        std::vector<std::pair<std::string, std::vector<size_t>>> archives;
        for (int i = 0; i < backups && !HasFailure(); ++i) {
            const std::string archive = dir / ("sicherung" + std::to_string(i) + ".zip");
            const std::vector<size_t> confirmed = Confirmed();
            SaveAnswer save(archive);
            BoxRecorder boxes;
            EXPECT_TRUE(RunBackupCommand(&parent)) << "backup " << i;
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find("erfolgreich"), std::string::npos) << boxes.texts[0];
            archives.emplace_back(archive, confirmed);
            pause();
        }
        // Backups in processes of their own, killed at random moments: what a dead backup held goes
        // with it.
        for (int i = 0; i < 12 && !HasFailure(); ++i) {
            pid_t backup = ::fork();
            if (backup == 0) {
                CMyStringArray files;
                CollectBackupFiles(files);
                CreateBackupZip(files, (dir / "abgebrochen.zip").c_str(), false, nullptr);
                ::_exit(0);
            }
            ::usleep(useconds_t(rng() % 40000));
            ::kill(backup, SIGKILL);
            ::waitpid(backup, nullptr, 0);
            pause();
        }
        // Every writer goes on after the backups: each confirms another unit (a unit of a loaded
        // machine may take a while; none takes a minute).
        const std::vector<size_t> before = Confirmed();
        auto allWentOn = [&before](const std::vector<size_t>& now) {
            for (int w = 0; w < kWriters; ++w)
                if (now[size_t(w)] <= before[size_t(w)]) return false;
            return true;
        };
        for (int waited = 0; waited < 60000 && !allWentOn(Confirmed()); waited += 10) ::usleep(10000);
        StopWriters();
        const std::vector<size_t> after = Confirmed();
        for (int w = 0; w < kWriters; ++w)
            EXPECT_GT(after[size_t(w)], before[size_t(w)]) << "writer " << w + 1 << " stopped";

        for (size_t i = 0; i < archives.size(); ++i) {
            Clear();
            CString error;
            ASSERT_TRUE(RestoreBackupZip(archives[i].first.c_str(), nullptr, &error)) << error.GetString();
            ASSERT_TRUE(fs::exists(Store())) << "backup " << i << " without the record file";
            ExpectHoldsConfirmed(ReadAll(Store()), archives[i].second, "backup " + std::to_string(i));
        }
    }

    CWnd parent;
    std::vector<pid_t> writers;
};

} // namespace

TEST_F(BackupBesideWriters, EveryArchiveHoldsEveryConfirmedStepAndNoWriterFails) {
    BackUpAgainAndAgain(40);
}

// Another copy holds the record file beyond the backup's wait (a transaction that does not end):
// the backup command says the backup failed and why, and writes no archive.
TEST_F(BackupBesideWriters, ABackupThatCannotHaveTheRecordFileFails) {
    const std::string held = dir / "held";
    pid_t holder = ::fork();
    if (holder == 0) {
        CVarBase store(Store().c_str());
        CVarBase::Transaction tx(store);
        std::ofstream(held) << "";
        ::pause();
        ::_exit(0);
    }
    writers.push_back(holder);
    while (!fs::exists(held)) ::usleep(1000);
    const std::string archive = dir / "sicherung.zip";
    SaveAnswer save(archive);
    BoxRecorder boxes;
    EXPECT_FALSE(RunBackupCommand(&parent));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Sicherung fehlgeschlagen"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("zulauf3.vdt"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.texts[0].find("erfolgreich"), std::string::npos) << boxes.texts[0];
    EXPECT_FALSE(fs::exists(archive));
}

namespace {

// The same writers and backups on a machine that is busy on every core: a loop per core, started
// here (the test runs alone).
class LoadedBackupBesideWriters : public BackupBesideWriters {
protected:
    void SetUp() override {
        for (unsigned core = 0; core < std::max(1u, std::thread::hardware_concurrency()); ++core) {
            pid_t loop = ::fork();
            if (loop == 0) {
                std::atomic<uint64_t> spin{0};
                for (;;) spin.fetch_add(1, std::memory_order_relaxed);
            }
            loops.push_back(loop);
        }
        BackupBesideWriters::SetUp();
    }
    void TearDown() override {
        BackupBesideWriters::TearDown();
        for (pid_t loop : loops) ::kill(loop, SIGKILL), ::waitpid(loop, nullptr, 0);
    }
    std::vector<pid_t> loops;
};

} // namespace

TEST_F(LoadedBackupBesideWriters, EveryArchiveHoldsEveryConfirmedStepAndNoWriterFails) {
    BackUpAgainAndAgain(250);
}

namespace {

// When a save of this process got past the backup's mark. The first lock try of an operation asks
// whether another handle holds the mark and, while it waits behind it, polls that question without
// locking anything: its first lock after the question ends its wait.
bool g_askedForMark = false;
std::optional<std::chrono::steady_clock::time_point> g_pastMark;

bool AskForMark(void* file, uint64_t position, uint64_t count) {
    g_askedForMark = g_askedForMark || position == CStoreLocks::kMarkAt;
    const StoreOs& os = DefaultStoreOs();
    return os.lockedElsewhere && os.lockedElsewhere(file, position, count);
}

bool LockPastMark(void* file, uint64_t position, uint64_t count) {
    if (g_askedForMark && !g_pastMark) g_pastMark = std::chrono::steady_clock::now();
    return DefaultStoreOs().lock(file, position, count);
}

const StoreOs* MarkWatchTable() {
    static StoreOs os = [] {
        StoreOs t = DefaultStoreOs();
        t.lockedElsewhere = AskForMark;
        t.lock = LockPastMark;
        return t;
    }();
    return &os;
}

// The program's boxes, timed while this stands in front of the sink in force: the held mark's
// notice waits for the user, and no bound of the store counts it.
class TimedBoxes : public IMessageBoxSink {
public:
    TimedBoxes() : m_shows(SetMessageBoxSink(this)) {}
    ~TimedBoxes() override { SetMessageBoxSink(m_shows); }
    TimedBoxes(const TimedBoxes&) = delete;
    TimedBoxes& operator=(const TimedBoxes&) = delete;

    int ShowMessageBox(const CString& markup, UINT style, UINT autoCloseSeconds) override {
        return Timed([&] { return m_shows->ShowMessageBox(markup, style, autoCloseSeconds); });
    }
    int ShowQuestionBox(const CString& markup, const CString& captions, UINT style,
                        UINT autoCloseSeconds) override {
        return Timed([&] { return m_shows->ShowQuestionBox(markup, captions, style, autoCloseSeconds); });
    }

    double seconds = 0; // the boxes shown so far took

private:
    int Timed(const std::function<int()>& show) {
        const auto start = std::chrono::steady_clock::now();
        const int answer = show();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return answer;
    }
    IMessageBoxSink* m_shows;
};

// A backup's mark that is not let go of: another process holds it (a backup that hangs, a
// computer asleep while the share keeps its lock), and this process is another copy of the program
// that saves meanwhile, with the program's message box.
class HeldBackupMark : public BackupBesideWriters {
protected:
    // The wait behind the mark, and then a save's own limit for the blocks (the store's 5 s).
    static constexpr double kBound = CStoreLocks::kMarkLimitMs / 1000.0, kSaveLimit = 5;
    // What a loaded machine may add to each past the store's own count: to the wait behind the mark
    // a quarter of it (its polls' wake-ups), to the rest a few seconds (the last pause, the read,
    // the index, the writes). Either way a second wait behind the mark stays beyond them.
    static constexpr double kMarkSlack = kBound / 4, kLockSlack = 3;
    static_assert(kMarkSlack < kBound && kSaveLimit + kLockSlack < kBound);

    void SetUp() override {
        BackupBesideWriters::SetUp();
        sink.Register();
        CVarBase copy(Store().c_str());
        for (int i = 0; i < 30; ++i) {
            TestRecord r(&copy);
            r.m_number = i;
            r.m_text = Pattern(i, 100 + 10 * i);
            ASSERT_TRUE(copy.Insert(r, TRUE));
            ids.push_back(r.m_id);
        }
    }
    // A process that takes the mark alone, says so, and keeps it for `seconds` (for ever at 0).
    pid_t HoldMark(unsigned seconds) {
        const std::string held = dir / "held";
        fs::remove(held);
        pid_t holder = ::fork();
        if (holder == 0) {
            void* file = DefaultStoreOs().open(Store().c_str(), false);
            if (!file || !DefaultStoreOs().lock(file, CStoreLocks::kMarkAt, 1)) ::_exit(2);
            std::ofstream(held) << "";
            seconds ? ::sleep(seconds) : ::pause();
            ::_exit(0);
        }
        writers.push_back(holder);
        while (!fs::exists(held)) ::usleep(1000);
        return holder;
    }
    // Ends a process of the test that is still listed in `writers` and takes it off the list.
    void Reap(pid_t child, bool kill) {
        if (kill) ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        writers.erase(std::find(writers.begin(), writers.end(), child));
        reaped = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // A save of a record of this copy that grows it (so it may move), in seconds; ok tells whether
    // it was saved.
    double Save(CVarBase& copy, uint32_t id, bool& ok) {
        const auto start = std::chrono::steady_clock::now();
        TestRecord r(&copy);
        ok = copy.LoadById(r, id);
        r.m_text = Pattern(r.m_number, r.m_text.GetLength() + 300);
        ok = ok && copy.Save(r);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // A save's time behind the mark (until its first lock try got past it) and its time after that
    // without the boxes `shown` meanwhile (its locks within their own limit, the read, the index, the
    // writes), in seconds: the two waits that the store bounds, apart. Wants MarkWatchTable in force.
    struct SaveParts {
        double behindMark, pastMark;
    };
    SaveParts SaveInParts(CVarBase& copy, uint32_t id, bool& ok, const TimedBoxes& shown) {
        g_askedForMark = false, g_pastMark.reset();
        const double shownBefore = shown.seconds;
        const auto start = std::chrono::steady_clock::now();
        const double took = Save(copy, id, ok);
        EXPECT_TRUE(g_pastMark) << "no lock of the save followed its question for the mark";
        const double behind = std::chrono::duration<double>(g_pastMark.value_or(start) - start).count();
        return {behind, took - behind - (shown.seconds - shownBefore)};
    }
    size_t Notices() const {
        size_t n = 0;
        for (const std::string& text : boxes.texts)
            n += text.find("Datensicherung einer anderen Kopie") != std::string::npos;
        return n;
    }

    CUniMessageBoxSink sink;
    BoxRecorder boxes;
    std::vector<uint32_t> ids;
    bool reaped = false; // the last process reaped ended with 0
};

} // namespace

// Three saves beside a mark that is never let go of wait for it once in all, as long as a backup
// can need it, then go on; the user is told once, and the log says so. Once the holder let go, the
// next holder is waited for again.
TEST_F(HeldBackupMark, ThreeSavesOfAnotherCopyWaitForItOnceInAll) {
    SetStoreOs(MarkWatchTable()); // TearDown puts the default back
    TimedBoxes shown;
    const pid_t holder = HoldMark(0);
    CVarBase copy(Store().c_str());
    double behindMark = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const SaveParts took = SaveInParts(copy, ids[size_t(i)], ok, shown);
        EXPECT_TRUE(ok) << "save " << i;
        EXPECT_LT(took.pastMark, kSaveLimit + kLockSlack) << "save " << i << " held past its own limit";
        behindMark += took.behindMark;
    }
    EXPECT_GE(behindMark, kBound - 0.1) << "the saves did not wait for the mark";
    EXPECT_LT(behindMark, kBound + kMarkSlack) << "the saves waited for the mark more than once";
    EXPECT_EQ(Notices(), 1u);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(dir.Read("base/daten/zulauf3.vdt-log.txt").find("PENDING MARK"), std::string::npos);

    Reap(holder, true);
    bool ok = false;
    EXPECT_LT(Save(copy, ids[3], ok), kBound / 2);
    EXPECT_TRUE(ok);
    HoldMark(1); // a new holder, let go of after a second: waited for
    EXPECT_GT(Save(copy, ids[4], ok), 0.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

namespace {

// Where a backup process stops itself (SIGSTOP) while it holds the mark.
enum class StopIn { WaitForBlocks, Copy };
StopIn g_stopIn;

bool StoppingLock(void* file, uint64_t position, uint64_t count) {
    static bool stopped = false;
    if (g_stopIn == StopIn::WaitForBlocks && position == 0 && count > uint64_t(INT32_MAX) && !stopped)
        stopped = true, ::raise(SIGSTOP);
    return DefaultStoreOs().lock(file, position, count);
}

bool StoppingShare(void* file, uint64_t position, uint64_t count) {
    const bool shared = DefaultStoreOs().share(file, position, count);
    if (g_stopIn == StopIn::Copy) ::raise(SIGSTOP);
    return shared;
}

const StoreOs* StoppingTable() {
    static StoreOs os = [] {
        StoreOs t = DefaultStoreOs();
        t.lock = StoppingLock;
        t.share = StoppingShare;
        return t;
    }();
    return &os;
}

} // namespace

// A backup process stopped while it holds the mark, in its wait for the blocks and in its copy:
// no step of another copy is held past the bound and then its own limit, the steps wait for it
// once in all and then go on (the backup holds no block) or fail with the lock's error at their
// limit (it holds them all); the user is told once. The backup, let go on, is whole.
TEST_F(HeldBackupMark, AStoppedBackupHoldsNoStepOfAnotherCopyPastTheBound) {
    const struct {
        StopIn stopIn;
        const char* what;
        bool stepsGoOn;
    } cases[] = {{StopIn::WaitForBlocks, "stopped in its wait for the blocks", true},
                 {StopIn::Copy, "stopped in its copy", false}};
    SetStoreOs(MarkWatchTable()); // TearDown puts the default back
    TimedBoxes shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.texts.clear();
        const std::string archive = dir / "sicherung.zip";
        fs::remove(archive);
        g_stopIn = c.stopIn;
        pid_t backup = ::fork();
        if (backup == 0) {
            SetStoreOs(StoppingTable());
            CMyStringArray files;
            CollectBackupFiles(files);
            BackupOutcome outcome;
            bool written = CreateBackupZip(files, archive.c_str(), false, nullptr, &outcome);
            ::_exit(written && outcome.leftOut.empty() ? 0 : 1);
        }
        writers.push_back(backup);
        int status = 0;
        ASSERT_EQ(::waitpid(backup, &status, WUNTRACED), backup);
        ASSERT_TRUE(WIFSTOPPED(status));

        CVarBase copy(Store().c_str());
        double behindMark = 0;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const SaveParts took = SaveInParts(copy, ids[size_t(i)], ok, shown);
            EXPECT_EQ(ok, c.stepsGoOn) << "save " << i;
            if (!ok) {
                EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION)) << "save " << i;
                EXPECT_GT(took.pastMark, kSaveLimit - 1) << "save " << i << " failed before its limit";
            }
            EXPECT_LT(took.pastMark, kSaveLimit + kLockSlack) << "save " << i << " held past its own limit";
            behindMark += took.behindMark;
        }
        // The store counts the wait in whole milliseconds; past the bound it does not wait for the
        // mark until it sees it free, so that a second wait would add another kBound.
        EXPECT_GE(behindMark, kBound - 0.1) << "the saves did not wait for the mark";
        EXPECT_LT(behindMark, kBound + kMarkSlack) << "the saves waited for the mark more than once";
        EXPECT_EQ(Notices(), 1u);

        ::kill(backup, SIGCONT);
        Reap(backup, false);
        EXPECT_TRUE(reaped) << "the backup, let go on, failed";
        CString error;
        ASSERT_TRUE(RestoreBackupZip(archive.c_str(), nullptr, &error)) << error.GetString();
        EXPECT_EQ(ReadAll(Store()).size(), ids.size());
    }
}

namespace {

// Where a copy stops itself (SIGSTOP) right after it took a lock: the header's, or its turn.
uint64_t g_stopAt = 0, g_stopLength = 0;

bool StopAtLock(void* file, uint64_t position, uint64_t count) {
    static bool stopped = false;
    const bool locked = DefaultStoreOs().lock(file, position, count);
    if (locked && position == g_stopAt && count == g_stopLength && !stopped) stopped = true, ::raise(SIGSTOP);
    return locked;
}

const StoreOs* StopAtLockTable() {
    static StoreOs os = [] {
        StoreOs t = DefaultStoreOs();
        t.lock = StopAtLock;
        return t;
    }();
    return &os;
}

// A copy that holds the book and does not go on: stopped inside an insert while it holds the
// header's lock or while it holds its turn, importing in transactions that each hold the header for
// seconds, or stopped between two records of its list's last walk. Beside it run two saving and
// two inserting copies, a list's pass and newly started copies, with a short lock limit (the same
// rules, sooner), and the options page's backup.
class HeldStoreLocks : public HeldBackupMark {
protected:
    static constexpr uint32_t kLimitMs = 1500;
    static constexpr double kLimit = kLimitMs / 1000.0;
    static constexpr int kImportMs = 3000; // one import transaction

    enum class Holder { StoppedInHeader, StoppedInTurn, Importing, StoppedInLastWalk };

    // A copy that lists the book: its pass meets another copy's move in every walk (the last of
    // the records is grown), and the copy stops at the first record of the last walk. Let go on, it
    // ends with 0 when it handed out every record of the book once.
    [[noreturn]] void ListUntilTheLastWalk() {
        CVarBase store(Store().c_str());
        store.SetLockRetry(CStoreLocks::kPollMs, kLimitMs);
        TestRecord r(&store);
        MovesAtEveryWalksEnd moves(Store(), r, ids.back(), {21, 21});
        std::multiset<uint32_t> listed;
        for (bool stopped = false; r.GetNext(); listed.insert(r.m_id))
            if (r.m_rescans == CVarData::kMaxRescans && !stopped) stopped = true, ::raise(SIGSTOP);
        bool once = moves.Added().size() == 2;
        for (uint32_t id : ids) once = once && listed.count(id) == 1;
        for (uint32_t id : moves.Added()) once = once && listed.count(id) == 1;
        ::_exit(once ? 0 : 1);
    }

    // Starts the holder (holderProcess) and returns once it holds what it holds.
    void StartHolder(Holder holder) {
        const std::string began = dir / "began";
        fs::remove(began);
        void* header = nullptr; // the header held here, so that the copy's insert waits with its turn
        if (holder == Holder::StoppedInTurn) {
            header = DefaultStoreOs().open(Store().c_str(), false);
            ASSERT_TRUE(header && DefaultStoreOs().lock(header, 0, CVarBase::kBlock));
        }
        pid_t child = ::fork();
        if (child == 0) {
            if (holder == Holder::StoppedInLastWalk) ListUntilTheLastWalk();
            if (header) DefaultStoreOs().close(header); // the lock stays with this process's parent
            g_stopAt = holder == Holder::StoppedInTurn ? CStoreLocks::kTurnAt : 0;
            g_stopLength = holder == Holder::StoppedInTurn ? 1 : uint64_t(CVarBase::kBlock);
            if (holder != Holder::Importing) SetStoreOs(StopAtLockTable());
            CVarBase store(Store().c_str());
            store.SetLockRetry(CStoreLocks::kPollMs, 60000);
            for (int n = 0;; ++n) {
                CVarBase::Transaction tx(store);
                if (holder == Holder::Importing && n == 0) std::ofstream(began) << "";
                const auto start = std::chrono::steady_clock::now();
                do {
                    TestRecord r(&store);
                    r.m_number = 900000 + n;
                    r.m_text = Pattern(r.m_number, 200);
                    store.Insert(r, TRUE);
                    ::usleep(25000);
                } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kImportMs));
                tx.Commit();
            }
        }
        writers.push_back(child);
        holderProcess = child;
        if (holder == Holder::Importing) {
            while (!fs::exists(began)) ::usleep(1000);
            return;
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status));
        if (header) DefaultStoreOs().close(header);
    }
    // A copy that saves its records one after another, grown (moved) and shrunk (in place) by
    // turns, or inserts records, until the stop file appears (once at least), writing
    // "ok seconds error" for each.
    void StartSaver(int owner, size_t first, bool inserts = false) {
        pid_t child = ::fork();
        if (child != 0) {
            writers.push_back(child);
            return;
        }
        std::ofstream out(dir / ("saves" + std::to_string(owner)));
        CVarBase copy(Store().c_str());
        copy.SetLockRetry(CStoreLocks::kPollMs, kLimitMs);
        for (size_t i = 0; i == 0 || !fs::exists(StopFile()); ++i) {
            const auto start = std::chrono::steady_clock::now();
            TestRecord r(&copy);
            bool ok = false;
            if (inserts) {
                r.m_number = 800000 + owner;
                r.m_text = Pattern(r.m_number, 200);
                ok = copy.Insert(r, TRUE);
            } else {
                ok = copy.LoadById(r, ids[first + i % 5]);
                r.m_text = Pattern(r.m_number, i % 2 ? 1200 : 200);
                ok = ok && copy.Save(r);
            }
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            out << ok << " " << took << " " << (ok ? 0 : GetLastError()) << std::endl;
            if (inserts) ::usleep(10000); // at a person's pace: the book stays small
        }
        ::_exit(0);
    }
    struct Saves {
        int ok = 0, failed = 0;
        double longest = 0;
    };
    Saves ReadSaves(int owner) const {
        std::istringstream in(dir.Read("saves" + std::to_string(owner)));
        Saves s;
        int ok = 0;
        double took = 0;
        unsigned long error = 0;
        while (in >> ok >> took >> error) {
            ok ? ++s.ok : ++s.failed;
            s.longest = std::max(s.longest, took);
            EXPECT_TRUE(ok || error == ERROR_LOCK_VIOLATION)
                << "a save of copy " << owner << " failed with " << error;
        }
        return s;
    }

    pid_t holderProcess = 0;
};

} // namespace

// A list's pass is held no longer than the holder holds (not at all beside a stopped turn or a
// stopped list), no save or insert fails later than at its own limit (a load and a save, each a
// lock's limit at the most), the ones that need nothing the holder keeps go on, the options page's
// backup is written where the holder keeps no block, and nobody is told of a backup that holds
// them. A list stopped in its last walk, let go on, hands out every record once.
TEST_F(HeldStoreLocks, AHolderThatDoesNotGoOnHoldsNobodyPastTheirLimit) {
    const struct {
        Holder holder;
        const char* what;
        double listBound; // seconds
        bool savesGoOn;   // every save and insert of the copies beside it succeeds
        bool backedUp;    // the options page's backup runs beside them and is written
    } cases[] = {
        {Holder::StoppedInHeader, "a copy stopped while it holds the header", 3 * kLimit + 1, false, false},
        {Holder::StoppedInTurn, "a copy stopped while it holds its turn", 0.5, true, true},
        {Holder::Importing, "a copy importing in transactions of 3 s", 3 * kLimit + 1, false, false},
        {Holder::StoppedInLastWalk, "a list stopped in its last walk", 0.5, true, true},
    };
    constexpr int kCopies = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.texts.clear();
        fs::remove(StopFile());
        StartHolder(c.holder);
        StartSaver(1, 10);
        StartSaver(2, 20);
        StartSaver(3, 0, true);
        StartSaver(4, 0, true);
        ::usleep(200000);

        CVarBase copy(Store().c_str());
        copy.SetLockRetry(CStoreLocks::kPollMs, kLimitMs);
        TestRecord r(&copy);
        int listed = 0;
        const auto start = std::chrono::steady_clock::now();
        while (r.GetNext()) ++listed;
        const double pass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(pass, c.listBound) << "the list's pass was held";
        EXPECT_GE(listed, int(ids.size()));

        // Newly started copies.
        StartSaver(5, 0);
        StartSaver(6, 0, true);
        const auto copiesStarted = std::chrono::steady_clock::now();
        if (c.backedUp) {
            const std::string archive = dir / "sicherung.zip";
            fs::remove(archive);
            SaveAnswer save(archive);
            EXPECT_TRUE(RunBackupCommand(&parent));
            ASSERT_FALSE(boxes.texts.empty());
            EXPECT_NE(boxes.texts.back().find("erfolgreich"), std::string::npos) << boxes.texts.back();
            EXPECT_TRUE(fs::exists(archive));
        }
        std::this_thread::sleep_until(copiesStarted + std::chrono::milliseconds(3 * kLimitMs));
        std::ofstream(StopFile()) << "";
        for (pid_t saver : std::vector<pid_t>(writers))
            if (saver != holderProcess) Reap(saver, false);
        for (int owner = 1; owner <= kCopies; ++owner) {
            const Saves s = ReadSaves(owner);
            EXPECT_GT(s.ok + s.failed, 0) << "copy " << owner;
            EXPECT_LT(s.longest, 2 * kLimit + 0.5)
                << "a save of copy " << owner << " was held past its limit";
            if (c.savesGoOn) {
                EXPECT_EQ(s.failed, 0) << "copy " << owner;
            }
        }
        EXPECT_EQ(Notices(), 0u);
        EXPECT_EQ(dir.Read("base/daten/zulauf3.vdt-log.txt").find("PENDING MARK"), std::string::npos);
        if (c.holder == Holder::StoppedInLastWalk) {
            ::kill(holderProcess, SIGCONT);
            Reap(holderProcess, false);
            EXPECT_TRUE(reaped) << "the list, let go on, did not hand out every record once";
        } else {
            Reap(holderProcess, true);
        }
    }
}
