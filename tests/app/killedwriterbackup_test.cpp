// A backup taken at once after another copy of the program died in a write: the writer ends in a
// process of its own at every other write of single steps and at each write of transactions (only
// the whole pages of that write reach the file, as a kill leaves it), or is killed at random
// moments in both; then the backup runs in another process, and its archive is restored over the
// folder. The restored store holds exactly the records that the next start of the killed folder
// reads, and the backup left no block out.
#include "app/backupzip.h"
#include "core/programfolders.h"
#include "store/varbase.h"
#include "tests/common/tempdir.h"
#include "tests/store/workload.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/wait.h>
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
            ::_exit(written && outcome.leftOut.GetSize() == 0 ? 0 : 1);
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
