/*
 * Stores records of one fixed size in a data file, with record n at byte n times that size. Two
 * aids can stand beside it: a list in memory of the numbers by slot, and an index file with one
 * entry per slot. Reading goes through ReadRaw, which locks and copies bytes, and Decode, which
 * makes a CData of them; writing goes through WriteUnlocked under a lock. Methods that need the
 * file nest their Open and Close calls, which are counted. Init has to run first, since it sets
 * the record size from which offsets are worked out.
 */
#include "store/base.h"
#include "core/markupescape.h"

#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "store/dataset.h"
#include "store/indexbase.h"
#include "store/recordfilter.h"
#include "store/recordmemfile.h"
#include "store/storeos.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {
// Length that Compact locks from offset 0. It normally reaches far past the end of the file, so
// the place where another copy would append is covered too.
constexpr uint64_t kWholeFile = uint64_t(1) << 40;
}

CBase::CBase() = default;

CBase::~CBase() {
    if (m_file) GetStoreOs().close(m_file);
}

// ---- file and locks ------------------------------------------------------------------------

CString CBase::GetFilePath() const {
    return GetDataFilePath(m_name);
}

// Swaps the last three characters for idx: abc.dat gives abc.idx. The dot comes from the old name.
CString CBase::GetIndexPath() const {
    CString name = m_name.GetLength() >= 3 ? m_name.Left(m_name.GetLength() - 3) : CString();
    return GetDataFilePath(name + "idx");
}

// Only the first of nested calls opens the file; the others raise the count, so each successful
// Open needs its own Close.
BOOL CBase::Open() {
    if (m_openCount > 0) {
        ++m_openCount;
        return TRUE;
    }
    m_file = GetStoreOs().open(GetFilePath(), true);
    if (!m_file) {
        StoreShowFileError(GetFilePath());
        return FALSE;
    }
    m_openCount = 1;
    return TRUE;
}

BOOL CBase::Close() {
    if (m_openCount > 0 && --m_openCount == 0) {
        GetStoreOs().close(m_file);
        m_file = nullptr;
        m_holdsWholeFile = FALSE;
    }
    return TRUE;
}

// Drops all nested openings at once. A Close that an outer caller still makes afterwards finds the
// count at 0 and does nothing.
void CBase::Reset() {
    if (m_file) GetStoreOs().close(m_file);
    m_file = nullptr;
    m_openCount = 0;
    m_holdsWholeFile = FALSE;
    NumberIndex().clear();
    ClearIteration();
}

// Tries at least once, then again every m_retryMs until m_lockLimitMs has passed. The unsigned
// difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it is 32. With
// m_holdsWholeFile set the range is covered already, and UnlockRange skips its part likewise.
BOOL CBase::LockRange(uint64_t offset, uint64_t length) {
    if (m_holdsWholeFile) return TRUE;
    uint32_t start = StoreTickCount();
    for (;;) {
        if (GetStoreOs().lock(m_file, offset, length)) return TRUE;
        StoreSleep(m_retryMs);
        if (StoreTickCount() - start >= m_lockLimitMs) return FALSE;
    }
}

BOOL CBase::UnlockRange(uint64_t offset, uint64_t length) {
    if (m_holdsWholeFile || GetStoreOs().unlock(m_file, offset, length)) return TRUE;
    StoreShowFileError(GetFilePath());
    return FALSE;
}

// Works on the open file or, when closed, on its directory status. The division rounds up, so a
// cut-off last record still counts: 250 bytes at 100 per record give 3. A size that cannot be read
// gives 0, like an empty file.
int CBase::GetRecordCount() {
    if (m_recordSize <= 0) return 0;
    uint64_t size = 0;
    if (m_file) {
        if (!GetStoreOs().size(m_file, &size)) return 0;
    } else {
        CFileStatus status;
        if (!CFile::GetStatus(GetFilePath(), status)) return 0;
        size = status.m_size;
    }
    return int(std::min<uint64_t>((size + uint64_t(m_recordSize) - 1) / uint64_t(m_recordSize), INT32_MAX));
}

BOOL CBase::SetRecordCount(int count) {
    if (!Open()) return FALSE;
    BOOL ok = GetStoreOs().truncate(m_file, uint64_t(std::max(count, 0)) * uint64_t(m_recordSize));
    if (!ok) StoreShowFileError(GetFilePath());
    Close();
    return ok;
}

