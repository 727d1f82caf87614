#include "lastwalk.h"
#include "storetest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace {

class VarBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordedFileErrors().clear();
        SetStoreFileErrorSink(RecordFileError);
    }
    void TearDown() override { SetStoreFileErrorSink(nullptr); }
    std::string Path() const { return m_dir / "zulauf3.vdt"; }
    std::string File() const { return m_dir.Read("zulauf3.vdt"); }
    std::string Log() const { return m_dir.Read("zulauf3.vdt-log.txt"); }
    // A record whose payload is exactly the given number of bytes (int + text + zero).
    static CString TextFor(int payload) { return CString(char('t'), payload - 5); }
    uint32_t Insert(CVarBase& store, int payload, int number = 0) {
        TestRecord r(&store);
        r.m_number = number;
        r.m_text = TextFor(payload);
        EXPECT_TRUE(store.Insert(r, TRUE));
        return r.m_id;
    }
    TempDir m_dir;
};

// A file table that counts the syncs of the record file (not of its journal).
struct CountingSyncs {
    static inline void* s_records = nullptr;
    static inline int s_syncs = 0;
    static void* Open(const char* path, bool create) {
        void* file = DefaultStoreOs().open(path, create);
        if (!std::string(path).ends_with("-journal")) s_records = file;
        return file;
    }
    static bool Sync(void* file) {
        s_syncs += file == s_records;
        return DefaultStoreOs().sync(file);
    }
};

std::string Header(uint32_t next) {
    return Le32(1) + Le32(next) + std::string(248, '\0');
}

std::string Payload(int32_t number, const std::string& text) {
    return Le32(uint32_t(number)) + text + std::string(1, '\0');
}

} // namespace

TEST_F(VarBaseTest, WritesTheExpectedBytes) {
    CVarBase store(Path().c_str());
    TestRecord a(&store);
    a.m_number = 7;
    a.m_text = "Rechnung";
    ASSERT_TRUE(store.Insert(a, TRUE));
    EXPECT_EQ(a.m_id, 1u);
    EXPECT_EQ(a.m_firstBlock, 1);
    TestRecord b(&store);
    b.m_text = std::string(244, 'x').c_str(); // 249 payload bytes: two blocks
    ASSERT_TRUE(store.Insert(b, TRUE));
    std::string bPayload = Payload(0, std::string(244, 'x'));
    std::string expected = Header(3) + Block(1, 0, 1, 21, 1, Payload(7, "Rechnung")) +
                           Block(1, 0, 2, 21, 2, bPayload.substr(0, 248)) +
                           Block(1, 1, 2, 21, 2, bPayload.substr(248));
    // The header: {1, next id}, the blocks written so far, no moves, the file's id, zeros.
    std::string file = File();
    EXPECT_EQ(file.substr(0, 16), Le32(1) + Le32(3) + Le32(4) + Le32(0));
    EXPECT_NE(file.substr(16, 8), std::string(8, '\0'));
    EXPECT_EQ(file.substr(24, 232), std::string(232, '\0'));
    EXPECT_EQ(file.substr(256), expected.substr(256));
    // Deleting writes zeros over every block of the record.
    b.m_used = 0;
    ASSERT_TRUE(store.Save(b));
    EXPECT_EQ(File().substr(256), expected.substr(256, 256) + std::string(512, '\0'));
    EXPECT_TRUE(RecordedFileErrors().empty());
}

TEST_F(VarBaseTest, LoadsAFileBuiltByHand) {
    std::string file = Header(40) + Block(1, 0, 1, 22, 30, Payload(5, "Firma")) +
                       Block(1, 0, 2, 21, 31, Payload(6, std::string(300, 'r')).substr(0, 248)) +
                       Block(1, 1, 2, 21, 31, Payload(6, std::string(300, 'r')).substr(248)) +
                       std::string(256, '\0') + Block(1, 0, 1, 21, 39, Payload(9, "neu"));
    m_dir.Write("zulauf3.vdt", file);
    CVarBase store(Path().c_str());
    TestRecord r(&store);
    ASSERT_TRUE(store.LoadById(r, 31));
    EXPECT_EQ(r.m_number, 6);
    EXPECT_EQ(r.m_text.GetLength(), 300);
    EXPECT_EQ(r.m_firstBlock, 2);
    EXPECT_EQ(r.m_blockCount, 2);
    TestRecord wrongType(&store);
    EXPECT_FALSE(store.LoadById(wrongType, 30)); // id 30 is a type 22 record
    std::vector<uint32_t> ids;
    TestRecord it(&store);
    while (it.GetNext()) ids.push_back(it.m_id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{31, 39}));
    EXPECT_EQ(store.GetNextId(), 40u);
    EXPECT_FALSE(store.IsOpen()); // the iteration gave its open back
}

