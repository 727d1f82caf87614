#include "store/varbase.h"

#include "core/datetime.h"
#include "core/stringarrayhelpers.h"
#include "core/texthelpers.h"
#include "store/storeos.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint64_t Key(uint32_t id, int type) {
    return uint64_t(uint8_t(type)) << 32 | id;
}

// Gives every block of a split record its used flag, object id and type code.
void MarkBlocks(uint8_t* blocks, int count, uint32_t id, int type) {
    for (int i = 0; i < count; ++i) {
        uint8_t* b = blocks + size_t(i) * CVarBase::kBlock;
        b[0] = 1;
        b[3] = uint8_t(type);
        Put32(b + 4, id);
    }
}

// A record occupies at least its first block, even with nothing to store.
int BlocksFor(const CVarArchive& ar) {
    return std::max(1, ar.BlockCount());
}

} // namespace

CVarBase::CVarBase() : m_path("daten.vdt") {}
CVarBase::CVarBase(const CString& path) : m_path(path) {}

CVarBase::~CVarBase() {
    if (m_file) GetStoreOs().close(m_file);
    m_file = nullptr;
}

CVarBase& GetMainStore() {
    static CVarBase store;
    return store;
}

// ---- file, locks, header -------------------------------------------------------------------

BOOL CVarBase::Open() {
    if (m_openCount > 0) {
        ++m_openCount;
        return TRUE;
    }
    // The handle stays between operations while the file keeps its name; a file that another
    // copy deleted or replaced is opened anew, with its journal.
    if (m_file && GetStoreOs().unlinked(m_file)) {
        GetStoreOs().close(m_file);
        m_file = nullptr;
        m_journal.Detach();
    }
    if (!m_file) m_file = GetStoreOs().open(GetPath(), true);
    if (!m_file) {
        StoreShowFileError(GetPath());
        return FALSE;
    }
    m_openCount = 1;
    if (UsesJournal()) m_journal.Attach(GetPath()); // without a journal, writes go straight to the file
    return TRUE;
}

BOOL CVarBase::IsOpen() const {
    return m_openCount > 0;
}

BOOL CVarBase::Close() {
    if (m_openCount <= 0) return TRUE;
    if (--m_openCount == 0) m_headerHold = 0; // every lock was given back by its operation
    return TRUE;
}

void CVarBase::ReleaseFile() {
    if (m_openCount > 0 || !m_file) return;
    GetStoreOs().close(m_file);
    m_file = nullptr;
    m_journal.Detach();
    InvalidateIndex();
}

CString CVarBase::GetPath() const {
    return m_path;
}

uint64_t CVarBase::FileLength() {
    uint64_t size = 0;
    if (m_file && m_openCount > 0) return GetStoreOs().size(m_file, &size) ? size : 0;
    CFileStatus status;
    return CFile::GetStatus(GetPath(), status) ? status.m_size : 0;
}

int CVarBase::GetBlockCount() {
    return int(std::min<uint64_t>((FileLength() + kBlock - 1) / kBlock, INT32_MAX));
}