// ---- set-up --------------------------------------------------------------------------------

BOOL CBase::Init(CData& prototype, int capacity, const CString& fileName, BOOL keepNumbers, BOOL appendOnly) {
    // Measures the record by serializing the prototype. The 1 makes Serialize write into the
    // buffer, as in WriteUnlocked; Decode passes 0 to read from it.
    CRecordBuffer buffer(capacity, 1);
    prototype.Serialize(buffer);
    m_recordSize = buffer.GetLength();
    m_capacity = capacity;
    m_name = fileName;
    m_keepNumbers = keepNumbers;
    m_appendOnly = appendOnly;
    // Has to come before CheckControlSize, which sets it to TRUE when the sizes differ.
    m_readOnly = FALSE;
    return CheckControlSize(m_recordSize);
}

BOOL CBase::CheckControlSize(int size) {
    if (size == m_controlSize) return TRUE;
    CString text;
    // The literal is split after \xFC and \xE4 because a hex escape takes every hex digit that
    // follows; joined, the first would swallow the b and e of the next word.
    text.Format("WARNUNG!!\nControlSize stimmt nicht \xFC"
                "berein.\nSize=%lu ControlSize=%lu\nDaten k\xF6nnen "
                "besch\xE4"
                "digt werden!!Datei %s",
                (unsigned long)size, (unsigned long)m_controlSize, EscapeMarkup(m_name));
    ShowMessageBoxThroughSink(text, 0 /* one OK button */);
    m_readOnly = TRUE; // a layout the program does not know is never written
    return FALSE;
}

void CBase::SetUseIndex(BOOL on) {
    m_useNumberIndex = on;
    if (!on) NumberIndex().clear();
}

// ---- number index --------------------------------------------------------------------------

BOOL CBase::IsNumberIndexComplete() {
    // Free slots have an entry too, so the sizes compare slot for slot.
    return m_useNumberIndex && int(NumberIndex().size()) >= GetRecordCount();
}

// The position is the slot, the value its m_nummer, or 0 when it is free. Gaps are not allowed:
// with 3 entries, slot 1 is replaced, slot 3 is added and slot 5 is ignored until 3 and 4 have
// come.
void CBase::UpdateNumberIndex(CData& record) {
    if (!m_useNumberIndex) return;
    std::vector<int32_t>& index = NumberIndex();
    int slot = record.m_recordNumber;
    if (slot < 0 || slot >= kNumberIndexSlots || slot > int(index.size())) return; // grows at its end only
    int32_t value = record.m_belegt ? record.m_nummer : 0;
    if (slot == int(index.size())) {
        try {
            index.push_back(value);
        } catch (...) {
            index.clear(); // a failure empties the whole index
        }
        return;
    }
    index[size_t(slot)] = value;
}

// ---- records -------------------------------------------------------------------------------

BOOL CBase::ReadRaw(int first, int count, std::vector<uint8_t>& out) {
    uint64_t offset = uint64_t(first) * uint64_t(m_recordSize),
             length = uint64_t(count) * uint64_t(m_recordSize);
    // Zero-filled first: when the file ends inside the range, the rest of the last record stays
    // zero.
    out.assign(size_t(length), 0);
    if (!LockRange(offset, length)) return FALSE;
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, offset, out.data(), uint32_t(length), &got)) {
        // Kept across UnlockRange, whose system call may change the last error before it is
        // reported.
        DWORD code = GetLastError();
        UnlockRange(offset, length);
        SetLastError(code);
        StoreShowFileError(GetFilePath());
        return FALSE;
    }
    return UnlockRange(offset, length);
}

// FALSE means the record is neither valid nor repairable; its fields have been filled all the
// same. A TRUE in repaired tells the caller that the file still holds the old bytes.
BOOL CBase::Decode(const uint8_t* raw, int slot, CData& record, BOOL& repaired) {
    CRecordBuffer buffer(std::max(m_capacity, m_recordSize), 0);
    std::memcpy(buffer.GetData(), raw, size_t(m_recordSize));
    if (m_scrambled) buffer.Unscramble(m_recordSize);
    record.m_recordNumber = slot;
    record.Serialize(buffer);
    // Set again so that the slot the bytes came from counts, even if Serialize has changed the
    // field.
    record.m_recordNumber = slot;
    repaired = FALSE;
    if (!record.IsValid()) {
        if (!record.Repair()) return FALSE;
        repaired = TRUE;
    }
    return TRUE;
}