TEST_F(VarBaseTest, EdgeCasesOfInsertSaveAndDelete) {
    CVarBase store(Path().c_str());
    // A new file: header {1, 2}, the record with id 1 at block 1.
    uint32_t first = Insert(store, 100);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(File().substr(0, 8), Le32(1) + Le32(2));

    // A record of 249 payload bytes takes two blocks, indexes 0 and 1.
    TestRecord two(&store);
    two.m_text = TextFor(249);
    ASSERT_TRUE(store.Insert(two, TRUE));
    EXPECT_EQ(two.m_blockCount, 2);
    EXPECT_EQ(std::string(File().substr(2 * 256, 3)), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(std::string(File().substr(3 * 256, 3)), std::string("\x01\x01\x02", 3));

    // Shrinking from three blocks to two writes two record blocks and one zero block.
    TestRecord three(&store);
    three.m_text = TextFor(600);
    ASSERT_TRUE(store.Insert(three, TRUE));
    int at = three.m_firstBlock;
    three.m_text = TextFor(400);
    ASSERT_TRUE(store.Save(three));
    EXPECT_EQ(three.m_blockCount, 2);
    EXPECT_EQ(three.m_firstBlock, at);
    EXPECT_EQ(File().substr(size_t(at + 2) * 256, 256), std::string(256, '\0'));
    EXPECT_TRUE(store.Save(three)); // a second save of the same object succeeds

    // Growing frees the old blocks and writes the record elsewhere under the same id.
    uint32_t id = three.m_id;
    three.m_text = TextFor(1000);
    ASSERT_TRUE(store.Save(three));
    EXPECT_EQ(three.m_id, id);
    EXPECT_NE(three.m_firstBlock, at);
    EXPECT_EQ(File().substr(size_t(at) * 256, 512), std::string(512, '\0'));
    TestRecord loaded(&store);
    ASSERT_TRUE(store.LoadById(loaded, id));
    EXPECT_EQ(loaded.m_text.GetLength(), 995);
    EXPECT_EQ(store.IndexIdAt(at), 0u);

    // The freed run stays named by the move's journal entry until the next checkpoint, so an
    // insert goes elsewhere; after the checkpoint that letting go of the file makes, the run of
    // two blocks is reused while two more blocks follow it.
    TestRecord again(&store);
    again.m_text = TextFor(300);
    ASSERT_TRUE(store.Insert(again, TRUE));
    EXPECT_NE(again.m_firstBlock, at);
    store.ReleaseFile();
    TestRecord later(&store);
    later.m_text = TextFor(300);
    ASSERT_TRUE(store.Insert(later, TRUE));
    EXPECT_EQ(later.m_firstBlock, at);
    EXPECT_TRUE(RecordedFileErrors().empty());
}

// The blocks a move released are taken only after the checkpoint that syncs the record file: a
// write into them before would have to make that checkpoint (and its sync) first.
TEST_F(VarBaseTest, BlocksAMoveReleasedAreNotWrittenBeforeTheNextCheckpoint) {
    StoreOs os = DefaultStoreOs();
    os.open = CountingSyncs::Open;
    os.sync = CountingSyncs::Sync;
    SetStoreOs(&os);
    {
        CVarBase store(Path().c_str());
        std::vector<uint32_t> ids;
        for (int i = 0; i < 6; ++i) ids.push_back(Insert(store, 600, i)); // three blocks each
        TestRecord grown(&store);
        ASSERT_TRUE(store.LoadById(grown, ids[1]));
        const int freed = grown.m_firstBlock;
        grown.m_text = TextFor(1200);
        ASSERT_TRUE(store.Save(grown));
        CountingSyncs::s_syncs = 0;
        // Into the blocks of a record that moved meanwhile, and a new record of their size.
        TestRecord other(&store);
        ASSERT_TRUE(store.LoadById(other, ids[4]));
        other.m_text = TextFor(1200);
        ASSERT_TRUE(store.Save(other));
        TestRecord added(&store);
        added.m_text = TextFor(600);
        ASSERT_TRUE(store.Insert(added, TRUE));
        EXPECT_EQ(CountingSyncs::s_syncs, 0);
        EXPECT_NE(other.m_firstBlock, freed);
        EXPECT_NE(added.m_firstBlock, freed);
        ids.push_back(added.m_id);
        store.ReleaseFile(); // a checkpoint
        EXPECT_EQ(CountingSyncs::s_syncs, 1);
        TestRecord after(&store);
        after.m_text = TextFor(600);
        ASSERT_TRUE(store.Insert(after, TRUE));
        EXPECT_EQ(after.m_firstBlock, freed);
        ids.push_back(after.m_id);
        CVarBase fresh(Path().c_str());
        TestRecord r(&fresh);
        std::vector<uint32_t> seen;
        while (r.GetNext()) seen.push_back(r.m_id);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, ids);
    }
    SetStoreOs(nullptr);
    EXPECT_TRUE(RecordedFileErrors().empty());
}

