/*
 * Checks the record store against real files in temporary folders, comparing the records read back
 * and, in several tests, the raw bytes on disk. TestBase opens such a file as 53-byte records, and
 * Entry links a record to its base, so deleting and compacting can reach the file. Tests fill a
 * file with AppendRecord, which gives slots and numbers, or with WriteRecord, which takes the slot
 * and used flag set by the test. Later tests cover the index file beside the data, locking between
 * processes, filters and the field dictionary.
 */
#include "store/base.h"
#include "store/dataset.h"
#include "store/fielddictionary.h"
#include "store/indexbase.h"
#include "store/recordfilter.h"
#include "store/recordmemfile.h"
#include "store/storeos.h"

#include "core/messageboxsink.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file of CDataSet records in a temporary folder, its index file beside it.
class TestBase : public CBase {
public:
    // The control size must be set before Init, because Init compares it with the size of the
    // prototype's record and fails on a mismatch. The two flags after the name are both FALSE
    // here, so appended records get free numbers and free slots are used again.
    TestBase(const std::string& dir, const char* name = "umsatz.dat") : m_dir(dir), m_file(name) {
        SetControlSize(53);
        CDataSet prototype;
        Init(prototype, 68, name, FALSE, FALSE);
        SetLockRetry(5, 200);
    }
    CString GetFilePath() const override { return (m_dir + "/" + m_file).c_str(); }
    // Swaps the last three characters for "idx", so umsatz.dat gives umsatz.idx. The file name
    // therefore needs a three-letter extension.
    CString GetIndexPath() const override {
        return (m_dir + "/" + m_file.substr(0, m_file.size() - 3) + "idx").c_str();
    }
    std::string m_dir, m_file;
};

// A record that names its base and logs the moves a compaction reports. With a null base it stands
// for a record type that belongs to no file.
class Entry : public CDataSet {
public:
    explicit Entry(CBase* base = nullptr) : m_base(base) {}
    CBase* GetBase() override { return m_base; }
    BOOL OnMove(int from, int to) override {
        moves.push_back({from, to});
        return TRUE;
    }
    CBase* m_base;
    // Static, so one list gathers the moves whichever Entry object receives the call. It outlives
    // a test and has to be cleared before a compaction whose moves are compared.
    static inline std::vector<std::pair<int, int>> moves;
};

// Leaves m_belegt alone: AppendRecord marks the record as used itself, while callers of
// WriteRecord set the flag and the slot first. Names are cut at 39 characters, which leaves the
// last of the 40 name bytes untouched for the terminator.
Entry Make(CBase* base, int nummer, int ext, const char* name = "x") {
    Entry e(base);
    e.m_nummer = nummer;
    e.m_extern = ext;
    std::strncpy(e.m_name, name, 39);
    return e;
}

// Answers each message box with 1 without showing a window and keeps its text for the test.
class RecordingBoxes : public IMessageBoxSink {
public:
    int ShowMessageBox(const CString& markup, UINT, UINT) override {
        texts.push_back(markup.str());
        return 1;
    }
    std::vector<std::string> texts;
};

void Quiet(const CString&, DWORD) {}

// The quiet sink goes in before each test and comes out after it, so a test may install its own
// file-error sink without putting the old one back. Each test has its own fixture object and so
// its own folder.
class BaseTest : public ::testing::Test {
protected:
    void SetUp() override { SetStoreFileErrorSink(Quiet); }
    void TearDown() override { SetStoreFileErrorSink(nullptr); }
    TempDir m_dir;
};

} // namespace

