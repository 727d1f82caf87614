// Record files made by hand that no power cut leaves: a book stretched to billions of blocks (holes)
// with a journal entry far past its data, a header count of 0 over it, a count near 2^31, a move
// count near 2^32 that vouches for a terabyte, data planted far past the book. What the store trusts
// follows the header and the data the file holds, never the file's length or what the header
// claims alone: each open, two listings, a load by id, an insert and a backup end within seconds in
// a child with a 1 GB address space, and a file that neither can account for is refused as damaged.
#include "store/storefile.h"
#include "workload.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBook = 20;

class CraftedFiles : public ::testing::Test {
protected:
    void SetUp() override { SetStoreFileErrorSink(RecordFileError); }
    void TearDown() override { SetStoreFileErrorSink(nullptr); }
    std::string Path() const { return m_dir / "zulauf3.vdt"; }

    // The book of kBook records, as its store left it; the id of one of them.
    uint32_t MakeBook() {
        CVarBase store(Path().c_str());
        uint32_t id = 0;
        for (int i = 0; i < kBook; ++i) {
            TestRecord r(&store);
            r.m_number = i + 1;
            r.m_text = Pattern(r.m_number, 300);
            EXPECT_TRUE(store.Insert(r, TRUE));
            if (i == kBook / 2) id = r.m_id;
        }
        store.ReleaseFile();
        return id;
    }
    void SetHeader(int field, uint32_t value) {
        std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(field);
        file.write(Le32(value).data(), 4);
    }
    // Writes a page of data (of zeros: free blocks) at `block`, holes before it.
    void PlantPage(uint64_t block) {
        std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff(block * 256));
        const std::string page(4096, '\0');
        file.write(page.data(), std::streamsize(page.size()));
    }
    TempDir m_dir;
};

// What a child did with the book: the records it listed, whether a load by id, an insert and a
// backup went through.
struct Outcome {
    int listed = -1, listedAgain = -1; // before and after the insert
    bool loaded = false, inserted = false, backedUp = false;
};

// Runs the open, listing, load, insert and backup in a child with a 1 GB address space and a time
// limit of `seconds`; false (and why) when the child did not end by itself in time.
bool InChild(const std::string& path, const std::string& copy, uint32_t id, unsigned seconds, Outcome& out,
             std::string& why) {
    int pipe[2];
    if (::pipe(pipe) != 0) return why = "no pipe", false;
    pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        struct rlimit space {uint64_t(1) << 30, uint64_t(1) << 30};
        ::setrlimit(RLIMIT_AS, &space);
        ::alarm(seconds);
        Outcome o;
        {
            CVarBase store(path.c_str());
            TestRecord r(&store);
            o.listed = 0;
            while (r.GetNext()) ++o.listed;
            TestRecord byId(&store);
            o.loaded = store.LoadById(byId, id) && byId.m_number == kBook / 2 + 1;
            TestRecord added(&store);
            added.m_number = 99;
            added.m_text = Pattern(99, 300);
            o.inserted = store.Insert(added, TRUE);
            TestRecord again(&store);
            o.listedAgain = 0;
            while (again.GetNext()) ++o.listedAgain;
        }
        CVarBase store(path.c_str());
        o.backedUp = CStoreFile::CopySettled(store, copy.c_str());
        (void)!::write(pipe[1], &o, sizeof o);
        _exit(0);
    }
    ::close(pipe[1]);
    int status = 0;
    waitpid(child, &status, 0);
    const bool read = ::read(pipe[0], &out, sizeof out) == ssize_t(sizeof out);
    ::close(pipe[0]);
    if (WIFSIGNALED(status))
        return why = WTERMSIG(status) == SIGALRM ? "still running after the time limit"
                                                 : "ended by signal " + std::to_string(WTERMSIG(status)),
               false;
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return why = "did not finish", false;
    return true;
}

} // namespace