TEST_F(VarBaseTest, TheFreeRunMustEndBeforeTheLastBlocks) {
    CVarBase store(Path().c_str());
    uint32_t a = Insert(store, 100), b = Insert(store, 100);
    (void)a;
    TestRecord rb(&store);
    ASSERT_TRUE(store.LoadById(rb, b));
    rb.m_used = 0;
    ASSERT_TRUE(store.Save(rb)); // block 2 is free but the last block of the file
    TestRecord c(&store);
    c.m_text = TextFor(100);
    ASSERT_TRUE(store.Insert(c, TRUE));
    EXPECT_EQ(c.m_firstBlock, 3); // appended: a run must be followed by n blocks
    TestRecord d(&store);
    d.m_text = TextFor(100);
    ASSERT_TRUE(store.Insert(d, TRUE));
    EXPECT_EQ(d.m_firstBlock, 2); // now one block follows the run
}

// A checkpoint clears the applied entries whose slots it could lock; a slot that another handle
// holds (a copy replaying or clearing it) keeps its entry.
TEST_F(VarBaseTest, ACheckpointLeavesASlotThatAnotherHandleHolds) {
    CVarBase store(Path().c_str());
    std::vector<uint32_t> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Insert(store, 600, i));
    for (uint32_t id : ids) { // six moves, left applied
        TestRecord r(&store);
        ASSERT_TRUE(store.LoadById(r, id));
        r.m_text = TextFor(1200);
        ASSERT_TRUE(store.Save(r));
    }
    const std::string journal = Path() + "-journal";
    auto states = [&] { return m_dir.Read("zulauf3.vdt-journal").substr(0, 6); };
    const std::string applied = states();
    ASSERT_GE(uint8_t(applied[0]), 2);
    ASSERT_EQ(applied, std::string(6, applied[0]));
    void* other = DefaultStoreOs().open(journal.c_str(), false);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(DefaultStoreOs().lock(other, 2, 1));
    store.ReleaseFile(); // a checkpoint
    EXPECT_EQ(states(), std::string(2, '\0') + applied[0] + std::string(3, '\0'));
    DefaultStoreOs().close(other);
    // The next session replays the entry left (the same bytes again) and clears it.
    for (uint32_t id : ids) {
        TestRecord r(&store);
        ASSERT_TRUE(store.LoadById(r, id));
        EXPECT_EQ(r.m_text.GetLength(), 1195);
    }
    EXPECT_EQ(states(), std::string(6, '\0'));
}