TEST_F(BaseTest, RecordsLieAtSlotTimesSizeAndAPartialRecordCounts) {
    TestBase base(m_dir.path());
    EXPECT_EQ(base.GetRecordSize(), 53);
    Entry a = Make(&base, 0, 0, "Konto");
    ASSERT_TRUE(base.AppendRecord(a));
    EXPECT_EQ(a.m_recordNumber, 0);
    EXPECT_EQ(a.m_nummer, 1); // the next free Nummer of an empty file
    // The 53 bytes are the used flag at 0, Nummer at 1, Extern at 5, the name at 9 (40 bytes), Typ
    // at 49 and Symbol at 51, with the numbers stored low byte first. Other tests patch the file
    // at these offsets.
    std::string bytes = m_dir.Read("umsatz.dat");
    ASSERT_EQ(bytes.size(), 53u);
    EXPECT_EQ(bytes.substr(0, 9), std::string("\x01\x01\x00\x00\x00\x01\x00\x00\x00", 9));
    EXPECT_EQ(bytes.substr(9, 6), std::string("Konto\0", 6));
    EXPECT_EQ(bytes.substr(49, 4), std::string("\x00\x00\xFF\xFF", 4)); // Typ 0, Symbol -1
    // 53 + 3 = 56 bytes: the count rounds up, so the three trailing bytes count as a second
    // record.
    m_dir.Write("umsatz.dat", bytes + "abc");
    EXPECT_EQ(base.GetRecordCount(), 2);
}

TEST_F(BaseTest, AppendOnlyKeepsNumbersOtherwiseFreeSlotsAndNumbersAreGiven) {
    TestBase plain(m_dir.path());
    for (int n : {1, 2, 3}) {
        Entry e = Make(&plain, 0, 0);
        ASSERT_TRUE(plain.AppendRecord(e));
        EXPECT_EQ(e.m_nummer, n);
    }
    Entry second(&plain);
    ASSERT_TRUE(plain.ReadRecord(1, second));
    // Clearing the used flag and writing the record back frees slot 1. The next append lands
    // there, but its Nummer is 4, one above the highest in use, not the freed 2.
    second.m_belegt = 0;
    ASSERT_TRUE(plain.WriteRecord(second));
    Entry reuse = Make(&plain, 0, 0);
    ASSERT_TRUE(plain.AppendRecord(reuse));
    EXPECT_EQ(reuse.m_recordNumber, 1); // the first free slot
    EXPECT_EQ(reuse.m_nummer, 4);

    // Runs Init again on the same file with the last flag TRUE. The three records already there
    // put the new one in slot 3, and its own numbers 77 and 88 are kept.
    class AppendOnly : public TestBase {
    public:
        AppendOnly(const std::string& dir) : TestBase(dir) {
            CDataSet p;
            Init(p, 68, "umsatz.dat", FALSE, TRUE);
        }
    } appending(m_dir.path());
    Entry kept = Make(&appending, 77, 88);
    ASSERT_TRUE(appending.AppendRecord(kept));
    EXPECT_EQ(kept.m_recordNumber, 3);
    EXPECT_EQ(kept.m_nummer, 77);
    EXPECT_EQ(kept.m_extern, 88);
}

TEST_F(BaseTest, FreeNumbersAndExterns) {
    TestBase base(m_dir.path());
    struct Row {
        int nummer, ext;
    } rows[] = {{30000000, 5}, {4, 6}, {31000000, 8}};
    // Written straight into slots 0 to 2, because AppendRecord would replace the numbers this test
    // depends on.
    for (int i = 0; i < 3; ++i) {
        Entry e = Make(&base, rows[i].nummer, rows[i].ext);
        e.m_recordNumber = i;
        e.m_belegt = 1;
        ASSERT_TRUE(base.WriteRecord(e));
    }
    // One call answers three questions. From 5 on, Externs 5 and 6 are taken, so 7 is returned;
    // the highest Nummer below 30,000,000 is 4, so next becomes 5; no slot is free, so slot
    // becomes 3, the end of the file.
    int next = 0, ext = 5, slot = 0;
    EXPECT_EQ(base.FindFreeNumber(next, ext, slot), 7);
    EXPECT_EQ(next, 5); // Nummern of 30,000,000 and more are left out
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(base.GetFreeExtern(5), 7);
    // Asking from 0 gives 1: zero is not handed out as an Extern.
    EXPECT_EQ(base.GetFreeExtern(0), 1);
    Entry found(&base);
    ASSERT_TRUE(base.FindByExtern(6, found));
    EXPECT_EQ(found.m_nummer, 4);
    EXPECT_FALSE(base.FindByNummer(99, found));
}