TEST_F(CraftedFiles, WhatTheStoreTrustsFollowsItsHeaderAndItsDataNeverTheFilesLength) {
    constexpr uint64_t k2to32 = uint64_t(1) << 32;
    const struct Case {
        const char* what;
        int64_t entryAt;      // a journal entry's block (-1: none)
        int64_t count;        // the header's block count (-1: as the store wrote it)
        int64_t moves;        // the header's move count (-1: as the store wrote it)
        uint64_t stretchedTo; // the file's blocks, holes after the book
        int64_t pageAt;       // a page of data planted there, holes before it (-1: none)
        const char* refused;  // why the log says it was refused as damaged (nullptr: it is not)
    } cases[] = {
        {"an entry at block 2^20", int64_t(1) << 20, -1, -1, kStretchedBlocks, -1, nullptr},
        {"an entry one block past the end, at 2^31", int64_t(1) << 31, -1, -1, kStretchedBlocks, -1, nullptr},
        {"an entry at 2^32 - 256", int64_t(k2to32) - 256, -1, -1, kStretchedBlocks, -1, nullptr},
        {"a count of 0", -1, 0, -1, kStretchedBlocks, -1, nullptr},
        {"a count near 2^31", -1, int64_t(kStretchedBlocks) - 10, -1, kStretchedBlocks, -1,
         "ITS NEXT ID AND MOVES VOUCH FOR"},
        {"a move count of 2^32 - 2,000 and a count of 2^32 - 1,000 over a file as long", -1,
         int64_t(k2to32) - 1000, int64_t(k2to32) - 2000, k2to32 - 1000, -1, nullptr},
        {"a move count of 2^32 - 2,000 and a count of 2^31 - 1 over a file as long", -1,
         (int64_t(1) << 31) - 1, int64_t(k2to32) - 2000, (uint64_t(1) << 31) - 1, -1, nullptr},
        {"a move count and a count of 2^32 - 1 over a file as long", -1, int64_t(k2to32) - 1,
         int64_t(k2to32) - 1, k2to32 - 1, -1, nullptr},
        {"a move count near 2^32 and an entry at 2^31 within the file's length", int64_t(1) << 31,
         int64_t(k2to32) - 1000, int64_t(k2to32) - 2000, k2to32 - 1000, -1, nullptr},
        {"a move count near 2^32 and a page of data near the end of a terabyte", -1, int64_t(k2to32) - 1000,
         int64_t(k2to32) - 2000, k2to32 - 1000, int64_t(k2to32) - 1100, "MORE HOLES AMONG ITS DATA"},
        {"a move count near 2^32 and a page of data 64 MB past the book", -1, int64_t(k2to32) - 1000,
         int64_t(k2to32) - 2000, k2to32 - 1000, int64_t(1) << 18, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"zulauf3.vdt", "zulauf3.vdt-journal", "zulauf3.vdt-journal-aside",
                                 "zulauf3.vdt-log.txt", "kopie.vdt"})
            std::filesystem::remove(m_dir / name);
        const uint32_t id = MakeBook();
        if (c.count >= 0) SetHeader(CVarBase::kHeaderBlocks, uint32_t(c.count));
        if (c.moves >= 0) SetHeader(CVarBase::kHeaderMoves, uint32_t(c.moves));
        std::filesystem::resize_file(Path(), c.stretchedTo * 256);
        if (c.pageAt >= 0) PlantPage(uint64_t(c.pageAt));
        if (c.entryAt >= 0) {
            ASSERT_TRUE(PlantJournalEntry(Path(), uint64_t(c.entryAt)));
        }
        const bool damaged = c.refused != nullptr;
        Outcome o;
        std::string why;
        if (!InChild(Path(), m_dir / "kopie.vdt", id, 5, o, why)) {
            ADD_FAILURE() << why;
            continue;
        }
        EXPECT_EQ(o.listed, damaged ? 0 : kBook);
        EXPECT_EQ(o.listedAgain, damaged ? 0 : kBook + 1);
        EXPECT_EQ(o.loaded, !damaged);
        EXPECT_EQ(o.inserted, !damaged);
        EXPECT_EQ(o.backedUp, !damaged);
        EXPECT_EQ(CStoreFile::IsRefused(Path().c_str()), damaged);
        const std::string log = m_dir.Read("zulauf3.vdt-log.txt");
        if (c.entryAt >= 0) {
            EXPECT_NE(log.find("REACHING TOO FAR PAST THE FILE'S END"), std::string::npos) << log;
            EXPECT_FALSE(m_dir.Read("zulauf3.vdt-journal-aside").empty());
        }
        if (damaged) {
            EXPECT_NE(log.find(c.refused), std::string::npos) << log;
        }
        // The copy holds no more than the book and what the header vouches for.
        if (o.backedUp) {
            EXPECT_LE(std::filesystem::file_size(m_dir / "kopie.vdt"), uint64_t(80) << 20);
            EXPECT_EQ(CStoreFile::CheckFile((m_dir / "kopie.vdt").c_str()), CStoreFile::FileVerdict::Sound);
        }
        // The header's count stays within what it vouches for.
        if (!damaged) {
            uint8_t head[256] = {};
            std::ifstream(Path(), std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
            EXPECT_TRUE(CStoreFile::IsCountVouched(head));
        }
    }
}