TEST_F(VarBaseTest, AnotherCopysChangesAreFoundThroughTheFile) {
    CVarBase mine(Path().c_str()), other(Path().c_str());
    uint32_t id = Insert(mine, 100, 1);
    Insert(mine, 100, 2);
    TestRecord r(&mine);
    ASSERT_TRUE(mine.LoadById(r, id));
    // The other copy grows the record: it moves, and this copy's index is stale.
    TestRecord o(&other);
    ASSERT_TRUE(other.LoadById(o, id));
    o.m_text = TextFor(700);
    ASSERT_TRUE(other.Save(o));
    TestRecord again(&mine);
    ASSERT_TRUE(mine.LoadById(again, id));
    EXPECT_EQ(again.m_text.GetLength(), 695);
    EXPECT_EQ(again.m_firstBlock, o.m_firstBlock);
    // A save of the old position fails its test block and is logged.
    ASSERT_FALSE(mine.Save(r));
    EXPECT_NE(Log().find("SAVE(1) - TEST BLOCK FAILED\r\nBlock Id: 1 / Test Id: 0\r\n"
                         "Blockcount: 1 / Testcount: 0\r\nBlock Object: 21 / Test Object: 0\r\n"),
              std::string::npos);
    // A save of the old position that would move the record (it grew) fails the same way.
    r.m_text = TextFor(900);
    ASSERT_FALSE(mine.Save(r));
    TestRecord check(&mine);
    ASSERT_TRUE(mine.LoadById(check, id));
    EXPECT_EQ(check.m_text.GetLength(), 695);
    // The other copy deletes; this copy's save fails the same way, in place or grown, and the
    // record stays deleted.
    o.m_used = 0;
    ASSERT_TRUE(other.Save(o));
    EXPECT_FALSE(mine.Save(again));
    again.m_text = TextFor(900);
    EXPECT_FALSE(mine.Save(again));
    EXPECT_FALSE(mine.LoadById(check, id));
}

TEST_F(VarBaseTest, ARawWriteNeverOverwritesAnotherRecord) {
    CVarBase store(Path().c_str());
    Insert(store, 100);
    std::string before = File();
    std::string block = Block(1, 0, 1, 21, 9, "fremd");
    ASSERT_FALSE(store.WriteRaw(1, 1, reinterpret_cast<uint8_t*>(block.data()), 9));
    EXPECT_EQ(File(), before);
    EXPECT_NE(Log().find("SAVERAW(9) - CHECK BLOCK FOUND DIFFERENT ID\r\n"), std::string::npos);
    std::vector<uint8_t> huge(256 * 256, 0);
    huge[4] = 5;
    EXPECT_FALSE(store.WriteRaw(1, 256, huge.data(), 5));
    EXPECT_NE(Log().find("SAVERAW(5) - OVERFLOW blockcount: 256\r\n"), std::string::npos);
    EXPECT_EQ(File(), before);
}

TEST_F(VarBaseTest, LogEntriesEndWithTimeComputerAndAnEmptyLine) {
    CVarBase store(Path().c_str());
    store.WriteLog("eins");
    std::vector<uint8_t> huge(256 * 256, 0);
    huge[4] = 3;
    store.WriteRaw(1, 300, huge.data(), 0);
    std::string log = Log();
    ASSERT_EQ(log.substr(0, 6), "eins\r\n");
    std::string entry = log.substr(6);
    ASSERT_EQ(entry.substr(0, 38), "SAVERAW(3) - OVERFLOW blockcount: 300\r");
    // "yyyy-mm-dd hh:mm:ss computer", then the empty line.
    size_t line2 = entry.find("\r\n") + 2;
    std::string stamp = entry.substr(line2, 19);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[13], ':');
    EXPECT_EQ(entry.substr(entry.size() - 4), "\r\n\r\n");
}

TEST_F(VarBaseTest, IterationEdgeCases) {
    {
        m_dir.Write("zulauf3.vdt", Header(1));
        CVarBase store(Path().c_str());
        TestRecord r(&store);
        EXPECT_FALSE(r.GetNext()); // only the header
    }
    {
        // A used block of the wanted type with count 0 is loaded once; the walk moves on by one.
        m_dir.Write("zulauf3.vdt", Header(9) + Block(1, 0, 0, 21, 4, Payload(1, "a")) +
                                       Block(1, 0, 1, 21, 5, Payload(2, "b")));
        CVarBase store(Path().c_str());
        TestRecord r(&store);
        std::vector<uint32_t> ids;
        while (r.GetNext()) ids.push_back(r.m_id);
        EXPECT_EQ(ids, (std::vector<uint32_t>{4, 5}));
    }
    for (bool continued : {false, true}) {
        // The damaged block: used flag 7, id 200,000,000, count 3, index 2.
        std::string damaged = Block(7, 2, 3, 22, 200000000);
        std::string next = continued ? Block(7, 3, 3, 22, 200000000) : Block(1, 0, 1, 21, 6, Payload(3, "c"));
        m_dir.Write("zulauf3.vdt", Header(9) + damaged + next + Block(1, 0, 1, 21, 7, Payload(4, "d")));
        CVarBase store(Path().c_str());
        TestRecord r(&store);
        while (r.GetNext()) {
        }
        EXPECT_EQ(File().substr(256, 256), continued ? damaged : std::string(256, '\0')) << continued;
    }
}