BOOL CVarBase::DeleteFile() {
    if (m_file) GetStoreOs().close(m_file);
    m_file = nullptr;
    m_openCount = 0;
    m_headerHold = 0;
    // A journal left behind must never replay into a new file of the same name.
    m_journal.Detach();
    for (const CString& path : {CStoreJournal::PathFor(GetPath()), GetPath()}) {
        try {
            CFile::Remove(path);
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    m_blockIds.clear();
    m_blockTypes.clear();
    m_firstBlock.clear();
    m_freeRuns.Clear();
    m_indexValid = 0;
    CFileStatus status;
    return !CFile::GetStatus(GetPath(), status);
}

BOOL CVarBase::LockWithRetry(uint64_t offset, uint64_t length) {
    uint32_t start = StoreTickCount();
    for (;;) {
        if (GetStoreOs().lock(m_file, offset, length)) return TRUE;
        StoreSleep(m_retryMs);
        if (StoreTickCount() - start >= m_lockLimitMs) return FALSE;
    }
}

BOOL CVarBase::CheckJournal() {
    int replayed = m_journal.Recover(m_file);
    if (replayed != 0) InvalidateIndex();
    return replayed >= 0;
}

BOOL CVarBase::LockRegion(uint64_t offset, uint64_t length, BOOL force) {
    if (m_headerHold > 0 && !force) return TRUE;
    if (!LockWithRetry(offset, length)) return FALSE;
    if (CheckJournal()) return TRUE;
    DWORD code = GetLastError();
    GetStoreOs().unlock(m_file, offset, length);
    SetLastError(code);
    return FALSE;
}

BOOL CVarBase::UnlockRegion(uint64_t offset, uint64_t length, BOOL force) {
    if (m_headerHold > 0 && !force) return TRUE;
    if (GetStoreOs().unlock(m_file, offset, length)) return TRUE;
    StoreShowFileError(GetPath());
    return FALSE;
}

BOOL CVarBase::AcquireHeader(uint8_t* header) {
    std::memset(header, 0, kBlock);
    if (m_headerHold >= 1) {
        ++m_headerHold;
        std::memcpy(header, m_header, kBlock);
        return TRUE;
    }
    if (!LockRegion(0, kBlock, TRUE)) return FALSE;
    const StoreOs& os = GetStoreOs();
    uint32_t got = 0;
    bool ok = os.read(m_file, 0, header, kBlock, &got);
    if (ok && got == 0) { // an empty file gets its header
        Put32(header, 1);
        Put32(header + 4, 1);
        ok = os.write(m_file, 0, header, kBlock);
    }
    if (!ok) {
        DWORD code = GetLastError();
        UnlockRegion(0, kBlock, TRUE);
        SetLastError(code);
        StoreShowFileError(GetPath());
        return FALSE;
    }
    std::memcpy(m_header, header, kBlock);
    m_headerHold = 1;
    return TRUE;
}

BOOL CVarBase::ReleaseHeader(uint8_t* header, BOOL write) {
    if (write) {
        if (!GetStoreOs().write(m_file, 0, header, kBlock)) {
            DWORD code = GetLastError();
            GetStoreOs().unlock(m_file, 0, kBlock);
            SetLastError(code);
            StoreShowFileError(GetPath());
            m_headerHold = 0;
            return FALSE;
        }
        std::memcpy(m_header, header, kBlock);
    }
    if (m_headerHold > 0 && --m_headerHold == 0) return UnlockRegion(0, kBlock, TRUE);
    return TRUE;
}

// ---- reading and writing blocks ------------------------------------------------------------

BOOL CVarBase::ReadBlocks(int first, int count, uint8_t* buffer) {
    if (count <= 0 || first < 0) return FALSE;
    std::memset(buffer, 0, size_t(count) * kBlock);
    if (!Open()) return FALSE;
    // The range is read under its lock; a first block at or past the end reads nothing and fails
    // (the length is judged after the lock, when a replayed journal entry may have grown it).
    uint64_t offset = uint64_t(first) * kBlock, length = uint64_t(count) * kBlock;
    if (!LockRegion(offset, length, FALSE)) {
        Close();
        return FALSE;
    }
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, offset, buffer, uint32_t(length), &got)) {
        DWORD code = GetLastError();
        UnlockRegion(offset, length, FALSE);
        Close();
        SetLastError(code);
        StoreShowFileError(GetPath());
        return FALSE;
    }
    UnlockRegion(offset, length, FALSE);
    Close();
    return got > 0;
}

BOOL CVarBase::WriteBlocksLocked(int first, int count, const uint8_t* buffer) {
    if (!m_journal.IsAttached() || CStoreJournal::IsAtomic(uint32_t(first), uint32_t(count)))
        return GetStoreOs().write(m_file, uint64_t(first) * kBlock, buffer, uint32_t(count) * kBlock);
    StoreJournalOp op{uint32_t(first), uint32_t(count), buffer};
    CStoreJournal::Result result = m_journal.Write(m_file, &op, 1);
    // A pending entry is committed: the next check of any copy applies it.
    if (result == CStoreJournal::kPending) InvalidateIndex();
    return result != CStoreJournal::kNotWritten;
}