TEST_F(BaseTest, InvalidRecordsAreRepairedWhenReadAndTheNumberIndexFollows) {
    TestBase base(m_dir.path());
    // Turns on the number index held in memory, which is separate from the index file that
    // SetUseIndexFile switches on.
    base.SetUseIndex(TRUE);
    Entry e = Make(&base, 5, 1);
    ASSERT_TRUE(base.AppendRecord(e));
    std::string bytes = m_dir.Read("umsatz.dat");
    bytes[0] = 9;                                            // used flag 9
    bytes.replace(1, 4, std::string("\xFB\xFF\xFF\xFF", 4)); // Nummer -5
    bytes.replace(51, 2, std::string("\xD0\x07", 2));        // Symbol 2000
    m_dir.Write("umsatz.dat", bytes);
    Entry r(&base);
    ASSERT_TRUE(base.ReadRecord(0, r));
    EXPECT_EQ(r.m_belegt, 1);
    EXPECT_EQ(r.m_nummer, 0);
    EXPECT_EQ(r.m_symbol, -1);
    // The file is read again to show that ReadRecord wrote the repair back and did not just
    // correct the copy in memory: flag 9 became 1 and Nummer -5 became 0.
    std::string repaired = m_dir.Read("umsatz.dat");
    EXPECT_EQ(repaired.substr(0, 5), std::string("\x01\x00\x00\x00\x00", 5));
    EXPECT_EQ(base.NumberIndex().size(), 1u);
    // Slot 100,000 is beyond the number index.
    Entry far(&base);
    far.m_recordNumber = 100000;
    far.m_belegt = 1;
    far.m_nummer = 3;
    // The record is left out without marking the index as incomplete, so the size stays 1 and
    // IsNumberIndexComplete still answers TRUE.
    base.UpdateNumberIndex(far);
    EXPECT_EQ(base.NumberIndex().size(), 1u);
    EXPECT_TRUE(base.IsNumberIndexComplete());
}

TEST_F(BaseTest, ScramblingIsPositionDependentAndRoundTrips) {
    for (int length = 0; length <= 64; ++length) {
        CRecordBuffer b(64, 1);
        for (int i = 0; i < length; ++i) b.GetData()[i] = uint8_t(i * 37 + 11);
        std::vector<uint8_t> plain(b.GetData(), b.GetData() + 64);
        b.SetExplicitLength(length);
        b.Scramble();
        // For 8 bytes or fewer the test asks just for the round trip, not for a visible change.
        // The comparison after Unscramble covers the whole 64 bytes, so bytes beyond the given
        // length must come through unchanged too.
        if (length > 8) {
            EXPECT_NE(std::memcmp(b.GetData(), plain.data(), size_t(length)), 0);
        }
        b.Unscramble(length);
        EXPECT_EQ(std::memcmp(b.GetData(), plain.data(), 64), 0) << length;
    }
    TestBase base(m_dir.path());
    base.SetScrambled(TRUE);
    for (int i = 0; i < 2; ++i) {
        Entry e = Make(&base, 7, 7, "gleich");
        e.m_recordNumber = i;
        e.m_belegt = 1;
        ASSERT_TRUE(base.WriteRecord(e));
    }
    std::string bytes = m_dir.Read("umsatz.dat");
    // The scrambling depends on the position inside the record, not on the slot: the same record
    // in slots 0 and 1 gives the same 53 bytes.
    EXPECT_EQ(bytes.substr(0, 53), bytes.substr(53, 53)); // equal records, equal bytes
    EXPECT_EQ(bytes.find("gleich"), std::string::npos);
    Entry back(&base);
    ASSERT_TRUE(base.ReadRecord(1, back));
    EXPECT_STREQ(back.m_name, "gleich");
}