// A pass whose every walk met a move reads in its last walk which records are left, and lets go of
// the header before it hands them out: another copy's changes between two of them go through, and
// the pass hands out each record once, to itself and to its companion: one moved meanwhile where it
// lies now, none deleted meanwhile.
TEST_F(VarBaseTest, TheLastWalkHandsOutWhatIsLeftWhileOthersChangeIt) {
    enum class Change { kNone, kGrow, kDelete };
    const struct {
        Change change;
        const char* what;
    } cases[] = {{Change::kNone, "left as they were"},
                 {Change::kGrow, "grown (moved) before their turn"},
                 {Change::kDelete, "deleted before their turn"}};
    // The lengths of the texts handed out, by id.
    using Handed = std::multimap<uint32_t, int>;
    class Companion : public TestRecord {
    public:
        using TestRecord::TestRecord;
        void Walked() override {
            handed.emplace(m_id, m_text.GetLength());
            onWalked();
        }
        Handed handed;
        std::function<void()> onWalked;
    };
    constexpr int kOwn = 21, kAlong = 22, kGrowth = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_dir / (std::string("pass") + std::to_string(int(c.change)) + ".vdt");
        CVarBase store(path.c_str());
        std::map<uint32_t, int> own, along; // id -> text length
        for (int i = 0; i < 10; ++i)
            for (int type : {kOwn, kAlong}) {
                TestRecord r(&store, type);
                r.m_text = TextFor(100 + 40 * i);
                ASSERT_TRUE(store.Insert(r, TRUE));
                (type == kOwn ? own : along)[r.m_id] = r.m_text.GetLength();
            }
        TestRecord pass(&store);
        Companion companion(&store, kAlong);
        pass.ShareWalk(&companion);
        MovesAtEveryWalksEnd moves(path, pass, own.begin()->first, {kOwn, kOwn, kAlong, kAlong});
        Handed handed;
        std::vector<uint32_t> changed; // the added records changed before the pass handed them out
        // At the first record the last walk hands out, the other copy changes the ones left.
        auto change = [&] {
            if (pass.m_rescans < CVarData::kMaxRescans || !changed.empty()) return;
            for (size_t i = 0; i < moves.Added().size(); ++i) {
                const uint32_t id = moves.Added()[i];
                if (handed.count(id) || companion.handed.count(id)) continue;
                TestRecord r(&moves.Mover(), i < 2 ? kOwn : kAlong);
                ASSERT_TRUE(moves.Mover().LoadById(r, id));
                if (c.change == Change::kGrow) r.m_text += CString('g', kGrowth);
                if (c.change == Change::kDelete) r.m_used = 0;
                if (c.change != Change::kNone) {
                    ASSERT_TRUE(moves.Mover().Save(r)) << "record " << id;
                }
                changed.push_back(id);
            }
        };
        companion.onWalked = change;
        while (pass.GetNext()) {
            handed.emplace(pass.m_id, pass.m_text.GetLength());
            change();
        }
        pass.ShareWalk(nullptr);
        EXPECT_TRUE(pass.WalkedToTheEnd());
        EXPECT_EQ(moves.Moves(), CVarData::kMaxRescans);
        ASSERT_EQ(moves.Added().size(), 4u);
        ASSERT_EQ(changed.size(), 3u); // one of the added records was handed out first
        // What each reader was to get: its records (the grown one as the first walk saw it) and the
        // added ones as the other copy left them.
        for (size_t i = 0; i < 4; ++i) {
            const uint32_t id = moves.Added()[i];
            const bool wasChanged = std::find(changed.begin(), changed.end(), id) != changed.end();
            if (wasChanged && c.change == Change::kDelete) continue;
            (i < 2 ? own : along)[id] = 5 + (wasChanged && c.change == Change::kGrow ? kGrowth : 0);
        }
        for (auto [got, want] : {std::make_pair(&handed, &own), std::make_pair(&companion.handed, &along)}) {
            for (const auto& [id, length] : *want) {
                EXPECT_EQ(got->count(id), 1u) << "record " << id;
                if (got->count(id) == 1) {
                    EXPECT_EQ(got->find(id)->second, length) << "record " << id;
                }
            }
            for (const auto& [id, length] : *got)
                EXPECT_TRUE(want->count(id)) << "record " << id << " handed out";
        }
    }
    EXPECT_TRUE(RecordedFileErrors().empty());
}

