// Files a user's machine puts in front of the store: a restored backup beside a crashed run's
// journal, a crafted journal, an exhausted id counter, oversized and cut-short records, a file
// that is no store at all, and a huge sparse one.
#include "store/storefile.h"
#include "countedreads.h"
#include "workload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<DWORD>& ErrorCodes() {
    static std::vector<DWORD> codes;
    return codes;
}
void RecordCode(const CString& path, DWORD code) {
    RecordFileError(path, code);
    ErrorCodes().push_back(code);
}

// A file table that fails the n-th sync from now on, or every write to one handle.
struct Failing {
    static inline int syncsLeft = 0; // the sync that fails: 1 = the next one
    static inline void* writesTo = nullptr;
    static bool Sync(void* f) {
        if (syncsLeft > 0 && --syncsLeft == 0) return SetLastError(ERROR_GEN_FAILURE), false;
        return DefaultStoreOs().sync(f);
    }
    static bool Write(void* f, uint64_t pos, const void* buf, uint32_t n) {
        if (f == writesTo) return SetLastError(ERROR_GEN_FAILURE), false;
        return DefaultStoreOs().write(f, pos, buf, n);
    }
    static const StoreOs* Table() {
        static StoreOs os = [] {
            StoreOs t = DefaultStoreOs();
            t.sync = Sync;
            t.write = Write;
            return t;
        }();
        return &os;
    }
};

// A file table that notes how far past the record file's length at its last sync a write reaches.
struct Watch {
    static inline void* record = nullptr;
    static inline uint64_t synced = 0, farthest = 0;
    static void* Open(const char* path, bool create) {
        void* f = DefaultStoreOs().open(path, create);
        if (f && CString(path).Right(4) == ".vdt") record = f, synced = 0;
        return f;
    }
    static bool Sync(void* f) {
        if (f == record) DefaultStoreOs().size(f, &synced);
        return DefaultStoreOs().sync(f);
    }
    static bool Write(void* f, uint64_t at, const void* bytes, uint32_t n) {
        if (f == record && at + n > synced) farthest = std::max(farthest, at + n - synced);
        return DefaultStoreOs().write(f, at, bytes, n);
    }
};

class FileCases : public ::testing::Test {
protected:
    void SetUp() override {
        RecordedFileErrors().clear();
        ErrorCodes().clear();
        SetStoreFileErrorSink(RecordCode);
    }
    void TearDown() override {
        SetStoreOs(nullptr);
        SetStoreFileErrorSink(nullptr);
    }
    std::string Path() const { return m_dir / "zulauf3.vdt"; }
    std::string File() const { return m_dir.Read("zulauf3.vdt"); }
    std::string Log() const { return m_dir.Read("zulauf3.vdt-log.txt"); }
    uint32_t Put(CVarBase& store, int32_t number, int length) {
        TestRecord r(&store);
        r.m_number = number;
        r.m_text = Pattern(number, length);
        EXPECT_TRUE(store.Insert(r, TRUE));
        return r.m_id;
    }
    // Grows a record (its journal entry synced, the move applied), then lets go of the file while
    // the record file's sync fails: the move stays in the journal, applied but not finished, as
    // after a crash of the system before the record file was synced.
    void GrowLeavingJournal(uint32_t id, int length) {
        CVarBase store(Path().c_str());
        TestRecord r(&store);
        ASSERT_TRUE(store.LoadById(r, id));
        r.m_text = Pattern(r.m_number, length);
        Failing::syncsLeft = 2;
        SetStoreOs(Failing::Table());
        EXPECT_TRUE(store.Save(r));
        store.ReleaseFile();
        SetStoreOs(nullptr);
        Failing::syncsLeft = 0;
    }
    // The file, which is no store, is refused by every operation as damaged and left as it is.
    void ExpectRefused(const std::string& bytes) {
        CVarBase store(Path().c_str());
        TestRecord r(&store);
        EXPECT_FALSE(r.GetNext());
        r.m_text = "neu";
        EXPECT_FALSE(store.Insert(r, TRUE));
        EXPECT_FALSE(store.LoadById(r, 1));
        store.ReleaseFile();
        EXPECT_TRUE(File() == bytes) << "a file that is no store was written";
        ASSERT_FALSE(ErrorCodes().empty());
        EXPECT_EQ(ErrorCodes().front(), DWORD(ERROR_FILE_CORRUPT));
    }
    TempDir m_dir;
};

std::string Header(uint32_t next) {
    return Le32(1) + Le32(next) + std::string(248, '\0');
}

} // namespace

TEST_F(FileCases, AJournalOfAnotherFileIsKeptAsideNotReplayed) {
    // A backup of another store, and a crashed run's move left in the journal of this one.
    std::string backup;
    {
        CVarBase other((m_dir / "backup.vdt").c_str());
        for (int i = 0; i < 5; ++i) Put(other, 500 + i, 600);
    }
    backup = m_dir.Read("backup.vdt");
    uint32_t id = 0;
    {
        CVarBase store(Path().c_str());
        id = Put(store, 1, 300);
        Put(store, 2, 300);
    }
    GrowLeavingJournal(id, 3000);
    // The user restores the backup (a new file under the store's name) and starts again.
    std::filesystem::remove(Path());
    m_dir.Write("zulauf3.vdt", backup);
    std::map<uint32_t, RecordState> restored = ReadAll(Path());
    EXPECT_EQ(restored.size(), 5u);
    for (const auto& [rid, state] : restored) EXPECT_EQ(state.number, int32_t(500 + rid - 1));
    EXPECT_EQ(File(), backup); // not a byte of the restored file changed
    EXPECT_NE(Log().find("ENTRIES OF ANOTHER FILE KEPT IN"), std::string::npos) << Log();
    EXPECT_FALSE(m_dir.Read("zulauf3.vdt-journal-aside").empty());
    // The journal is clear: the next start finds nothing to replay.
    CVarBase next(Path().c_str());
    EXPECT_EQ(next.GetNextId(), 6u);
    EXPECT_EQ(File(), backup);
}