BOOL CBase::ReadRecord(int slot, CData& record) {
    if (!Open()) return FALSE;
    if (slot < 0 || slot >= GetRecordCount()) {
        Close();
        return FALSE;
    }
    std::vector<uint8_t> raw;
    BOOL repaired = FALSE;
    BOOL ok = ReadRaw(slot, 1, raw) && Decode(raw.data(), slot, record, repaired);
    // Done before Close, so the nested Open and Close in WriteRecord only move the count.
    if (ok && (repaired || record.NeedsRewrite()) && !m_readOnly) WriteRecord(record);
    Close();
    if (ok && m_useNumberIndex && record.UseNumberIndex()) UpdateNumberIndex(record);
    return ok;
}

// Needs an open file and a lock on the slot; WriteRecord provides both.
BOOL CBase::WriteUnlocked(CData& record) {
    if (!record.IsValid() && !record.Repair()) return FALSE;
    CRecordBuffer buffer(std::max(m_capacity, m_recordSize), 1);
    record.Serialize(buffer);
    if (m_scrambled) buffer.Scramble();
    // Never more than one slot, so a record that has become longer than in Init cannot run into
    // its neighbour.
    uint32_t length = uint32_t(std::min(buffer.GetLength(), m_recordSize));
    uint64_t offset = uint64_t(record.m_recordNumber) * uint64_t(m_recordSize);
    if (GetStoreOs().write(m_file, offset, buffer.GetData(), length)) return TRUE;
    StoreShowFileError(GetFilePath());
    return FALSE;
}

// The number index and the index file follow only after a successful write, so neither gets an
// entry for data that the file did not take.
BOOL CBase::WriteRecord(CData& record) {
    if (m_readOnly || m_recordSize <= 0 || record.m_recordNumber < 0 || !Open()) return FALSE;
    uint64_t offset = uint64_t(record.m_recordNumber) * uint64_t(m_recordSize);
    if (!LockRange(offset, uint64_t(m_recordSize))) {
        Close();
        return FALSE;
    }
    BOOL ok = WriteUnlocked(record);
    UnlockRange(offset, uint64_t(m_recordSize));
    Close();
    if (!ok) return FALSE;
    if (m_useNumberIndex && record.UseNumberIndex()) UpdateNumberIndex(record);
    if (m_useIndexFile) WriteIndexEntry(record);
    return TRUE;
}

// With m_appendOnly the record goes to the end and keeps its numbers. Otherwise it goes where
// FindFreeNumber says and, unless m_keepNumbers is set, gets a new m_nummer and the first unused
// m_extern from its present value upwards.
BOOL CBase::AppendRecord(CData& record) {
    if (!Open()) return FALSE;
    int slot;
    if (m_appendOnly) {
        slot = GetRecordCount();
    } else {
        int next = 0, ext = record.m_extern;
        // The call stands first in the condition because it also sets slot, which is needed even
        // when the numbers are kept.
        if (FindFreeNumber(next, ext, slot) == kNoFreeNumber && !m_keepNumbers) {
            SetLastError(ERROR_ARITHMETIC_OVERFLOW);
            StoreShowFileError(GetFilePath());
            Close();
            return FALSE;
        }
        if (!m_keepNumbers) {
            record.m_nummer = next;
            record.m_extern = ext;
        }
    }
    record.m_recordNumber = slot;
    record.m_belegt = 1;
    BOOL ok = WriteRecord(record);
    Close();
    return ok;
}

// ---- walks ---------------------------------------------------------------------------------