TEST_F(VarBaseTest, ABankingFileIsRepairedInMemoryOnly) {
    class BankingStore : public CVarBase {
    public:
        using CVarBase::CVarBase;
        BOOL AllowsRepairWrites() const override { return FALSE; }
        BOOL UsesJournal() const override { return FALSE; }
    };
    std::string file = Header(9) + Block(7, 2, 3, 101, 200000000) + Block(1, 0, 1, 101, 6, Payload(3, "c"));
    m_dir.Write("zulauf3.vdt", file);
    BankingStore store(Path().c_str());
    TestRecord r(&store, 101);
    std::vector<uint32_t> ids;
    while (r.GetNext()) ids.push_back(r.m_id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{6}));
    EXPECT_EQ(File(), file);
}

TEST_F(VarBaseTest, FailuresKeepIdsAndReportTheFile) {
    CVarBase store(Path().c_str());
    Insert(store, 100);
    // An insert whose write fails leaves the next id as it was; the record keeps the id it got.
    static int writes;
    static StoreOs failing;
    failing = DefaultStoreOs();
    failing.write = [](void* f, uint64_t pos, const void* buf, uint32_t n) {
        if (pos >= 256 && ++writes >= 1) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        return DefaultStoreOs().write(f, pos, buf, n);
    };
    writes = 0;
    SetStoreOs(&failing);
    TestRecord r(&store);
    r.m_text = "voll";
    EXPECT_FALSE(store.Insert(r, TRUE));
    SetStoreOs(nullptr);
    EXPECT_EQ(r.m_id, 2u);
    EXPECT_EQ(store.GetNextId(), 2u);
    ASSERT_FALSE(RecordedFileErrors().empty());
    EXPECT_EQ(RecordedFileErrors().back(), Path());
    // A store whose file cannot be opened reports its path.
    CVarBase missing((m_dir / "fehlt/zulauf3.vdt").c_str());
    TestRecord m(&missing);
    EXPECT_FALSE(missing.Insert(m, TRUE));
    EXPECT_EQ(RecordedFileErrors().back(), m_dir / "fehlt/zulauf3.vdt");
}

// A save in place whose write fails puts the record's old bytes back and never cuts the file: a
// record that another copy appended meanwhile stays.
TEST_F(VarBaseTest, AFailedSaveInPlaceKeepsAnotherCopysNewRecord) {
    CVarBase mine(Path().c_str()), other(Path().c_str());
    uint32_t id = Insert(mine, 100, 1);
    TestRecord r(&mine);
    ASSERT_TRUE(mine.LoadById(r, id));
    static CVarBase* appender;
    static uint32_t appended;
    static StoreOs failing;
    appender = &other, appended = 0;
    failing = DefaultStoreOs();
    failing.write = [](void* f, uint64_t pos, const void* buf, uint32_t n) {
        if (pos != 256 || appended) return DefaultStoreOs().write(f, pos, buf, n);
        TestRecord o(appender); // the other copy appends while this write runs, then the disk fails
        o.m_number = 2;
        appended = appender->Insert(o, TRUE) ? o.m_id : UINT32_MAX;
        DefaultStoreOs().write(f, pos, buf, n / 2);
        SetLastError(ERROR_DISK_FULL);
        return false;
    };
    SetStoreOs(&failing);
    r.m_number = 5;
    EXPECT_FALSE(mine.Save(r));
    SetStoreOs(nullptr);
    ASSERT_NE(appended, 0u);
    ASSERT_NE(appended, UINT32_MAX);
    CVarBase fresh(Path().c_str());
    TestRecord a(&fresh), b(&fresh);
    ASSERT_TRUE(fresh.LoadById(a, id));
    EXPECT_EQ(a.m_number, 1);
    ASSERT_TRUE(fresh.LoadById(b, appended));
    EXPECT_EQ(b.m_number, 2);
}

TEST_F(VarBaseTest, RebuildNextIdAndDeleteFile) {
    m_dir.Write("zulauf3.vdt", Header(2) + Block(1, 0, 1, 21, 77, Payload(1, "a")));
    CVarBase store(Path().c_str());
    ASSERT_TRUE(store.RebuildNextId());
    EXPECT_EQ(store.GetNextId(), 78u);
    EXPECT_TRUE(store.DeleteFile());
    EXPECT_EQ(store.GetBlockCount(), 0);
}