TEST_F(BaseTest, CompactionMovesUsedRecordsIntoFreeSlots) {
    TestBase base(m_dir.path());
    for (int i = 0; i < 3; ++i) {
        Entry e = Make(&base, 10 + i, 0);
        e.m_recordNumber = i;
        e.m_belegt = i != 0; // free, used, used
        ASSERT_TRUE(base.WriteRecord(e));
    }
    Entry::moves.clear();
    Entry proto(&base);
    ASSERT_TRUE(base.Compact(proto));
    EXPECT_EQ(base.GetRecordCount(), 2);
    // Slot 0 is free, so record 1 moves there, which frees slot 1 for record 2. The order matters,
    // since the second move needs the slot the first one left, and the file then shrinks from
    // three records to two.
    EXPECT_EQ(Entry::moves, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
    Entry r(&base);
    ASSERT_TRUE(base.ReadRecord(0, r));
    EXPECT_EQ(r.m_nummer, 11);
    ASSERT_TRUE(base.ReadRecord(1, r));
    EXPECT_EQ(r.m_nummer, 12);
    // A record type that names no base is never freed at its old slot.
    Entry orphan(nullptr);
    TestBase again(m_dir.path());
    Entry freeFirst = Make(&again, 1, 0);
    freeFirst.m_recordNumber = 0;
    ASSERT_TRUE(again.WriteRecord(freeFirst)); // slot 0 free now
    // Slot 0 is free and slot 1 holds Nummer 12, so there is a move to make, but Compact fails and
    // the record at the old slot must still be marked as used.
    EXPECT_FALSE(again.Compact(orphan));
    ASSERT_TRUE(again.ReadRecord(1, r));
    EXPECT_EQ(r.m_belegt, 1);
    EXPECT_EQ(r.m_nummer, 12);
}

// Each row starts from "Konto A" (type 1, symbol 3) and "Konto B" (type 2, symbol 4) with the
// index file on; afterwards index entry n must hold what a write of the whole record n makes.
TEST_F(BaseTest, IndexEntriesMirrorWholeRecords) {
    // The fields expected in one index entry; its place in the list is the slot number.
    struct Mirror {
        int belegt, nummer;
        const char* name;
        int typ, symbol;
    };
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the base and folder as
        // arguments. They return void because the ASSERT macros leave by a bare return, which ends
        // just the lambda and not the test.
        void (*act)(TestBase&, const TempDir&);
        std::vector<Mirror> entries;
    } cases[] = {
        {"compaction after deleting the first",
         [](TestBase& base, const TempDir&) {
             Entry a(&base);
             ASSERT_TRUE(base.ReadRecord(0, a));
             // -1 deletes the record just loaded into the object, while the last case passes a
             // Nummer to delete a record other than the one held.
             ASSERT_TRUE(a.Delete(-1));
             Entry proto(&base);
             ASSERT_TRUE(base.Compact(proto));
         },
         {{1, 2, "Konto B", 2, 4}}},
        {"compaction rebuilds a lost index file",
         [](TestBase& base, const TempDir& dir) {
             std::filesystem::remove(dir / "umsatz.idx");
             Entry proto(&base);
             ASSERT_TRUE(base.Compact(proto));
         },
         {{1, 1, "Konto A", 1, 3}, {1, 2, "Konto B", 2, 4}}},
        {"deleting by number repairs a damaged symbol",
         [](TestBase& base, const TempDir& dir) {
             std::string bytes = dir.Read("umsatz.dat");
             // 53 skips the first record and 51 reaches Symbol within the second. The damage is
             // made behind the base's back, so the index entry is right only if the delete repairs
             // the record and mirrors the result, Symbol -1.
             bytes.replace(53 + 51, 2, std::string("\xD0\x07", 2)); // Symbol 2000
             dir.Write("umsatz.dat", bytes);
             Entry caller = Make(&base, 9, 9, "eigen");
             caller.m_recordNumber = 5;
             ASSERT_TRUE(caller.Delete(2));
             EXPECT_STREQ(caller.m_name, "eigen"); // the caller's own fields come back
             EXPECT_EQ(caller.m_nummer, 9);
             EXPECT_EQ(caller.m_recordNumber, 5);
             EXPECT_EQ(caller.m_belegt, 0);
         },
         {{1, 1, "Konto A", 1, 3}, {0, 2, "Konto B", 2, -1}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TestBase base(dir.path());
        base.SetUseIndexFile(TRUE);
        for (int i = 0; i < 2; ++i) {
            Entry e = Make(&base, 0, 0, i ? "Konto B" : "Konto A");
            e.m_typ = 1 + i;
            e.m_symbol = 3 + i;
            ASSERT_TRUE(base.AppendRecord(e)) << c.what;
        }
        c.act(base, dir);
        // Data records and index entries share the 53-byte layout here: byte for byte equal.
        EXPECT_EQ(dir.Read("umsatz.idx"), dir.Read("umsatz.dat")) << c.what;
        // Since the layouts match, the index file can be opened as an ordinary record file and
        // read entry by entry.
        TestBase index(dir.path(), "umsatz.idx");
        ASSERT_EQ(index.GetRecordCount(), int(c.entries.size())) << c.what;
        for (int n = 0; n < index.GetRecordCount(); ++n) {
            Entry got(&index);
            ASSERT_TRUE(index.ReadRecord(n, got)) << c.what;
            const Mirror& want = c.entries[size_t(n)];
            EXPECT_EQ(got.m_belegt, want.belegt) << c.what << " " << n;
            EXPECT_EQ(got.m_nummer, want.nummer) << c.what << " " << n;
            EXPECT_STREQ(got.m_name, want.name) << c.what << " " << n;
            EXPECT_EQ(got.m_typ, want.typ) << c.what << " " << n;
            EXPECT_EQ(got.m_symbol, want.symbol) << c.what << " " << n;
        }
    }
}

namespace {
// Outside the test because the sink is a free function that cannot reach a test's local variables.
std::vector<DWORD> g_fileErrors;
void RecordFileError(const CString&, DWORD code) {
    g_fileErrors.push_back(code);
}
} // namespace

// The search for a free Extern stops at the largest int instead of wrapping around.
TEST_F(BaseTest, TheFreeExternNeverWraps) {
    // The largest value an Extern can take. A search that added 1 to it would overflow, so when
    // kMax itself is taken the answer has to be kNoFreeNumber; a free value found earlier, such as
    // kMax - 2, is still returned.
    constexpr int kMax = INT32_MAX;
    struct Case {
        std::vector<int> used;
        int asked, expected;
    } cases[] = {
        {{5, 6, 8}, 5, 7},
        {{kMax - 1}, kMax - 1, kMax},
        {{kMax}, kMax, CBase::kNoFreeNumber},
        {{kMax - 1, kMax}, kMax - 2, kMax - 2},
        {{kMax - 1, kMax}, kMax - 1, CBase::kNoFreeNumber},
    };
    // Each case runs with and without the index file, as both ways of searching must give the same
    // answer.
    for (BOOL indexFile : {FALSE, TRUE})
        for (const Case& c : cases) {
            TempDir dir;
            TestBase base(dir.path());
            base.SetUseIndexFile(indexFile);
            for (size_t i = 0; i < c.used.size(); ++i) {
                Entry e = Make(&base, int(i) + 1, c.used[i]);
                e.m_recordNumber = int(i);
                e.m_belegt = 1;
                ASSERT_TRUE(base.WriteRecord(e));
            }
            EXPECT_EQ(base.GetFreeExtern(c.asked), c.expected) << c.asked << " index file " << indexFile;
        }

    // An append that needs an Extern is refused with the file-error box; the file stays.
    TestBase base(m_dir.path());
    Entry last = Make(&base, 1, kMax);
    ASSERT_TRUE(base.AppendRecord(last));
    SetStoreFileErrorSink(RecordFileError);
    g_fileErrors.clear();
    // Nummer 0 asks for a new number, and the search for an Extern starts at kMax, which the first
    // record already holds.
    Entry more = Make(&base, 0, kMax);
    EXPECT_FALSE(base.AppendRecord(more));
    EXPECT_EQ(g_fileErrors, std::vector<DWORD>{ERROR_ARITHMETIC_OVERFLOW});
    EXPECT_EQ(base.GetRecordCount(), 1);
    // A file that keeps the records' own numbers needs no free Extern.
    CDataSet prototype;
    // With the first flag TRUE the record's own numbers stand, so the same record that was just
    // refused is accepted with Extern kMax, although that value is now used twice.
    base.Init(prototype, 68, "umsatz.dat", TRUE, FALSE);
    ASSERT_TRUE(base.AppendRecord(more));
    EXPECT_EQ(more.m_extern, kMax);
    EXPECT_EQ(base.GetRecordCount(), 2);
}

TEST_F(BaseTest, CompactionRefusesAFileAnotherCopyUses) {
    TestBase base(m_dir.path());
    Entry e = Make(&base, 1, 0);
    ASSERT_TRUE(base.AppendRecord(e));
    // Two pipes keep the processes in step: the child writes to ready once it holds the lock, and
    // waits on done before it lets go.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    if (child == 0) {
        CFile f(base.GetFilePath(), CFile::modeReadWrite);
        // Locks the 53 bytes of record 0 from a second process, as another running copy of the
        // program would.
        f.LockRange(0, 53);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        // Ends the child at once, without running exit handlers or flushing output buffers copied
        // from the parent. Its end also releases the lock.
        _exit(0);
    }
    char c;
    // Blocks until the lock is held; without this wait Compact could run first and succeed.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    Entry proto(&base);
    EXPECT_FALSE(base.Compact(proto));
    Entry r(&base);
    EXPECT_FALSE(base.ReadRecord(0, r)); // the range stays locked past the retries
    (void)!write(done[1], &c, 1);
    // Waits for the child to be gone before the last read, which might otherwise still meet the
    // lock.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(base.ReadRecord(0, r));
}

TEST_F(BaseTest, AControlSizeMismatchWarnsAndKeepsTheFileReadOnly) {
    RecordingBoxes boxes;
    IMessageBoxSink* old = SetMessageBoxSink(&boxes);
    // The constructor's own Init runs with the matching size 53 and shows no box, so the single
    // text counted below comes from the second Init with 512.
    TestBase base(m_dir.path());
    base.SetControlSize(512);
    CDataSet p;
    EXPECT_FALSE(base.Init(p, 68, "umsatz.dat", FALSE, FALSE));
    // Put back before the assertions, since a failed ASSERT leaves the test at once and boxes is a
    // local object.
    SetMessageBoxSink(old);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].substr(0, 10), "WARNUNG!!\n");
    EXPECT_NE(boxes.texts[0].find("Size=53 ControlSize=512"), std::string::npos);
    Entry e = Make(&base, 1, 0);
    EXPECT_FALSE(base.AppendRecord(e));
    EXPECT_EQ(base.GetRecordCount(), 0);
}