TEST_F(FileCases, ABackupOfTheSameFileIsNotOverwrittenByItsJournal) {
    // The backup was taken while another record lay where the crashed move starts from.
    uint32_t moved = 0;
    std::string backup;
    {
        CVarBase store(Path().c_str());
        TestRecord x(&store);
        x.m_number = 9;
        x.m_text = Pattern(9, 300);
        ASSERT_TRUE(store.Insert(x, TRUE));
        Put(store, 10, 300);
        store.ReleaseFile();
        backup = File();
        x.m_used = 0;
        ASSERT_TRUE(store.Save(x));
        moved = Put(store, 11, 300); // takes the freed blocks
    }
    GrowLeavingJournal(moved, 4000);
    std::filesystem::remove(Path());
    m_dir.Write("zulauf3.vdt", backup);
    std::map<uint32_t, RecordState> restored = ReadAll(Path());
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[1].number, 9);
    EXPECT_EQ(restored[1].length, 300);
    EXPECT_EQ(restored.count(moved), 0u);
    EXPECT_EQ(File(), backup);
    EXPECT_NE(Log().find("KEPT IN"), std::string::npos);
}

TEST_F(FileCases, AnUnresolvedMoveOfThisFileIsFinished) {
    uint32_t id = 0;
    {
        CVarBase store(Path().c_str());
        id = Put(store, 1, 300);
        Put(store, 2, 300);
    }
    GrowLeavingJournal(id, 3000);
    std::map<uint32_t, RecordState> now = ReadAll(Path());
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[id].length, 3000); // rolled forward
    EXPECT_TRUE(m_dir.Read("zulauf3.vdt-journal-aside").empty());
}