BOOL CVarBase::CheckRange(int first, int count, uint32_t checkId, uint32_t logId, BOOL& error) {
    error = FALSE;
    if (uint64_t(first + count) * kBlock > FileLength()) return TRUE; // only ranges inside the file
    m_scratch.resize(size_t(count) * kBlock);
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, uint64_t(first) * kBlock, m_scratch.data(), uint32_t(count) * kBlock,
                           &got)) {
        error = TRUE;
        return FALSE;
    }
    for (uint32_t i = 0; i + kBlock <= got; i += kBlock) {
        const uint8_t* b = &m_scratch[i];
        uint32_t id = Get32(b + 4);
        if (b[0] != 0 && id != 0 && id != checkId) {
            CString line;
            line.Format("SAVERAW(%lu) - CHECK BLOCK FOUND DIFFERENT ID", (unsigned long)logId);
            LogLines({line});
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CVarBase::WriteRaw(int first, int count, uint8_t* buffer, uint32_t checkId) {
    uint32_t logId = count > 0 ? Get32(buffer + 4) : 0;
    if (count >= 256) {
        CString line;
        line.Format("SAVERAW(%lu) - OVERFLOW blockcount: %d", (unsigned long)logId, count);
        LogLines({line});
        return FALSE;
    }
    if (count <= 0) return TRUE;
    if (!Open()) return FALSE;
    uint64_t offset = uint64_t(first) * kBlock, length = uint64_t(count) * kBlock;
    if (!LockRegion(offset, length, FALSE)) {
        Close();
        return FALSE;
    }
    m_lastStamp = 0;
    if (m_changeStampFlag) {
        m_lastStamp = StoreTickCount();
        Put32(buffer + 8, m_lastStamp);
    }
    BOOL ok = TRUE, fileError = FALSE;
    if (checkId != 0) ok = CheckRange(first, count, checkId, logId, fileError);
    if (ok) {
        if (m_writeMutex.try_lock_for(std::chrono::milliseconds(2000))) {
            ok = WriteBlocksLocked(first, count, buffer);
            fileError = !ok;
            m_writeMutex.unlock();
        } else {
            CString line;
            line.Format("SAVERAW(%lu) - LOCK MUTEX FAILED", (unsigned long)logId);
            LogLines({line});
            ok = FALSE;
        }
    }
    DWORD code = GetLastError();
    UnlockRegion(offset, length, FALSE);
    Close();
    if (fileError) {
        SetLastError(code);
        StoreShowFileError(GetPath());
    }
    return ok;
}

// ---- indexes -------------------------------------------------------------------------------

size_t CVarBase::IndexMemoryBytes() const {
    size_t bytes = m_blockIds.capacity() * sizeof(uint32_t) + m_blockTypes.capacity();
    bytes += m_firstBlock.bucket_count() * sizeof(void*) + m_firstBlock.size() * 32;
    bytes += m_freeRuns.RunCount() * 96;
    return bytes;
}

void CVarBase::SetIndexRange(int first, int count, uint32_t id, int type) {
    if (first < 0 || count <= 0) return;
    size_t end = size_t(first) + size_t(count);
    if (end > m_blockIds.size()) {
        size_t old = m_blockIds.size();
        m_blockIds.reserve((end + kIndexGrowth - 1) / kIndexGrowth * kIndexGrowth);
        m_blockTypes.reserve(m_blockIds.capacity());
        m_blockIds.resize(end, 0);
        m_blockTypes.resize(end, 0);
        if (end > old && old < size_t(first)) m_freeRuns.SetRange(uint32_t(old), uint32_t(first - old), true);
    }
    for (size_t b = size_t(first); b < end; ++b) {
        uint32_t oldId = m_blockIds[b];
        if (oldId != 0) {
            auto it = m_firstBlock.find(Key(oldId, m_blockTypes[b]));
            if (it != m_firstBlock.end() && it->second == b) m_firstBlock.erase(it);
        }
        m_blockIds[b] = id;
        m_blockTypes[b] = id ? uint8_t(type) : 0;
    }
    if (id != 0) {
        auto [it, added] = m_firstBlock.emplace(Key(id, type), uint32_t(first));
        if (!added) {
            uint32_t cur = it->second;
            bool stillThere =
                cur < m_blockIds.size() && m_blockIds[cur] == id && m_blockTypes[cur] == uint8_t(type);
            if (!stillThere || uint32_t(first) < cur) it->second = uint32_t(first);
        }
    }
    m_freeRuns.SetRange(uint32_t(first), uint32_t(count), id == 0);
}

BOOL CVarBase::BuildIndex() {
    m_blockIds.clear();
    m_blockTypes.clear();
    m_firstBlock.clear();
    m_freeRuns.Clear();
    m_indexValid = 0;
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[size_t(CVarData::kReadAheadBlocks) * kBlock]);
    if (!chunk) return FALSE;
    if (!Open()) return FALSE;
    int blocks = GetBlockCount();
    size_t capacity = (size_t(blocks) + kIndexGrowth - 1) / kIndexGrowth * kIndexGrowth;
    m_blockIds.reserve(capacity);
    m_blockTypes.reserve(capacity);
    m_blockIds.assign(size_t(blocks), 0);
    m_blockTypes.assign(size_t(blocks), 0);
    bool complete = true;
    for (int first = 0; first < blocks && complete; first += CVarData::kReadAheadBlocks) {
        int count = std::min(CVarData::kReadAheadBlocks, blocks - first);
        if (!ReadBlocks(first, count, chunk.get())) {
            complete = false;
            break;
        }
        for (int i = 0; i < count; ++i) {
            const uint8_t* b = chunk.get() + size_t(i) * kBlock;
            if (b[0] == 0) continue;
            m_blockIds[first + i] = Get32(b + 4);
            m_blockTypes[first + i] = b[3];
        }
    }
    Close();
    if (!complete || blocks < 1) return FALSE;
    // The free runs and the first block of every id, in one walk.
    uint32_t runStart = 0;
    for (int b = 1; b <= blocks; ++b) {
        bool free = b < blocks && m_blockIds[b] == 0;
        if (free && runStart == 0) runStart = uint32_t(b);
        if (!free && runStart != 0) {
            m_freeRuns.SetRange(runStart, uint32_t(b) - runStart, true);
            runStart = 0;
        }
        if (b < blocks && m_blockIds[b] != 0)
            m_firstBlock.emplace(Key(m_blockIds[b], m_blockTypes[b]), uint32_t(b));
    }
    m_indexValid = 1;
    return TRUE;
}

int CVarBase::FindFreeRun(int n) {
    return FindFreeRunFor(n, 0, 0, 0);
}

int CVarBase::FindFreeRunFor(int n, int ownFirst, int ownCount, uint32_t ownId) {
    if (!m_indexValid) BuildIndex();
    int answer = GetBlockCount();
    if (!m_indexValid) return answer;
    int m = std::min(answer, IndexSize());
    if (m - n <= 1) return answer;
    int64_t s = m_freeRuns.FindFirst(uint32_t(n), uint32_t(m - n));
    if (s < 0) return answer;
    // The index is a hint: the run must still be free on disk (or hold only the moving record).
    std::vector<uint8_t> run(size_t(n) * kBlock);
    if (!ReadBlocks(int(s), n, run.data())) {
        InvalidateIndex();
        return answer;
    }
    for (int i = 0; i < n; ++i) {
        const uint8_t* b = &run[size_t(i) * kBlock];
        int block = int(s) + i;
        bool own = block >= ownFirst && block < ownFirst + ownCount && Get32(b + 4) == ownId;
        if (b[0] != 0 && !own) {
            InvalidateIndex();
            return answer;
        }
    }
    return int(s);
}

int CVarBase::GuessRecordBlocks(int first) const {
    if (!m_indexValid || first <= 0 || first >= IndexSize()) return 1;
    uint32_t id = m_blockIds[first];
    int n = 1;
    while (n < 255 && first + n < IndexSize() && m_blockIds[first + n] == id) ++n;
    return n;
}

// ---- records -------------------------------------------------------------------------------

BOOL CVarBase::Insert(CVarData& record, BOOL newId) {
    if (!Open()) return FALSE;
    uint8_t header[kBlock];
    if (!AcquireHeader(header)) {
        Close();
        return FALSE;
    }
    uint8_t oldHeader[kBlock];
    std::memcpy(oldHeader, header, kBlock);
    if (newId) {
        record.m_id = Get32(header + 4);
        Put32(header + 4, record.m_id + 1);
    }
    auto fail = [&] {
        ReleaseHeader(header, FALSE);
        Close();
        if (newId) record.m_id = 0;
        return FALSE;
    };
    CVarArchive ar(1);
    record.Serialize(ar);
    if (ar.IsOverflowed()) return fail();
    int n = BlocksFor(ar);
    std::vector<uint8_t> blocks(size_t(n) * kBlock);
    ar.SplitIntoBlocks(blocks.data());
    if (ar.BlockCount() == 0) blocks[2] = 1;
    int s = n < 256 ? FindFreeRun(n) : GetBlockCount();
    if (s == 0) return fail();
    MarkBlocks(blocks.data(), n, record.m_id, record.m_type);
    // The new next id goes to disk before the record that took it (no id twice after a crash).
    if (newId && !GetStoreOs().write(m_file, 0, header, kBlock)) {
        StoreShowFileError(GetPath());
        return fail();
    }
    std::memcpy(m_header, header, kBlock);
    // The target run is locked as well, so that readers never see a half-written record.
    bool runLocked = n < 256 && LockWithRetry(uint64_t(s) * kBlock, uint64_t(n) * kBlock);
    BOOL ok = runLocked && WriteRaw(s, n, blocks.data(), 0);
    if (runLocked) GetStoreOs().unlock(m_file, uint64_t(s) * kBlock, uint64_t(n) * kBlock);
    if (!ok) {
        if (newId && GetStoreOs().write(m_file, 0, oldHeader, kBlock))
            std::memcpy(m_header, oldHeader, kBlock);
        InvalidateIndex();
        return fail();
    }
    ReleaseHeader(header, FALSE);
    record.m_blockCount = n;
    record.m_firstBlock = s;
    record.m_used = 1;
    record.m_changeStamp = int(m_lastStamp);
    if (m_indexValid) SetIndexRange(s, n, record.m_id, record.m_type);
    Close();
    return TRUE;
}

BOOL CVarBase::Save(CVarData& record) {
    CVarArchive ar(1);
    record.Serialize(ar);
    if (ar.IsOverflowed()) return FALSE;
    int n = BlocksFor(ar);
    if (!Open()) return FALSE;
    int a = record.m_blockCount;
    uint8_t test[kBlock];
    bool read = ReadBlocks(record.m_firstBlock, 1, test);
    if (!read || Get32(test + 4) != record.m_id || test[2] != a || test[3] != uint8_t(record.m_type)) {
        CString l1, l2, l3, l4;
        l1.Format("SAVE(%lu) - TEST BLOCK FAILED", (unsigned long)record.m_id);
        l2.Format("Block Id: %lu / Test Id: %lu", (unsigned long)record.m_id, (unsigned long)Get32(test + 4));
        l3.Format("Blockcount: %d / Testcount: %d", a, int(test[2]));
        l4.Format("Block Object: %d / Test Object: %d", record.m_type, int(test[3]));
        LogLines({l1, l2, l3, l4});
        Close();
        InvalidateIndex();
        return FALSE;
    }
    BOOL ok =
        (!record.m_used || n <= a) ? SaveInPlace(record, ar, n, std::max(a, 1)) : SaveGrown(record, ar, n);
    Close();
    return ok;
}

BOOL CVarBase::SaveInPlace(CVarData& record, CVarArchive& ar, int n, int a) {
    std::vector<uint8_t> blocks(size_t(a) * kBlock, 0);
    if (record.m_used) {
        ar.SplitIntoBlocks(blocks.data());
        if (ar.BlockCount() == 0) blocks[2] = 1;
        MarkBlocks(blocks.data(), n, record.m_id, record.m_type);
    }
    BOOL ok = WriteRaw(record.m_firstBlock, a, blocks.data(), record.m_id);
    record.m_changeStamp = int(m_lastStamp);
    if (!ok) {
        InvalidateIndex();
        return FALSE;
    }
    if (record.m_used) record.m_blockCount = n;
    if (m_indexValid) {
        if (record.m_used) SetIndexRange(record.m_firstBlock, n, record.m_id, record.m_type);
        if (!record.m_used || a > n) {
            int from = record.m_used ? n : 0;
            SetIndexRange(record.m_firstBlock + from, a - from, 0, 0);
        }
    }
    return TRUE;
}

BOOL CVarBase::LockPiecesOutside(int first, int count, int ownFirst, int ownCount, bool lock) {
    // The parts of [first, first + count) outside the record's own (already locked) blocks.
    std::pair<int, int> pieces[2] = {{first, std::min(first + count, ownFirst)},
                                     {std::max(first, ownFirst + ownCount), first + count}};
    for (auto [from, to] : pieces) {
        if (to <= from) continue;
        uint64_t offset = uint64_t(from) * kBlock, length = uint64_t(to - from) * kBlock;
        if (lock ? !LockWithRetry(offset, length) : !GetStoreOs().unlock(m_file, offset, length))
            return FALSE;
    }
    return TRUE;
}

// A grown record moves: its new copy and the release of its old blocks are one journal entry, so
// no moment exists at which the record is gone or present twice.
BOOL CVarBase::SaveGrown(CVarData& record, CVarArchive& ar, int n) {
    if (n >= 256) { // refused with its log entry, nothing touched
        std::vector<uint8_t> none(kBlock, 0);
        Put32(&none[4], record.m_id);
        return WriteRaw(0, n, none.data(), record.m_id);
    }
    int first = record.m_firstBlock, a = std::max(record.m_blockCount, 1);
    uint8_t header[kBlock];
    if (!AcquireHeader(header)) return FALSE;
    uint64_t oldOffset = uint64_t(first) * kBlock, oldLength = uint64_t(a) * kBlock;
    if (!LockWithRetry(oldOffset, oldLength)) {
        ReleaseHeader(header, FALSE);
        return FALSE;
    }
    BOOL fileError = FALSE, ok = CheckJournal() && CheckRange(first, a, record.m_id, record.m_id, fileError);
    std::vector<uint8_t> blocks(size_t(n) * kBlock);
    int s = -1;
    if (ok) {
        if (m_indexValid) m_freeRuns.SetRange(uint32_t(first), uint32_t(a), true);
        s = FindFreeRunFor(n, first, a, record.m_id);
        ok = s > 0 && LockPiecesOutside(s, n, first, a, true);
    }
    CStoreJournal::Result result = CStoreJournal::kNotWritten;
    if (ok) {
        ar.SplitIntoBlocks(blocks.data());
        MarkBlocks(blocks.data(), n, record.m_id, record.m_type);
        m_lastStamp = m_changeStampFlag ? StoreTickCount() : 0;
        if (m_changeStampFlag) Put32(&blocks[8], m_lastStamp);
        StoreJournalOp ops[2] = {{uint32_t(first), uint32_t(a), nullptr},
                                 {uint32_t(s), uint32_t(n), blocks.data()}};
        if (m_writeMutex.try_lock_for(std::chrono::milliseconds(2000))) {
            if (m_journal.IsAttached()) {
                result = m_journal.Write(m_file, ops, 2);
            } else if (GetStoreOs().write(m_file, uint64_t(s) * kBlock, blocks.data(),
                                          uint32_t(n) * kBlock)) {
                // Without a journal: the new copy first, then the old blocks that it does not cover.
                result = CStoreJournal::kPending;
                std::vector<uint8_t> zeros(size_t(a) * kBlock, 0);
                for (int b = first; b < first + a; ++b)
                    if ((b < s || b >= s + n) &&
                        !GetStoreOs().write(m_file, uint64_t(b) * kBlock, zeros.data(), kBlock))
                        break;
                result = CStoreJournal::kDone;
            }
            m_writeMutex.unlock();
        }
        ok = result != CStoreJournal::kNotWritten; // a pending entry is committed
        if (result == CStoreJournal::kPending) InvalidateIndex();
        LockPiecesOutside(s, n, first, a, false);
    }
    GetStoreOs().unlock(m_file, oldOffset, oldLength);
    ReleaseHeader(header, FALSE);
    if (!ok) {
        InvalidateIndex();
        if (s > 0) {
            CString l1, l2, l3, l4;
            l1.Format("SAVE(%lu) - INSERT NEW DATA FAILED", (unsigned long)record.m_id);
            l2.Format("Block Id: %lu", (unsigned long)record.m_id);
            l3.Format("Blockcount: %d", a);
            l4.Format("Block Object: %d", record.m_type);
            LogLines({l1, l2, l3, l4});
            // Nothing was applied unless the journal holds the move: then the next check
            // replays it and the record ends up moved.
            CString r;
            r.Format("RESTORE(%lu) - %s", (unsigned long)record.m_id,
                     result == CStoreJournal::kNotWritten ? "DATA SUCCESSFULLY RESTORED"
                                                          : "RESTORE DATA FAILED");
            LogLines({r});
        }
        if (fileError) StoreShowFileError(GetPath());
        return FALSE;
    }
    if (m_indexValid) {
        SetIndexRange(first, a, 0, 0);
        SetIndexRange(s, n, record.m_id, record.m_type);
    }
    record.m_firstBlock = s;
    record.m_blockCount = n;
    record.m_used = 1;
    record.m_changeStamp = int(m_lastStamp);
    return TRUE;
}

BOOL CVarBase::LoadById(CVarData& record, uint32_t id) {
    if (!Open()) return FALSE;
    for (int pass = 0; pass < 2; ++pass) {
        if (!m_indexValid) BuildIndex();
        if (!m_indexValid) break;
        auto it = m_firstBlock.find(Key(id, record.m_type));
        if (it != m_firstBlock.end()) {
            m_typeMismatch = 0;
            if (LoadAt(record, int(it->second))) {
                // A stale index may point at another record of the same type now: that is a
                // mismatch too, never a successful load of the wrong record.
                if (record.m_id == id) {
                    Close();
                    return TRUE;
                }
                m_typeMismatch = 1;
            }
            if (!m_typeMismatch) break;
        }
        InvalidateIndex();
    }
    Close();
    return FALSE;
}

BOOL CVarBase::LoadAt(CVarData& record, int block) {
    if (!Open()) return FALSE;
    // One read usually covers the whole record: the index says how far its blocks run.
    int guess = GuessRecordBlocks(block);
    m_scratch.resize(size_t(std::max(guess, 255)) * kBlock);
    if (!ReadBlocks(block, guess, m_scratch.data())) {
        Close();
        return FALSE;
    }
    const uint8_t* b = m_scratch.data();
    if (b[3] != uint8_t(record.m_type)) {
        Close();
        m_typeMismatch = 1;
        return FALSE;
    }
    int count = b[2];
    uint32_t id = Get32(b + 4);
    int used = b[0];
    if (count > guess && !ReadBlocks(block, count, m_scratch.data())) {
        Close();
        return FALSE;
    }
    Close();
    CVarArchive ar(0);
    ar.JoinBlocks(m_scratch.data(), count);
    record.m_blockCount = count;
    record.m_id = id;
    record.m_used = used;
    record.m_firstBlock = block;
    record.Serialize(ar);
    return TRUE;
}

uint32_t CVarBase::GetNextId() {
    if (!Open()) return 0;
    uint8_t header[kBlock];
    uint32_t next = 0;
    if (AcquireHeader(header)) {
        next = Get32(header + 4);
        ReleaseHeader(header, FALSE);
    }
    Close();
    return next;
}

BOOL CVarBase::RebuildNextId() {
    if (!Open()) return FALSE;
    uint8_t header[kBlock];
    if (!AcquireHeader(header)) {
        Close();
        return FALSE;
    }
    BuildIndex();
    uint32_t top = 0;
    for (uint32_t id : m_blockIds) top = std::max(top, id);
    Put32(header + 4, std::max<uint32_t>(top + 1, 1));
    BOOL ok = ReleaseHeader(header, TRUE);
    Close();
    return ok;
}

// ---- iteration -----------------------------------------------------------------------------

BOOL CVarBase::LoadWindow(CVarData& record, int first) {
    int count = std::min(CVarData::kReadAheadBlocks, record.m_iterBlockCount - first);
    if (count <= 0 || !ReadBlocks(first, count, record.m_readAhead.get())) return FALSE;
    record.m_windowStart = first;
    record.m_windowCount = count;
    return TRUE;
}

const uint8_t* CVarBase::GetCachedBlocks(CVarData& record, int first, int count) {
    if (first + count > record.m_iterBlockCount) return nullptr;
    if (first < record.m_windowStart || first + count > record.m_windowStart + record.m_windowCount)
        if (!LoadWindow(record, first)) return nullptr;
    return record.m_readAhead.get() + size_t(first - record.m_windowStart) * kBlock;
}

void CVarBase::RepairDamagedBlock(int block, const uint8_t* seen) {
    if (!AllowsRepairWrites() || !Open()) return;
    uint64_t offset = uint64_t(block) * kBlock;
    if (LockRegion(offset, kBlock, FALSE)) {
        uint8_t now[kBlock] = {};
        uint32_t got = 0;
        // Only the same damaged bytes are zeroed: another copy may have rewritten the block.
        if (GetStoreOs().read(m_file, offset, now, kBlock, &got) && got == kBlock &&
            !std::memcmp(now, seen, kBlock)) {
            static const uint8_t zeros[kBlock] = {};
            if (GetStoreOs().write(m_file, offset, zeros, kBlock) && m_indexValid)
                SetIndexRange(block, 1, 0, 0);
        }
        UnlockRegion(offset, kBlock, FALSE);
    }
    Close();
}

// ---- log -----------------------------------------------------------------------------------

void CVarBase::LogLines(std::initializer_list<CString> lines) {
    CStringArray entry;
    for (const CString& line : lines) entry.Add(line);
    CDateTime now;
    now.SetNow();
    CString stamp;
    stamp.Format("%s %s", now.Format(), GetComputerNameCached());
    entry.Add(stamp);
    entry.Add(""); // the empty line that ends the entry
    WriteLog(JoinStrings(entry, "\n", TRUE));
}

void CVarBase::WriteLog(const CString& text) {
    CString path = GetPath() + "-log.txt";
    CFile log;
    if (!log.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite))
        return;
    // Other writers wait while an entry is appended, so entries never interleave.
    constexpr uint64_t kWholeFile = uint64_t(1) << 40;
    for (uint32_t start = StoreTickCount();;) {
        try {
            log.LockRange(0, kWholeFile);
            break;
        } catch (CFileException* e) {
            e->Delete();
        }
        if (StoreTickCount() - start > 2000) return;
        StoreSleep(2);
    }
    CString body = text + "\n";
    body.Replace("\n", "\r\n"); // text mode
    try {
        log.SeekToEnd();
        log.Write(body.GetString(), UINT(body.GetLength()));
        log.UnlockRange(0, kWholeFile);
    } catch (CFileException* e) {
        e->Delete();
    }
}