TEST_F(BaseTest, IterationWithFilterAndTheIndexFile) {
    TestBase base(m_dir.path());
    base.SetUseIndexFile(TRUE);
    for (int i = 0; i < 9; ++i) {
        Entry e = Make(&base, 0, 0, ("n" + std::to_string(i)).c_str());
        e.m_typ = i % 3;
        e.m_symbol = i;
        ASSERT_TRUE(base.AppendRecord(e));
    }
    // Record 7 is mirrored by index entry 7; deleting it marks the entry free.
    TestBase index(m_dir.path(), "umsatz.idx");
    Entry entry(&index);
    ASSERT_TRUE(index.ReadRecord(7, entry));
    EXPECT_EQ(entry.m_nummer, 8);
    EXPECT_STREQ(entry.m_name, "n7");
    EXPECT_EQ(entry.m_typ, 1);
    EXPECT_EQ(entry.m_symbol, 7);
    Entry seven(&base);
    ASSERT_TRUE(base.ReadRecord(7, seven));
    seven.m_belegt = 0;
    ASSERT_TRUE(base.WriteRecord(seven));
    ASSERT_TRUE(index.ReadRecord(7, entry));
    EXPECT_EQ(entry.m_belegt, 0);
    // Found through the index file.
    Entry found(&base);
    ASSERT_TRUE(base.FindByNummer(3, found));
    EXPECT_EQ(found.m_recordNumber, 2);
    // Nummer 8 belonged to record 7, which was just freed, so the lookup must not find it although
    // its bytes are still in the file.
    EXPECT_FALSE(base.FindByNummer(8, found));

    CRecordFilter filter;
    // Field 5 is Typ. Records 1, 4 and 7 have Typ 1 because 7 % 3 is 1 as well.
    filter.AddValue(5, 1); // Typ 1: records 1, 4, (7 deleted)
    std::vector<int> slots;
    Entry it(&base);
    while (base.IterateNext(it, &filter, FALSE)) slots.push_back(it.m_recordNumber);
    EXPECT_EQ(slots, (std::vector<int>{1, 4}));

    CRecordMemFile exported(68);
    // The matches are packed without gaps: slot 4 of the base becomes record 1 of the export.
    ASSERT_TRUE(base.ExportIndex(exported, &filter));
    EXPECT_EQ(exported.GetRecordCount(), 2);
    EXPECT_EQ(exported.GetRecordSize(), 53);
    CDataSet first;
    ASSERT_TRUE(exported.ReadRecord(1, first));
    EXPECT_STREQ(first.m_name, "n4");
}