// Moves leave their entries applied; when they and other copies' writes in progress take every
// slot of the journal, the next move makes room by a checkpoint instead of waiting for a slot.
TEST_F(FileCases, AWriterFindingEverySlotTakenMakesRoomByACheckpoint) {
    CVarBase store(Path().c_str());
    std::vector<uint32_t> ids;
    // Every other record grows, so that no move finds room in blocks that an earlier one freed.
    for (int i = 0; i < 44; ++i) ids.push_back(Put(store, i, 300));
    auto grow = [&](uint32_t id) {
        TestRecord r(&store);
        if (!store.LoadById(r, id)) return false;
        r.m_text = Pattern(r.m_number, 900);
        return bool(store.Save(r));
    };
    const int applied = 20;
    for (int i = 0; i < applied; ++i) ASSERT_TRUE(grow(ids[size_t(2 * i)]));
    const std::string journal = m_dir.Read("zulauf3.vdt-journal");
    for (int i = 0; i < applied; ++i) ASSERT_GE(uint8_t(journal[size_t(i)]), 2) << "slot " << i;
    // Writers of another copy hold the other slots while they write their entries.
    const StoreOs& os = DefaultStoreOs();
    void* other = os.open((Path() + "-journal").c_str(), false);
    ASSERT_NE(other, nullptr);
    const uint8_t written = 1;
    for (int i = applied; i < CStoreJournal::kSlots; ++i) {
        ASSERT_TRUE(os.lock(other, uint64_t(i), 1));
        ASSERT_TRUE(os.write(other, uint64_t(i), &written, 1));
    }
    EXPECT_TRUE(grow(ids[2 * applied]));
    // Their entries were never written whole: once they let go, nothing of them is replayed.
    os.close(other);
    EXPECT_TRUE(grow(ids[2 * applied + 2]));
    std::map<uint32_t, RecordState> now = ReadAll(Path());
    ASSERT_EQ(now.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(now[ids[i]].length, i % 2 || i > 2 * applied + 2 ? 300 : 900);
}

// Another handle holds the slot of an applied move (its copy's checkpoint is under way): a
// checkpoint of this copy says it did not clear that entry, and a write over the move's blocks
// waits until the entry is cleared instead of going ahead.
TEST_F(FileCases, ACheckpointThatCannotLockAnAppliedSlotSaysSoAndTheWriterWaits) {
    CVarBase first(Path().c_str());
    const uint32_t id = Put(first, 1, 300), kept = Put(first, 2, 300);
    {
        TestRecord r(&first);
        ASSERT_TRUE(first.LoadById(r, id));
        r.m_text = Pattern(r.m_number, 900); // moves; the entry stays applied while `first` is present
        ASSERT_TRUE(first.Save(r));
    }
    const std::string journalPath = Path() + "-journal";
    auto appliedSlot = [&] {
        const std::string journal = m_dir.Read("zulauf3.vdt-journal");
        for (int i = 0; i < CStoreJournal::kSlots; ++i)
            if (uint8_t(journal[size_t(i)]) >= 2) return i;
        return -1;
    };
    const int slot = appliedSlot();
    ASSERT_GE(slot, 0);
    const StoreOs& os = DefaultStoreOs();
    void* holder = os.open(journalPath.c_str(), false);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(os.lock(holder, uint64_t(slot), 1));
    {
        CStoreJournal journal;
        ASSERT_TRUE(journal.Attach(Path().c_str()));
        void* file = os.open(Path().c_str(), false);
        bool busy = false;
        EXPECT_FALSE(journal.Checkpoint(file, false, &busy));
        EXPECT_TRUE(busy);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
        EXPECT_EQ(appliedSlot(), slot); // not cleared
        os.close(file);
    }
    // The holder lets go a moment later; the delete of the moved record goes ahead only then.
    std::atomic<bool> released{false};
    std::thread letGo([&] {
        StoreSleep(300);
        released = true;
        os.close(holder);
    });
    CVarBase second(Path().c_str());
    TestRecord r(&second);
    ASSERT_TRUE(second.LoadById(r, id));
    r.m_used = 0;
    EXPECT_TRUE(second.Save(r));
    EXPECT_TRUE(released.load()) << "the delete went ahead over an applied entry that was not cleared";
    letGo.join();
    EXPECT_EQ(appliedSlot(), -1);
    std::map<uint32_t, RecordState> now = ReadAll(Path());
    EXPECT_EQ(now.count(id), 0u);
    EXPECT_EQ(now.count(kept), 1u);
}

// An entry of this file's id whose block lies far past the file's end, beside a header whose move
// count is near 2^32 (which would let the file hold a terabyte): only a block as near the end as
// the growth between two syncs leaves is written; any farther one is kept aside, the file's length
// unchanged (a sparse file stretched to 1 TB costs nothing on disk, but every copy of it does).
TEST_F(FileCases, ACraftedJournalEntryNeverStretchesTheFile) {
    constexpr uint64_t kNear = CStoreJournal::kGrowthBlocks;
    const struct {
        const char* what;
        uint64_t block; // past the file's end (0: the far blocks below)
        uint32_t at;
        bool replayed;
    } cases[] = {
        {"300 blocks past the end", 300, 0, true}, {"as far as the growth between two syncs", kNear, 0, true},
        {"just farther", kNear + 300, 0, false},   {"256 MB", 0, uint32_t(1) << 20, false},
        {"4 GB", 0, uint32_t(1) << 24, false},     {"1 TB", 0, 0xFFFFFFFEu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& path :
             {Path(), Path() + "-journal", Path() + "-journal-aside", Path() + "-log.txt"})
            std::filesystem::remove(path);
        uint64_t fileId = 0;
        {
            CVarBase store(Path().c_str());
            Put(store, 1, 300);
            fileId = store.FileId();
        }
        ASSERT_NE(fileId, 0u);
        std::string before = File();
        before.replace(CVarBase::kHeaderMoves, 4, Le32(0xFFFFFFF0u));
        m_dir.Write("zulauf3.vdt", before);
        const uint32_t block = c.at ? c.at : uint32_t(before.size() / 256 + c.block);
        {
            void* record = DefaultStoreOs().open(Path().c_str(), false);
            CStoreJournal journal;
            ASSERT_TRUE(journal.Attach(Path().c_str()));
            std::vector<uint8_t> bytes(256, 0x55);
            StoreJournalOp op{block, 1, bytes.data(), 0};
            CStoreJournal::Options options;
            options.fileId = fileId;
            Failing::writesTo = record;
            SetStoreOs(Failing::Table());
            EXPECT_EQ(journal.Write(record, &op, 1, options), CStoreJournal::kPending);
            SetStoreOs(nullptr);
            Failing::writesTo = nullptr;
            DefaultStoreOs().close(record);
        }
        std::map<uint32_t, RecordState> now = ReadAll(Path());
        EXPECT_EQ(now.size(), 1u);
        EXPECT_EQ(std::filesystem::file_size(Path()),
                  c.replayed ? (uint64_t(block) + 1) * 256 : before.size());
        EXPECT_EQ(Log().find("KEPT IN") == std::string::npos, c.replayed) << Log();
        // The log says why: this file's entry, reaching too far, not another file's.
        EXPECT_EQ(Log().find("ENTRIES REACHING TOO FAR PAST THE FILE'S END KEPT IN") == std::string::npos,
                  c.replayed)
            << Log();
        EXPECT_EQ(Log().find("OF ANOTHER FILE"), std::string::npos) << Log();
    }
}

// Records that a power cut may take away with the file's length since its last sync lie no farther
// past that length than a replay reaches: inserts and grows of a long session sync the file as it
// grows, so a move's entry (synced, its new copy not) is always replayed after a power cut.
TEST_F(FileCases, TheFileGrowsNoFartherPastItsLastSyncThanAReplayReaches) {
    StoreOs os = DefaultStoreOs();
    os.open = Watch::Open, os.sync = Watch::Sync, os.write = Watch::Write;
    SetStoreOs(&os);
    {
        CVarBase store(Path().c_str());
        std::vector<uint32_t> ids;
        for (int i = 0; i < 3000; ++i) ids.push_back(Put(store, i, i % 3 ? 2000 : 300));
        for (size_t i = 0; i < ids.size(); i += 10) { // grows: moves to the file's end
            TestRecord r(&store);
            ASSERT_TRUE(store.LoadById(r, ids[i]));
            r.m_text = Pattern(r.m_number, 4000);
            ASSERT_TRUE(store.Save(r));
        }
    }
    SetStoreOs(nullptr);
    EXPECT_GT(std::filesystem::file_size(Path()), 3 * CStoreJournal::kGrowthBlocks * 256);
    EXPECT_LE(Watch::farthest, (CStoreJournal::kGrowthBlocks + CVarBase::kMaxRecordBlocks) * 256);
}

TEST_F(FileCases, ObjectIdsNeverWrapAndALaggingHeaderIsMended) {
    m_dir.Write("zulauf3.vdt", Header(0xFFFFFFFEu));
    {
        CVarBase store(Path().c_str());
        EXPECT_EQ(Put(store, 1, 50), 0xFFFFFFFEu);
        TestRecord r(&store);
        r.m_text = "x";
        EXPECT_FALSE(store.Insert(r, TRUE));
        ASSERT_FALSE(ErrorCodes().empty());
        EXPECT_EQ(ErrorCodes().back(), DWORD(ERROR_ARITHMETIC_OVERFLOW));
        EXPECT_NE(Log().find("NO OBJECT ID LEFT"), std::string::npos);
        EXPECT_EQ(ReadAll(Path()).size(), 1u);
    }
    // A header whose next id lies below an id in the file (its write lost in a power cut).
    m_dir.Write("zulauf3.vdt", Header(3) + Block(1, 0, 1, 21, 7, Le32(5) + std::string("a\0", 2)));
    CVarBase store(Path().c_str());
    EXPECT_EQ(Put(store, 2, 50), 8u);
    EXPECT_NE(Log().find("HEADER - NEXT ID 3 RAISED TO 8"), std::string::npos) << Log();
    EXPECT_EQ(store.GetNextId(), 9u);
}

TEST_F(FileCases, RecordsLongerThanALoadReadsAreRefused) {
    CVarBase store(Path().c_str());
    // 241 blocks (59,768 payload bytes) load back whole; 242 blocks (59,889 bytes) are refused.
    TestRecord most(&store);
    most.m_number = 4;
    most.m_text = Pattern(4, 59768 - 5);
    ASSERT_TRUE(store.Insert(most, TRUE));
    EXPECT_EQ(most.m_blockCount, 241);
    TestRecord back(&store);
    ASSERT_TRUE(store.LoadById(back, most.m_id));
    EXPECT_EQ(back.m_text, most.m_text);

    TestRecord big(&store);
    big.m_text = Pattern(5, 59889 - 5);
    EXPECT_FALSE(store.Insert(big, TRUE));
    EXPECT_EQ(big.m_id, 2u); // the id it was given stays, the counter does not move
    EXPECT_EQ(store.GetNextId(), 2u);
    EXPECT_NE(Log().find("SAVERAW(2) - OVERFLOW blockcount: 242"), std::string::npos) << Log();
    // Growing past the limit is refused too, and the record stays as it was.
    back.m_text += "more text";
    back.m_text += Pattern(6, 300);
    EXPECT_FALSE(store.Save(back));
    TestRecord again(&store);
    ASSERT_TRUE(store.LoadById(again, most.m_id));
    EXPECT_EQ(again.m_text, most.m_text);
}

TEST_F(FileCases, ARecordOfMoreBlocksThanALoadReadsIsNeverSavedCut) {
    // Written by hand: 243 blocks, of which a load joins 241.
    std::string payload = Le32(1) + std::string(243 * 248 - 10, 'q') + std::string(6, '\0');
    std::string file = Header(2);
    for (int i = 0; i < 243; ++i)
        file += Block(1, uint8_t(i), 243, 21, 1, payload.substr(size_t(i) * 248, 248));
    m_dir.Write("zulauf3.vdt", file);
    CVarBase store(Path().c_str());
    TestRecord r(&store);
    ASSERT_TRUE(store.LoadById(r, 1));
    EXPECT_FALSE(store.Save(r));
    EXPECT_NE(Log().find("SAVE(1) - RECORD NOT READ WHOLE"), std::string::npos) << Log();
    r.m_used = 0; // deleting it loses nothing
    EXPECT_TRUE(store.Save(r));
}

namespace {
// A record whose array count may run past its stored bytes, with a field after the array.
class ArrayRecord : public CVarData {
public:
    explicit ArrayRecord(CVarBase* store) : CVarData(21), m_store(store) { ArrayRecord::Clear(); }
    CVarBase* GetStore() override { return m_store; }
    void Clear() override {
        CVarData::Clear();
        m_values.RemoveAll();
        m_after = -1;
    }
    void Serialize(CVarArchive& ar) override {
        ar.SerializeDWordArray(m_values);
        ar.SerializeInt(m_after);
    }
    CDWordArray m_values;
    int32_t m_after = -1;
    CVarBase* m_store;
};
} // namespace

TEST_F(FileCases, ACutPayloadLoadsTheSameByIdAndInAnIteration) {
    // Record 1 is whole; record 2's array count runs past its bytes, so its last field is cut.
    std::string file = Header(3) + Block(1, 0, 1, 21, 1, Le32(1) + Le32(9) + Le32(77)) +
                       Block(1, 0, 1, 21, 2, Le32(0x7FFFFFFF) + Le32(1));
    m_dir.Write("zulauf3.vdt", file);
    CVarBase store(Path().c_str());
    ArrayRecord byId(&store);
    ASSERT_TRUE(store.LoadById(byId, 2));
    ArrayRecord it(&store);
    std::map<uint32_t, int32_t> after;
    while (it.GetNext()) after[it.m_id] = it.m_after;
    EXPECT_EQ(after[1], 77);
    EXPECT_EQ(after[2], byId.m_after);
    // Loading by id into a used record object gives the same as into a fresh one.
    ArrayRecord reused(&store);
    ASSERT_TRUE(store.LoadById(reused, 1));
    ASSERT_TRUE(store.LoadById(reused, 2));
    EXPECT_EQ(reused.m_after, byId.m_after);
}

TEST_F(FileCases, AFileThatIsNoStoreIsLeftUntouched) {
    std::string noise(256 * 1024, '\0');
    std::mt19937 rng(11);
    for (char& c : noise) c = char(rng());
    // Noise throughout, and zeros where a header belongs with noise behind them.
    for (const std::string& bytes : {noise, std::string(64 * 1024, '\0') + noise}) {
        std::filesystem::remove(Path());
        ErrorCodes().clear();
        m_dir.Write("zulauf3.vdt", bytes);
        ExpectRefused(bytes);
        EXPECT_FALSE(std::filesystem::exists(Path() + "-journal"));
    }
}

// A new store's header is synced before its first record, so only a file of zeros no longer than
// a header's block is a new store whose header write a power cut lost: it takes records at once
// (beside a second copy that opened it too), and a backup's copy of it is empty. A longer file of
// zeros (a book that a crash left zeroed over its length) is refused as damaged: the user is told,
// the file and a journal beside it stay as they were, and a backup leaves it out instead of
// packing an empty book.
TEST_F(FileCases, OnlyAFileOfZerosNoLongerThanAHeaderIsANewStore) {
    // A book of 200 invoices with a grown invoice's move left in its journal.
    {
        CVarBase book(Path().c_str());
        for (int i = 0; i < 200; ++i) Put(book, i, 200);
    }
    GrowLeavingJournal(7, 900);
    const size_t bookLength = File().size();
    const std::string journal = m_dir.Read("zulauf3.vdt-journal");
    ASSERT_FALSE(journal.empty());
    const struct {
        size_t length;
        bool newStore;
    } cases[] = {{1, true}, {256, true}, {4096, false}, {size_t(1) << 20, false}, {bookLength, false}};
    const std::string copy = m_dir / "kopie.vdt";
    for (const auto& c : cases) {
        for (bool withJournal : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.length << (withJournal ? " with a journal" : ""));
            for (const std::string& path :
                 {Path(), Path() + "-journal", Path() + "-journal-aside", Path() + "-log.txt", copy})
                std::filesystem::remove(path);
            ErrorCodes().clear();
            const std::string zeros(c.length, '\0');
            m_dir.Write("zulauf3.vdt", zeros);
            if (withJournal) m_dir.Write("zulauf3.vdt-journal", journal);
            CVarBase backedUp(Path().c_str());
            EXPECT_EQ(bool(CStoreFile::CopySettled(backedUp, copy.c_str())), c.newStore);
            EXPECT_EQ(std::filesystem::exists(copy), c.newStore);
            if (c.newStore) {
                EXPECT_EQ(m_dir.Read("kopie.vdt"), "");
                CVarBase first(Path().c_str()), second(Path().c_str());
                ASSERT_TRUE(first.Open());
                ASSERT_TRUE(second.Open());
                first.Close();
                second.Close();
                const uint32_t a = Put(first, 1, 900), b = Put(second, 2, 300);
                EXPECT_NE(a, b);
                const std::map<uint32_t, RecordState> all = ReadAll(Path());
                ASSERT_EQ(all.size(), 2u);
                EXPECT_EQ(all.at(a).number, 1);
                EXPECT_EQ(all.at(b).number, 2);
                EXPECT_TRUE(ErrorCodes().empty());
                continue;
            }
            ExpectRefused(zeros);
            EXPECT_EQ(std::filesystem::exists(Path() + "-journal"), withJournal);
            if (withJournal) EXPECT_TRUE(m_dir.Read("zulauf3.vdt-journal") == journal);
            EXPECT_FALSE(std::filesystem::exists(Path() + "-journal-aside"));
            EXPECT_NE(Log().find("NOT A RECORD FILE (ZEROS WHERE ITS HEADER BELONGS)"), std::string::npos);
        }
    }
}