template <class F> BOOL CBase::WalkRecords(F&& visit, CData* whole) {
    // Hands the slots, used and free, to visit in ascending order, at least one record per read.
    // Each window has its own lock, so other copies can write between two windows. FALSE means
    // that opening or reading failed; a visit that ends the walk early still gives TRUE.
    if (m_recordSize <= 0 || !Open()) return FALSE;
    int count = GetRecordCount(), window = std::max(1, kReadWindowBytes / m_recordSize);
    std::vector<uint8_t> raw;
    BOOL ok = TRUE;
    for (int first = 0; first < count && ok; first += window) {
        int n = std::min(window, count - first);
        if (!ReadRaw(first, n, raw)) {
            ok = FALSE;
            break;
        }
        for (int i = 0; i < n; ++i) {
            CData head;
            // Without whole, a plain CData takes just the record's head, enough for the numbers
            // and the free mark. With it, the caller's object is overwritten for each slot.
            CData& record = whole ? *whole : head;
            BOOL repaired = FALSE;
            Decode(&raw[size_t(i) * size_t(m_recordSize)], first + i, record, repaired);
            if (!visit(first + i, record)) {
                // Ends the outer loop as well; break alone would only leave this window.
                first = count;
                break;
            }
        }
    }
    Close();
    return ok;
}

// Finds the slot to write (the first free one, else the end), the next m_nummer and the first
// unused m_extern from externNumber upwards. In the walk below, next starts at count + 1: three
// records numbered 1, 2 and 9 give 10. With 5, 6 and 8 in use as m_extern, a start of 5 gives 7.
// Numbers still stored in free slots count as used.
int CBase::FindFreeNumber(int& next, int& externNumber, int& slot) {
    if (m_useIndexFile) {
        CIndexBase index(GetIndexPath(), m_useNumberIndex, &NumberIndex());
        if (index.IsOpen()) {
            // The index mirrors the data file slot by slot: its walk answers for it.
            return index.FindFreeNumber(next, externNumber, slot);
        }
    }
    int n = GetRecordCount();
    slot = n;
    next = n + 1;
    if (!Open()) return externNumber;
    if (externNumber < 1) externNumber = 1;
    bool freeFound = false;
    std::set<int> externs;
    WalkRecords([&](int at, CData& r) {
        if (!r.m_belegt && !freeFound) slot = at, freeFound = true;
        if (r.m_nummer < kNummerLimit && r.m_nummer >= next) next = r.m_nummer + 1;
        externs.insert(r.m_extern);
        return true;
    });
    Close();
    while (externs.count(externNumber)) {
        if (externNumber == INT32_MAX) { // every number up to the largest is in use: never wrap
            SetLastError(ERROR_ARITHMETIC_OVERFLOW);
            return externNumber = kNoFreeNumber;
        }
        ++externNumber;
    }
    return externNumber;
}

// Nothing is reserved: until a record with this number is written, another call can give it again.
int CBase::GetFreeExtern(int lowest) {
    int next = 0, slot = 0, ext = lowest;
    return FindFreeNumber(next, ext, slot);
}

// Tries the numbers in memory, then the index file, then a walk over the data file. The list in
// memory holds only m_nummer, so a search by m_extern skips it. A miss in an open index file is
// final; an entry whose record cannot be read leads on to the walk.
BOOL CBase::FindByNumber(int number, BOOL byExtern, CData& record) {
    if (m_useNumberIndex && !byExtern) {
        std::vector<int32_t>& index = NumberIndex();
        auto it = std::find(index.begin(), index.end(), number);
        if (it != index.end()) {
            int slot = int(it - index.begin());
            if (ReadRecord(slot, record) && record.m_belegt && record.m_nummer == number) return TRUE;
            // The read corrected the entry; the file decides.
        }
    }
    if (m_useIndexFile) {
        CIndexBase index(GetIndexPath(), m_useNumberIndex, &NumberIndex());
        if (index.IsOpen()) {
            CDataSet entry;
            if (!index.FindByNumber(number, byExtern, entry)) return FALSE;
            if (ReadRecord(entry.m_recordNumber, record)) return TRUE;
        }
    }
    int hit = -1;
    WalkRecords([&](int at, CData& r) {
        if (r.m_belegt && (byExtern ? r.m_extern : r.m_nummer) == number) {
            hit = at;
            return false;
        }
        return true;
    });
    // The walk decoded only the head, so the full record is read now.
    return hit >= 0 && ReadRecord(hit, record);
}

// ---- iteration -----------------------------------------------------------------------------