TEST(CRecordFilter, ConditionsPerField) {
    struct Case {
        const char* name;
        void (*setup)(CRecordFilter&);
        // Field 2 is Nummer. Both ends of a range are excluded, so 10 and 20 fail for 10..20; -2
        // as the lower end means no lower limit; several exact values for one field are
        // alternatives; a filter without conditions passes.
        std::vector<int> pass, fail;
    } cases[] = {
        {"range 10..20", [](CRecordFilter& f) { f.AddRange(2, 10, 20); }, {11, 19}, {10, 20}},
        {"open lower end", [](CRecordFilter& f) { f.AddRange(2, -2, 20); }, {-100, 0, 19}, {20}},
        {"two exact values", [](CRecordFilter& f) { f.AddValue(2, 5), f.AddValue(2, 9); }, {5, 9}, {6}},
        {"no conditions", [](CRecordFilter&) {}, {0, 123}, {}},
    };
    for (const Case& c : cases) {
        CRecordFilter f;
        c.setup(f);
        CData d;
        d.m_belegt = 1;
        for (int v : c.pass) {
            d.m_nummer = v;
            EXPECT_TRUE(d.MatchesFilter(f)) << c.name << " " << v;
        }
        for (int v : c.fail) {
            d.m_nummer = v;
            EXPECT_FALSE(d.MatchesFilter(f)) << c.name << " " << v;
        }
    }
    CRecordFilter used;
    used.AddUsed(1);
    // A new record is not marked as used, so it fails the condition until the flag is set.
    CData d;
    EXPECT_FALSE(d.MatchesFilter(used));
    d.m_belegt = 1;
    EXPECT_TRUE(d.MatchesFilter(used));
}