// A backup's copy as a store reads it is made of a store only: a missing file, noise and a
// settings file are not opened as a store (no journal, no log, no box, nothing made), and an
// empty file is copied as it is.
TEST_F(FileCases, ACopyAsAStoreReadsItTouchesNothingButAStore) {
    std::string noise(4096, '\0');
    std::mt19937 rng(12);
    for (char& c : noise) c = char(rng());
    const struct {
        const char* what;
        std::optional<std::string> bytes; // nullopt: no file
        bool copied;
    } cases[] = {{"no file", std::nullopt, false},
                 {"an empty file", "", true},
                 {"noise", noise, false},
                 {"a settings file", "[GLOBAL]\n", false}};
    const std::string copy = m_dir / "kopie.vdt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& path : {Path(), Path() + "-journal", Path() + "-log.txt", copy})
            std::filesystem::remove(path);
        if (c.bytes) m_dir.Write("zulauf3.vdt", *c.bytes);
        CVarBase store(Path().c_str());
        EXPECT_EQ(bool(CStoreFile::CopySettled(store, copy.c_str())), c.copied);
        EXPECT_EQ(std::filesystem::exists(copy), c.copied);
        if (c.copied) EXPECT_EQ(m_dir.Read("kopie.vdt"), *c.bytes);
        EXPECT_EQ(std::filesystem::exists(Path()), c.bytes.has_value());
        if (c.bytes) EXPECT_EQ(File(), *c.bytes);
        EXPECT_FALSE(std::filesystem::exists(Path() + "-journal"));
        EXPECT_FALSE(std::filesystem::exists(Path() + "-log.txt"));
        EXPECT_TRUE(ErrorCodes().empty());
    }
}