void CBase::ClearIteration() {
    // A window count of 0 is what makes IterateNext start afresh. The open count is not touched
    // here.
    m_windowStart = m_windowCount = m_position = m_iterCount = m_error = m_stop = 0;
    m_readCache.clear();
    m_readCache.shrink_to_fit();
}

// The first call opens the file and fixes the record count, so records appended meanwhile are not
// visited. The opening is held between calls until the walk ends with FALSE; the call after that
// starts again at slot 0.
BOOL CBase::IterateNext(CData& record, const CRecordFilter* filter, BOOL includeFree) {
    if (m_windowCount == 0) {
        if (m_recordSize <= 0 || !Open()) return FALSE;
        m_readCache.clear();
        m_windowCount = std::max(1, kReadWindowBytes / m_recordSize);
        // A start beyond position 0 makes ReadNextCached load the first window.
        m_windowStart = 1;
        m_position = 0;
        m_iterCount = GetRecordCount();
        m_error = m_stop = 0;
    }
    if (!m_stop && ReadNextCached(record, includeFree, filter)) return TRUE;
    ClearIteration();
    Close();
    return FALSE;
}

BOOL CBase::ReadNextCached(CData& record, BOOL includeFree, const CRecordFilter* filter) {
    int perWindow = std::max(1, kReadWindowBytes / m_recordSize);
    while (m_position < m_iterCount) {
        int cached = int(m_readCache.size() / size_t(m_recordSize));
        // With 100 records cached from slot 0, slots 0 to 99 need no read and slot 100 loads the
        // next window.
        if (m_position < m_windowStart || m_position >= m_windowStart + cached) {
            m_windowStart = m_position;
            if (!ReadRaw(m_windowStart, std::min(perWindow, m_iterCount - m_position), m_readCache)) {
                m_error = 1;
                return FALSE;
            }
        }
        int slot = m_position++;
        BOOL repaired = FALSE;
        const uint8_t* raw = &m_readCache[size_t(slot - m_windowStart) * size_t(m_recordSize)];
        if (!Decode(raw, slot, record, repaired)) continue;
        if (record.m_belegt && (repaired || record.NeedsRewrite()) && !m_readOnly) WriteRecord(record);
        // Done before the filter and for free slots too: the index grows only at its end, so a
        // slot left out would stop its growth.
        if (m_useNumberIndex && record.UseNumberIndex()) UpdateNumberIndex(record);
        if ((includeFree || record.m_belegt) && (!filter || record.MatchesFilter(*filter))) return TRUE;
    }
    return FALSE;
}

// ---- emptying and compaction ---------------------------------------------------------------

BOOL CBase::EmptyFiles() {
    if (m_useIndexFile) {
        CIndexBase index(GetIndexPath(), FALSE, nullptr);
        if (index.IsOpen()) index.EmptyFiles();
    }
    NumberIndex().clear();
    // An open file is cut to length 0, which keeps the handle usable for its holders; a closed one
    // is deleted.
    if (IsOpen()) {
        if (!GetStoreOs().truncate(m_file, 0)) {
            StoreShowFileError(GetFilePath());
            return FALSE;
        }
        return TRUE;
    }
    CFileStatus status;
    if (!CFile::GetStatus(GetFilePath(), status)) return TRUE; // nothing to delete
    try {
        CFile::Remove(GetFilePath());
    } catch (CFileException* e) {
        // Makes the exception's system code the last error before the report. A caught MFC
        // exception pointer has to be freed with Delete.
        SetLastError(DWORD(e->m_lOsError));
        e->Delete();
        StoreShowFileError(GetFilePath());
        return FALSE;
    }
    return TRUE;
}