TEST(CFieldDictionary, BuildsWritesAndReadsBackFields) {
    CDataSet set;
    set.m_belegt = 1;
    set.m_recordNumber = 4;
    set.m_nummer = -3;
    std::strcpy(set.m_name, "Bank");
    // Describe serves both directions and the mode picks one: 0 builds the list of fields from the
    // record, 1 writes the record's values into the existing fields, and 2 reads the fields back
    // into the record.
    CFieldDictionary fields(0);
    set.Describe(fields);
    ASSERT_EQ(fields.Count(), 7);
    EXPECT_EQ(fields.Find("Dnr")->key, 1);
    EXPECT_EQ(fields.Find("Dnr")->value, "4");
    EXPECT_EQ(fields.Find("Nummer")->value, "-3");
    EXPECT_EQ(fields.Find("Symbol")->value, "-1");
    // Find returns a const node, so the cast is needed to change a value in place. The 50
    // characters are more than m_name holds; reading back must cut them to 39 and keep the
    // terminator.
    const_cast<CFieldDictionary::Node*>(fields.Find("Name"))->value = CString('n', 50);
    const_cast<CFieldDictionary::Node*>(fields.Find("Typ"))->value = "12";
    CDataSet back;
    fields.SetMode(2);
    back.Describe(fields);
    EXPECT_EQ(std::strlen(back.m_name), 39u);
    EXPECT_EQ(back.m_typ, 12);
    EXPECT_EQ(back.m_nummer, -3);
    set.m_typ = 5;
    fields.SetMode(1);
    set.Describe(fields);
    EXPECT_EQ(fields.Find("Typ")->value, "5");
}