// A file in an archive was copied whole: every block counts, a record a power cut tore too.
TEST_F(FileCases, TheCheckOfAFileToBeRestored) {
    {
        CVarBase store(Path().c_str());
        for (int i = 0; i < 20; ++i) Put(store, i, 200 + 97 * i);
    }
    const std::string sound = File();
    std::filesystem::remove(Path() + "-journal"); // the check opens none
    std::string noise(256 * 1024, '\0');
    std::mt19937 rng(13);
    for (char& c : noise) c = char(rng());
    size_t lastRecord = sound.size();
    do lastRecord -= 256;
    while (sound[lastRecord + 1] != 0);
    auto changed = [&sound](size_t at, const std::string& bytes) {
        std::string file = sound;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The same bytes at `at` in every block of the last record.
    auto lastRecordWith = [&sound, lastRecord](size_t at, const std::string& bytes) {
        std::string file = sound;
        for (size_t block = lastRecord; block < file.size(); block += 256)
            file.replace(block + at, bytes.size(), bytes);
        return file;
    };
    const uint32_t lastId = CVarBase::kLastObjectId, firstRefused = lastId + 1 - CStoreFile::kMinIdsLeft + 1;
    using V = CStoreFile::FileVerdict;
    const uint64_t plausible = CStoreFile::PlausibleFileBytes(reinterpret_cast<const uint8_t*>(sound.data()));
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t length; // 0: the bytes' own (else the file is made that long, sparse)
        V verdict;
    } cases[] = {
        {"empty", "", 0, V::Sound},
        {"a store", sound, 0, V::Sound},
        {"a store with free blocks at its end", sound + std::string(4096, '\0'), 0, V::Sound},
        {"a record torn by a power cut", changed(lastRecord + 256, std::string(256, '\0')), 0, V::Damaged},
        {"the first block of a record cut off", sound.substr(0, lastRecord + 256), 0, V::Damaged},
        {"one stray byte in a free block", sound + std::string(255, '\0') + "x", 0, V::Damaged},
        {"a whole record of used flag 2", lastRecordWith(0, "\2"), 0, V::Damaged},
        {"a whole record of id 0", lastRecordWith(4, le32(0)), 0, V::Damaged},
        {"two blocks of noise", changed(512, noise.substr(0, 512)), 0, V::Damaged},
        {"zeros", std::string(64 * 1024, '\0'), 0, V::NotAStore},
        {"text", "[GLOBAL]\nChildID=1\n", 0, V::NotAStore},
        {"half a header", sound.substr(0, 100), 0, V::NotAStore},
        {"a header before noise", Header(21) + noise, 0, V::Damaged},
        {"as long as its header allows", sound, plausible, V::Sound},
        {"longer than its header allows", sound, plausible + 256, V::TooLong},
        {"a next id at the last id", changed(4, le32(lastId)), 0, V::NoIdsLeft},
        {"a next id that leaves too few", changed(4, le32(firstRefused)), 0, V::NoIdsLeft},
        {"a next id that leaves just enough", changed(4, le32(firstRefused - 1)), 0, V::Sound},
        {"a record whose id leaves too few", lastRecordWith(4, le32(firstRefused - 1)), 0, V::NoIdsLeft},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Path());
        m_dir.Write("zulauf3.vdt", c.bytes);
        if (c.length) std::filesystem::resize_file(Path(), c.length);
        EXPECT_EQ(CStoreFile::CheckFile(Path().c_str()), c.verdict) << c.what;
        if (!c.length) {
            EXPECT_EQ(File(), c.bytes) << c.what << ": the check wrote";
        }
    }
    EXPECT_EQ(CStoreFile::CheckFile((m_dir / "fehlt.vdt").c_str()), V::NotAStore);
    EXPECT_FALSE(std::filesystem::exists(Path() + "-journal"));
}