TEST_F(VarBaseTest, CopyFromMovesOnlyThePayload) {
    CVarBase store(Path().c_str());
    TestRecord a(&store);
    a.m_number = 12;
    a.m_text = "Kopie";
    ASSERT_TRUE(store.Insert(a, TRUE));
    TestRecord fresh(&store);
    fresh.CopyFrom(a);
    EXPECT_EQ(fresh.m_number, 12);
    EXPECT_EQ(fresh.m_text, "Kopie");
    EXPECT_EQ(fresh.m_id, 0u);
    EXPECT_EQ(fresh.m_blockCount, 0);
}

TEST_F(VarBaseTest, AStaleIndexNeverLoadsAnotherRecord) {
    CVarBase mine(Path().c_str()), other(Path().c_str());
    uint32_t a = Insert(mine, 100, 1);
    Insert(mine, 100, 2);
    Insert(mine, 100, 3);
    TestRecord seen(&mine);
    ASSERT_TRUE(mine.LoadById(seen, a)); // this copy's index now places a at block 1
    TestRecord gone(&other);
    ASSERT_TRUE(other.LoadById(gone, a));
    gone.m_used = 0;
    ASSERT_TRUE(other.Save(gone));
    uint32_t b = Insert(other, 100, 4); // takes block 1
    TestRecord r(&mine);
    EXPECT_FALSE(mine.LoadById(r, a));
    ASSERT_TRUE(mine.LoadById(r, b));
    EXPECT_EQ(r.m_number, 4);
}

TEST_F(VarBaseTest, AFileDeletedByAnotherCopyIsOpenedAnew) {
    CVarBase mine(Path().c_str()), other(Path().c_str());
    Insert(mine, 100, 1);
    Insert(mine, 100, 2);
    ASSERT_TRUE(other.DeleteFile());
    TestRecord r(&mine);
    EXPECT_FALSE(mine.LoadById(r, 1));
    EXPECT_EQ(Insert(mine, 100, 3), 1u); // a new file: ids start again
    EXPECT_EQ(File().size(), 512u);
    TestRecord back(&other);
    ASSERT_TRUE(other.LoadById(back, 1));
    EXPECT_EQ(back.m_number, 3);
}

// A transaction's own reads see its writes; nothing reaches the file before the outermost commit;
// a rollback leaves the file as it was, and the store goes on after it.
TEST_F(VarBaseTest, ATransactionWritesAtItsCommitOnlyAndARollbackDropsIt) {
    CVarBase store(Path().c_str());
    const uint32_t kept = Insert(store, 300, 1);
    const std::string before = File();
    {
        CVarBase::Transaction tx(store);
        ASSERT_TRUE(tx);
        const uint32_t added = Insert(store, 2000, 2);
        TestRecord r(&store);
        ASSERT_TRUE(store.LoadById(r, kept));
        r.m_number = 11;
        ASSERT_TRUE(store.Save(r));
        ASSERT_TRUE(store.LoadById(r, added));
        EXPECT_EQ(r.m_number, 2);
        EXPECT_EQ(File(), before);
    } // rolled back
    EXPECT_EQ(File(), before);
    EXPECT_FALSE(store.InTransaction());
    EXPECT_EQ(Insert(store, 300, 3), kept + 1);

    const std::string untouched = File();
    ASSERT_TRUE(store.BeginTransaction());
    ASSERT_TRUE(store.BeginTransaction()); // nested: the inner commit writes nothing yet
    const uint32_t inner = Insert(store, 700, 4);
    ASSERT_TRUE(store.CommitTransaction());
    const uint32_t outer = Insert(store, 9000, 5); // across pages
    EXPECT_EQ(File(), untouched);
    ASSERT_TRUE(store.CommitTransaction());
    CVarBase other(Path().c_str());
    TestRecord r(&other);
    ASSERT_TRUE(other.LoadById(r, inner));
    EXPECT_EQ(r.m_number, 4);
    ASSERT_TRUE(other.LoadById(r, outer));
    EXPECT_EQ(r.m_text, TextFor(9000));
    EXPECT_TRUE(RecordedFileErrors().empty());
    EXPECT_FALSE(store.CommitTransaction()); // none open
}