// Moves later records into the lowest remembered free slots, then cuts the file. With slots used,
// free, used, free, used, the record in 2 goes to 1, the one in 4 goes to 2, and end is 3. The
// prototype is the work object and is overwritten on the way. A failure stops the walk without
// cutting the file.
BOOL CBase::Compact(CData& prototype) {
    if (m_readOnly || m_recordSize <= 0 || !Open()) return FALSE;
    // The whole file, so that no other copy reads or writes while records move.
    if (!GetStoreOs().lock(m_file, 0, kWholeFile)) {
        Close();
        return FALSE;
    }
    // From here LockRange and UnlockRange do nothing, so the reads and writes below do not ask for
    // ranges inside the lock already held.
    m_holdsWholeFile = TRUE;
    std::vector<int> freeSlots;
    int count = GetRecordCount(), end = 0;
    BOOL ok = TRUE;
    for (int slot = 0; slot < count && ok; ++slot) {
        std::vector<uint8_t> raw;
        BOOL repaired = FALSE;
        if (!ReadRaw(slot, 1, raw) || !Decode(raw.data(), slot, prototype, repaired)) {
            ok = FALSE;
            break;
        }
        if (!prototype.m_belegt) {
            // Gaps beyond this limit are not filled in this run.
            if (freeSlots.size() < 10000) freeSlots.push_back(slot);
            continue;
        }
        if (freeSlots.empty()) {
            end = slot + 1;
            continue;
        }
        int target = freeSlots.front();
        prototype.OnMove(slot, target);
        prototype.m_recordNumber = target;
        if (!prototype.Save()) { // the copy first ...
            ok = FALSE;
            break;
        }
        // A stop between the two writes leaves the record in both slots instead of in none.
        prototype.m_belegt = 0;
        prototype.m_recordNumber = slot;
        if (!WriteRecord(prototype)) { // ... and only then the old slot is freed
            ok = FALSE;
            break;
        }
        freeSlots.erase(freeSlots.begin());
        // This slot lies above those already queued, so the queue stays ascending and the targets
        // rise; target + 1 is therefore the new end.
        freeSlots.push_back(slot);
        end = target + 1;
    }
    if (ok) ok = GetStoreOs().truncate(m_file, uint64_t(end) * uint64_t(m_recordSize));
    // Called directly, because UnlockRange does nothing while m_holdsWholeFile is set.
    GetStoreOs().unlock(m_file, 0, kWholeFile);
    m_holdsWholeFile = FALSE;
    Close();
    if (!ok) return FALSE;
    // Records have changed slots, so the old positions no longer hold; later reads fill the list
    // again.
    NumberIndex().clear();
    if (m_useIndexFile) RebuildIndexFile(prototype);
    return TRUE;
}

// ---- index file ----------------------------------------------------------------------------

namespace {

// Writes the entry that mirrors the record at the record's slot.
void PutIndexEntry(CIndexBase& index, CData& record) {
    CDataSet entry;
    entry.m_belegt = record.m_belegt == 1 ? 1 : 0;
    entry.m_nummer = record.m_nummer;
    entry.m_extern = record.m_extern;
    entry.m_recordNumber = record.m_recordNumber;
    // Records of other types give only their numbers and the free mark; the remaining fields stay
    // as the new entry had them.
    if (auto* set = dynamic_cast<CDataSet*>(&record)) {
        std::memcpy(entry.m_name, set->m_name, sizeof entry.m_name - 1);
        entry.m_typ = set->m_typ;
        entry.m_symbol = set->GetSymbol();
    }
    index.WriteRecord(entry);
}

} // namespace

void CBase::WriteIndexEntry(CData& record) {
    CIndexBase index(GetIndexPath(), FALSE, nullptr);
    if (index.IsOpen()) PutIndexEntry(index, record);
}

void CBase::RebuildIndexFile(CData& prototype) {
    CIndexBase index(GetIndexPath(), FALSE, nullptr);
    if (!index.IsOpen()) return;
    // Emptied first so that no entries remain past the new end. The walk then writes free slots as
    // well, which keeps entry and record at the same slot.
    index.EmptyFiles();
    // Whole records of the file's own type, so that each entry holds what a write of its
    // record makes (name, type, symbol), not only the numbers of the record's head.
    WalkRecords(
        [&](int, CData& record) {
            PutIndexEntry(index, record);
            return true;
        },
        &prototype);
}

BOOL CBase::ExportIndex(CRecordMemFile& target, const CRecordFilter* filter) {
    CIndexBase index(GetIndexPath(), FALSE, nullptr);
    if (!index.IsOpen()) return FALSE;
    // Emptied only once the index is open, so a failure to open leaves target as it was. Free
    // entries are left out, and running the loop to its end lets IterateNext give back its
    // opening.
    target.Empty();
    CDataSet entry;
    while (index.IterateNext(entry, filter, FALSE)) target.WriteRecord(entry);
    return TRUE;
}