// What a backup does to its copy of a store: the blocks the check refuses become free, every
// whole record stays as it was, so the copy passes the check.
TEST_F(FileCases, ABackupsCopyLosesOnlyWhatTheStoreNeverHandsOut) {
    {
        CVarBase store(Path().c_str());
        for (int i = 0; i < 20; ++i) Put(store, i, 200 + 97 * i);
    }
    std::filesystem::remove(Path() + "-journal");
    const std::map<uint32_t, RecordState> records = ReadAll(Path());
    std::filesystem::remove(Path() + "-journal");
    std::string file = File();
    size_t lastRecord = file.size();
    do lastRecord -= 256;
    while (file[lastRecord + 1] != 0);
    std::string damaged = file;
    damaged.replace(lastRecord + 256, 256, std::string(256, '\0')); // the last record torn
    damaged += std::string(100, 'x');                               // a part block of noise
    damaged.replace(256, 1, "\7");                                  // the first record's flag
    m_dir.Write("zulauf3.vdt", damaged);
    ASSERT_EQ(CStoreFile::CheckFile(Path().c_str()), CStoreFile::FileVerdict::Damaged);
    const int64_t zeroed = CStoreFile::ZeroDamagedBlocks(Path().c_str());
    const int64_t firstBlocks = std::max<int>(uint8_t(file[256 + 2]), 1),
                  lastBlocks = std::max<int>(uint8_t(file[lastRecord + 2]), 1);
    EXPECT_EQ(zeroed, firstBlocks + (lastBlocks - 1) + 1)
        << "the first record, the rest of the torn one, the part block";
    EXPECT_EQ(CStoreFile::CheckFile(Path().c_str()), CStoreFile::FileVerdict::Sound);
    std::map<uint32_t, RecordState> kept = records;
    kept.erase(kept.begin());
    kept.erase(std::prev(kept.end()));
    EXPECT_EQ(ReadAll(Path()), kept);
    EXPECT_EQ(CStoreFile::ZeroDamagedBlocks(Path().c_str()), 0);
    m_dir.Write("kein.vdt", "[GLOBAL]\n");
    EXPECT_EQ(CStoreFile::ZeroDamagedBlocks((m_dir / "kein.vdt").c_str()), -1);
    EXPECT_EQ(m_dir.Read("kein.vdt"), "[GLOBAL]\n");
}

TEST_F(FileCases, AHugeSparseFileIsWalkedOnlyToItsBlockCount) {
    uint32_t last = 0;
    {
        CVarBase store(Path().c_str());
        for (int i = 0; i < 20; ++i) last = Put(store, i, 200 + 37 * i);
    }
    uint64_t written = std::filesystem::file_size(Path());
    constexpr uint64_t kHuge = uint64_t(100) << 30; // 100 GB, sparse: nothing is written
    std::filesystem::resize_file(Path(), kHuge);
    CVarBase store(Path().c_str());
    std::map<uint32_t, RecordState> all = ReadAll(Path());
    EXPECT_EQ(all.size(), 20u);
    TestRecord r(&store);
    ASSERT_TRUE(store.LoadById(r, last));
    // A new record goes where the counted blocks end, not behind the 100 GB.
    uint32_t id = Put(store, 99, 300);
    TestRecord added(&store);
    ASSERT_TRUE(store.LoadById(added, id));
    EXPECT_LT(uint64_t(added.m_firstBlock) * 256, written + 4096);
    EXPECT_EQ(std::filesystem::file_size(Path()), kHuge);
    EXPECT_NE(Log().find("FILE LONGER THAN ITS BLOCK COUNT"), std::string::npos);
    // A backup's copy holds what the store reads, and the log says what it left out.
    store.ReleaseFile();
    ASSERT_TRUE(CStoreFile::CopySettled(store, (m_dir / "kopie.vdt").c_str()));
    const std::string copy = m_dir.Read("kopie.vdt");
    EXPECT_LT(copy.size(), written + 4096);
    EXPECT_EQ(ReadAll((m_dir / "kopie.vdt").c_str()).size(), 21u);
    EXPECT_NE(Log().find("THAT THE STORE READS LEFT OUT OF THE COPY"), std::string::npos);
}