// Two copies fill a book stretched to a terabyte under a move count near 2^32 (inserts, grows that
// move records, deletes) and are killed at random moments and started again: they append where
// the data ends, within the count, and every record a copy saw confirmed is there after the
// kills, whole and once; the file keeps its length, a new copy walks only the blocks written, and
// the backup's copy of it passes the restore's check.
TEST_F(CraftedFiles, CopiesKilledWhileTheyFillAStretchedBookLoseNothingTheyConfirmed) {
    constexpr int kWriters = 2, kKills = 20;
    constexpr uint64_t kBlocks = (uint64_t(1) << 32) - 1000;
    MakeBook();
    SetHeader(CVarBase::kHeaderBlocks, uint32_t(kBlocks));
    SetHeader(CVarBase::kHeaderMoves, uint32_t(kBlocks - 1000));
    std::filesystem::resize_file(Path(), kBlocks * 256);
    auto logName = [](int owner) { return "ops" + std::to_string(owner); };
    auto start = [&](int owner, int generation) {
        return StartResumingWriter(Path(), m_dir / logName(owner), owner, generation, 40);
    };
    std::vector<pid_t> writers;
    std::vector<int> generations(kWriters, 0);
    for (int owner = 1; owner <= kWriters; ++owner) writers.push_back(start(owner, 0));
    std::mt19937 rng(93);
    for (int kill = 0; kill < kKills; ++kill) {
        ::usleep(useconds_t(30000 + rng() % 60000));
        const int w = int(rng() % kWriters);
        ::kill(writers[size_t(w)], SIGKILL);
        ::waitpid(writers[size_t(w)], nullptr, 0);
        writers[size_t(w)] = start(w + 1, ++generations[size_t(w)]);
    }
    ::usleep(200000);
    for (pid_t child : writers) ::kill(child, SIGKILL), ::waitpid(child, nullptr, 0);

    int steps = 0;
    for (int owner = 1; owner <= kWriters; ++owner) {
        std::istringstream log(m_dir.Read(logName(owner)));
        for (std::string line; std::getline(log, line);) {
            steps += line[0] == 'B';
            EXPECT_NE(line[0], 'L') << "writer " << owner << ": confirmed record not found: " << line;
            EXPECT_NE(line[0], 'F') << "writer " << owner << ": a step was refused";
        }
    }
    EXPECT_GT(steps, 200);
    const std::map<uint32_t, RecordState> file = ReadAll(Path());
    size_t confirmed = 0;
    for (int owner = 1; owner <= kWriters; ++owner) {
        const LogReplay replay = ReplayLog(m_dir.Read(logName(owner)));
        for (const auto& [slot, state] : replay.live) {
            if (replay.open && replay.openSlot == slot) continue; // in flight when it was killed
            ++confirmed;
            const auto it = file.find(state.id);
            if (it == file.end())
                ADD_FAILURE() << "writer " << owner << " lost " << state.id;
            else
                EXPECT_EQ(it->second, state) << "writer " << owner;
        }
    }
    EXPECT_GE(file.size(), size_t(kBook) + confirmed);
    EXPECT_EQ(std::filesystem::file_size(Path()), kBlocks * 256);
    CVarBase store(Path().c_str());
    EXPECT_LT(store.GetWalkBlockCount(), 1 << 20) << "walked past the blocks written";
    TestRecord added(&store);
    added.m_number = 99;
    added.m_text = Pattern(99, 300);
    EXPECT_TRUE(store.Insert(added, TRUE));
    EXPECT_EQ(ReadAll(Path()).size(), file.size() + 1);
    ASSERT_TRUE(CStoreFile::CopySettled(store, (m_dir / "kopie.vdt").c_str()));
    EXPECT_GE(CStoreFile::ZeroDamagedBlocks((m_dir / "kopie.vdt").c_str()), 0);
    EXPECT_EQ(CStoreFile::CheckFile((m_dir / "kopie.vdt").c_str()), CStoreFile::FileVerdict::Sound);
}

// A count may lie a transaction past what the header's ids vouch for (a replayed transaction raises
// it before the header that took its ids is back): the store lists a record there, and so the
// backup's copy holds it, and the copy passes the restore's check.
TEST_F(CraftedFiles, TheBackupKeepsARecordCountedPastWhatTheIdsVouchFor) {
    constexpr uint32_t kFarId = 5000;
    MakeBook();
    std::string bytes = m_dir.Read("zulauf3.vdt");
    const uint64_t vouched = CStoreFile::VouchedBlocks(reinterpret_cast<const uint8_t*>(bytes.data()));
    size_t last = bytes.size() - 256; // the first block of the last record
    while (bytes[last + 1] != 0) last -= 256;
    std::string record = bytes.substr(last);
    for (size_t block = 0; block < record.size(); block += 256) record.replace(block + 4, 4, Le32(kFarId));
    const uint64_t at = vouched + 100;
    {
        std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff(at * 256));
        file.write(record.data(), std::streamsize(record.size()));
    }
    SetHeader(CVarBase::kHeaderBlocks, uint32_t(at + record.size() / 256));
    const std::string copy = m_dir / "kopie.vdt";
    {
        CVarBase store(Path().c_str());
        ASSERT_TRUE(CStoreFile::CopySettled(store, copy.c_str()));
    }
    EXPECT_EQ(CStoreFile::CheckFile(copy.c_str()), CStoreFile::FileVerdict::Sound);
    const std::map<uint32_t, RecordState> listed = ReadAll(Path()), copied = ReadAll(copy);
    EXPECT_EQ(listed.size(), size_t(kBook + 1));
    EXPECT_EQ(listed.count(kFarId), 1u);
    EXPECT_EQ(copied, listed);
}