// Records past the header's block count (its write lost in a power cut) are walked as far as a power
// cut can leave them, across gaps of any length (pages the cut lost); a byte planted right after
// the count of a file made a terabyte long (no record's block) ends the walk, and a record past
// the growth between two syncs is no crash's and is not followed. The open reads about the data,
// the index is sized by the blocks found, the header's next id ends up above every id walked, and
// a backup's copy holds the data.
TEST_F(FileCases, RecordsPastTheCountAreWalkedAsFarAsAPowerCutLeavesThem) {
    {
        CVarBase store(Path().c_str());
        for (int i = 0; i < 20; ++i) Put(store, i, 200 + 37 * i);
    }
    std::filesystem::remove(Path() + "-journal");
    const std::string sound = File();
    const uint32_t blocks = uint32_t(sound.size() / 256);
    // The count as a power cut may leave it: the last three records past it.
    size_t cut = sound.size();
    for (int records = 0; records < 3;) {
        cut -= 256;
        records += sound[cut + 1] == 0;
    }
    std::string lagging = sound;
    const uint32_t counted = uint32_t(cut / 256);
    std::memcpy(&lagging[CVarBase::kHeaderBlocks], &counted, 4);
    std::string planted = sound + std::string(256, '\0');
    planted[sound.size()] = 1;
    // The first record again under another id, behind `gap` free blocks.
    auto behindGap = [&sound](int gap) {
        std::string record = sound.substr(256, size_t(std::max<int>(uint8_t(sound[258]), 1)) * 256);
        for (size_t b = 0; b < record.size(); b += 256)
            record.replace(b + 4, 4, std::string("\x39\x30\0\0", 4));
        return sound + std::string(size_t(gap) * 256, '\0') + record;
    };
    const struct Case {
        const char* what;
        std::string bytes;
        uint64_t length; // 0: the bytes' own (else made that long, sparse)
        size_t records;  // found by a walk
        uint32_t walked; // blocks a store walks
    } cases[] = {
        {"the last records past the count", lagging, 0, 20, blocks},
        {"a byte 01 after the count, 1 TB long", planted, uint64_t(1) << 40, 20, blocks},
        {"a record behind a gap of the longest record", behindGap(CVarBase::kMaxRecordBlocks), 0, 21,
         uint32_t(behindGap(CVarBase::kMaxRecordBlocks).size() / 256)},
        {"a record behind a gap of 2,000 blocks", behindGap(2000), 0, 21, uint32_t(behindGap(2000).size() / 256)},
        {"a record past the growth between two syncs", behindGap(int(CStoreFile::kLostInsertBlocks)), 0, 20,
         blocks},
    };
    StoreOs counting = DefaultStoreOs();
    counting.read = CountedReads::Read;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path());
        std::filesystem::remove(Path() + "-journal");
        m_dir.Write("zulauf3.vdt", c.bytes);
        if (c.length) std::filesystem::resize_file(Path(), c.length);
        CountedReads::bytes = 0;
        SetStoreOs(&counting);
        {
            CVarBase store(Path().c_str());
            ASSERT_TRUE(store.BuildIndex());
            EXPECT_EQ(store.GetWalkBlockCount(), int(c.walked));
            EXPECT_LE(store.IndexSize(), int(c.walked));
        }
        // The index build counts the records it walked past the count.
        char header[256] = {};
        std::ifstream(Path(), std::ios::binary).read(header, sizeof header);
        uint32_t count = 0, nextId = 0;
        std::memcpy(&count, header + CVarBase::kHeaderBlocks, 4);
        std::memcpy(&nextId, header + CVarBase::kHeaderNextId, 4);
        EXPECT_EQ(count, c.walked);
        if (c.records == 21) EXPECT_EQ(nextId, 12346u) << "the id of the record behind the gap";
        SetStoreOs(nullptr);
        // (The data, and past the count no more than a power cut can leave there.)
        EXPECT_LT(CountedReads::bytes, c.bytes.size() * 4 + CStoreFile::kLostInsertBlocks * 256 + (uint64_t(1) << 20))
            << "the open read too much";
        EXPECT_EQ(ReadAll(Path()).size(), c.records);
        CVarBase store(Path().c_str());
        ASSERT_TRUE(CStoreFile::CopySettled(store, (m_dir / "kopie.vdt").c_str()));
        EXPECT_EQ(std::filesystem::file_size(m_dir / "kopie.vdt"),
                  std::min<uint64_t>(c.walked * 256ull, c.bytes.size()));
    }
}

// An entry that a writer could not apply (its write failed, as a crash leaves it) puts a record
// 300 blocks past the file's end, behind blocks a power cut lost. Its replay waits while another
// copy holds the header (that copy would write its older block count back over the raise): reads
// fail at their retry limit and the entry stays. Once the header is free, the next read replays
// it and raises the count over the record, so that the walk reaches it across the gap.
TEST_F(FileCases, AReplayWaitsForTheHeaderAndCountsWhatItWrites) {
    {
        CVarBase store(Path().c_str());
        for (int i = 0; i < 20; ++i) Put(store, i, 100);
    }
    const std::string before = File();
    const uint32_t counted = uint32_t(before.size() / 256), at = counted + 300;
    uint64_t fileId = 0;
    std::memcpy(&fileId, before.data() + CVarBase::kHeaderFileId, 8);
    std::string record = before.substr(256, 256); // the first record again, under another id
    record.replace(4, 4, Le32(4242));
    {
        FailingWrites failing("zulauf3.vdt");
        void* file = GetStoreOs().open(Path().c_str(), false);
        CStoreJournal journal;
        ASSERT_TRUE(journal.Attach(Path().c_str()));
        StoreJournalOp op{at, 1, reinterpret_cast<const uint8_t*>(record.data()), 0};
        CStoreJournal::Options options;
        options.fileId = fileId;
        EXPECT_EQ(journal.Write(file, &op, 1, options), CStoreJournal::kPending);
        GetStoreOs().close(file);
    }
    void* other = DefaultStoreOs().open(Path().c_str(), false); // another copy holding the header
    ASSERT_TRUE(DefaultStoreOs().lock(other, 0, 256));
    CVarBase store(Path().c_str());
    store.SetLockRetry(1, 200);
    uint8_t block[256];
    EXPECT_FALSE(store.ReadBlocks(5, 1, block));
    EXPECT_TRUE(File() == before) << "replayed beside the held header";
    DefaultStoreOs().unlock(other, 0, 256);
    DefaultStoreOs().close(other);
    ASSERT_TRUE(store.ReadBlocks(5, 1, block));
    const std::string after = File();
    ASSERT_EQ(after.size(), size_t(at + 1) * 256);
    EXPECT_EQ(after.substr(size_t(at) * 256), record);
    uint32_t count = 0;
    std::memcpy(&count, after.data() + CVarBase::kHeaderBlocks, 4);
    EXPECT_GE(count, at + 1);
    store.ReleaseFile();
    EXPECT_EQ(ReadAll(Path()).size(), 21u);
}

// A crashed program copy left a move of one invoice in the journal; the user puts a file back
// beside that journal and starts again. Only the very file the move was written against (as the
// crash left it) takes the move; every other file is left as it is and the entry is set aside.
TEST_F(FileCases, ARestoredFileTakesTheCrashedMoveOnlyWhenItIsTheCrashedFile) {
    enum Restored { kOtherFile, kIdenticalCopy, kOlderCopy, kNewerCopy };
    struct Case {
        const char* name;
        Restored put;
        bool rolledForward;
    };
    const Case cases[] = {
        {"another store's file", kOtherFile, false},
        {"a copy of the file as the crash left it", kIdenticalCopy, true},
        {"a copy from before the invoice moved", kOlderCopy, false},
        {"a copy from after the crash, recovered and moved again", kNewerCopy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"zulauf3.vdt", "zulauf3.vdt-journal", "zulauf3.vdt-journal-aside",
                                 "zulauf3.vdt-log.txt", "other.vdt"})
            std::filesystem::remove(m_dir / name);
        uint32_t id = 0;
        std::string older;
        {
            CVarBase store(Path().c_str());
            for (int i = 0; i < 200; ++i) {
                uint32_t put = Put(store, i, 300 + i % 7);
                if (i == 100) id = put;
            }
            store.ReleaseFile();
            older = File();
            TestRecord r(&store); // grows: it moves to the file's end
            ASSERT_TRUE(store.LoadById(r, id));
            r.m_text = Pattern(r.m_number, 1200);
            ASSERT_TRUE(store.Save(r));
        }
        // Grown again in another process that ends right after the journal's commit.
        pid_t child = fork();
        if (child == 0) {
            CVarBase store(Path().c_str());
            TestRecord r(&store);
            if (!store.LoadById(r, id)) _exit(2);
            r.m_text = Pattern(r.m_number, 2500);
            SetStoreOs(EndingAfterFirstSync());
            store.Save(r);
            _exit(3); // the save never got past its commit
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
        std::string crashed = File(), journal = m_dir.Read("zulauf3.vdt-journal");
        std::string put;
        switch (c.put) {
        case kOtherFile: {
            CVarBase other((m_dir / "other.vdt").c_str());
            for (int i = 0; i < 200; ++i) Put(other, 1000 + i, 300);
            other.ReleaseFile();
            put = m_dir.Read("other.vdt");
            break;
        }
        case kIdenticalCopy:
            put = crashed;
            break;
        case kOlderCopy:
            put = older;
            break;
        case kNewerCopy: {
            CVarBase store(Path().c_str()); // recovers the move, then the invoice grows once more
            TestRecord r(&store);
            ASSERT_TRUE(store.LoadById(r, id));
            ASSERT_EQ(r.m_text.GetLength(), 2500);
            r.m_text = Pattern(r.m_number, 3800);
            ASSERT_TRUE(store.Save(r));
            store.ReleaseFile();
            put = File();
            std::filesystem::remove(m_dir / "zulauf3.vdt-log.txt");
            break;
        }
        }
        std::filesystem::remove(Path());
        m_dir.Write("zulauf3.vdt", put);
        m_dir.Write("zulauf3.vdt-journal", journal);
        std::map<uint32_t, RecordState> now = ReadAll(Path());
        EXPECT_EQ(now.size(), 200u);
        if (c.put != kOtherFile) {
            ASSERT_EQ(now.count(id), 1u);
            int expected = c.put == kIdenticalCopy ? 2500 : c.put == kOlderCopy ? 300 + 100 % 7 : 3800;
            EXPECT_EQ(now[id].length, expected);
        }
        if (c.rolledForward) {
            EXPECT_TRUE(m_dir.Read("zulauf3.vdt-journal-aside").empty());
        } else {
            EXPECT_EQ(File(), put); // not a byte of the restored file changed
            EXPECT_NE(Log().find("ENTRIES OF ANOTHER FILE KEPT IN"), std::string::npos) << Log();
            EXPECT_FALSE(m_dir.Read("zulauf3.vdt-journal-aside").empty());
        }
        // New records fill the file, and the invoice is found as the file holds it, once.
        CVarBase store(Path().c_str());
        for (int i = 0; i < 40; ++i) Put(store, 5000 + i, 900);
        TestRecord r(&store);
        if (c.put != kOtherFile) {
            ASSERT_TRUE(store.LoadById(r, id));
            EXPECT_EQ(r.m_text.GetLength(), now[id].length);
        }
        EXPECT_EQ(ReadAll(Path()).size(), 240u);
    }
}

// A store object given another path reads and writes the new file at once, never the one whose
// handle it kept between operations (whether that file is still there or was removed).
TEST_F(FileCases, ANewPathIsUsedAtOnce) {
    for (bool removeOld : {false, true}) {
        const std::string other = m_dir / (removeOld ? "gone.vdt" : "kept.vdt");
        {
            CVarBase second(other.c_str());
            Put(second, 20, 100);
        }
        CVarBase store(Path().c_str());
        const uint32_t first = Put(store, 10, 100);
        TestRecord r(&store);
        ASSERT_TRUE(store.LoadById(r, first)); // the handle is kept now
        if (removeOld) std::filesystem::remove(Path());
        store.SetPath(other.c_str());
        std::vector<int32_t> numbers;
        TestRecord each(&store);
        while (each.GetNext()) numbers.push_back(each.m_number);
        EXPECT_EQ(numbers, std::vector<int32_t>{20}) << removeOld;
        Put(store, 21, 100);
        EXPECT_EQ(ReadAll(other).size(), 2u) << removeOld;
        if (!removeOld) {
            EXPECT_EQ(ReadAll(Path()).size(), 1u);
        }
        std::filesystem::remove(Path());
    }
}
