#include "store/varbase.h"

#include "core/datetime.h"
#include "core/markupescape.h"
#include "core/messageboxsink.h"
#include "core/stringarrayhelpers.h"
#include "core/translationtable.h"
#include "core/texthelpers.h"
#include "platform/sys/largebuffer.h"
#include "platform/sys/lasterror.h"
#include "store/storefile.h"
#include "store/storeos.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <random>

namespace {

// Another copy's backup held the book longer than any backup needs (storelocks.h, invariant 2).
constexpr UINT kHeldMarkText = 1974;

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint64_t Get64(const uint8_t* p) {
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}
void Put64(uint8_t* p, uint64_t v) {
    Put32(p, uint32_t(v));
    Put32(p + 4, uint32_t(v >> 32));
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

uint64_t NewFileId() {
    std::random_device random;
    uint64_t id = 0;
    while (id == 0) id = uint64_t(random()) << 32 | random();
    return id;
}

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

} // namespace

CVarBase::CVarBase() : m_path("daten.vdt") {}
CVarBase::CVarBase(const CString& path) : m_path(path) {}

CVarBase::~CVarBase() {
    CloseFile(true);
}

// Closes the handle and the journal; finished: the entries applied meanwhile are finished first
// (storejournal.h, invariant 9), which only the file they were written to may do.
void CVarBase::CloseFile(bool finished) {
    if (finished && m_file && m_journal.IsAttached()) m_journal.Checkpoint(m_file, false);
    if (m_file) GetStoreOs().close(m_file);
    m_file = nullptr;
    m_locks.Forget(); // the close let go of them
    m_journal.Detach();
}

CVarBase& GetMainStore() {
    static CVarBase store;
    return store;
}

// ---- file, locks, header -------------------------------------------------------------------

CVarBase::RangeLock::RangeLock(CVarBase& store, int first, int count, Kind kind)
    : m_store(store), m_offset(uint64_t(first) * kBlock), m_length(uint64_t(count) * kBlock), m_kind(kind) {
    m_ok = kind == kPlain ? store.LockWithRetry(m_offset, m_length)
                          : store.LockRegion(m_offset, m_length, kind == kForced);
}

CVarBase::RangeLock::~RangeLock() {
    if (!m_ok) return;
    if (m_kind == kPlain)
        m_store.UnlockFile(m_offset, m_length);
    else
        m_store.UnlockRegion(m_offset, m_length, m_kind == kForced);
}

bool CVarBase::IsStoreHeader(const uint8_t* header) {
    return Get32(header) == 1 && AllZero(header + kHeaderEnd, kBlock - kHeaderEnd) &&
           CStoreFile::IsCountVouched(header);
}

BOOL CVarBase::Open() {
    if (m_openCount > 0) {
        ++m_openCount;
        return TRUE;
    }
    // The handle stays between operations while the file keeps its name; a file that another
    // copy deleted or replaced is opened anew, with its journal. Every write asks; reads ask at
    // most every kNameCheckMs (a read then may still see the file as it was a moment before).
    uint32_t now = StoreTickCount();
    bool ask = m_nameCheckDue || now - m_nameCheckedAt >= kNameCheckMs;
    if (ask) m_nameCheckDue = false, m_nameCheckedAt = now;
    if (m_file && ask && GetStoreOs().unlinked(m_file)) CloseFile(false);
    if (!m_file && !OpenFile()) return FALSE;
    m_openCount = 1;
    return TRUE;
}

BOOL CVarBase::OpenFile() {
    const StoreOs& os = GetStoreOs();
    m_readOnly = false;
    m_file = os.open(GetPath(), true);
    if (!m_file) {
        // A store on a read-only medium, or one the user may only read, is still shown.
        DWORD error = GetLastError();
        if ((error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) && os.openReadOnly)
            m_file = os.openReadOnly(GetPath());
        m_readOnly = m_file != nullptr;
        if (!m_file) SetLastError(error);
    }
    if (!m_file) {
        StoreShowFileError(GetPath());
        return FALSE;
    }
    m_locks.SetFile(m_file);
    m_fileId = 0;
    m_lengthReported = false;
    m_holesReported = false;
    m_dataBlocks = 0;
    m_syncedBlocks = 0; // perhaps another file now
    m_walk = WalkMemo{};
    InvalidateIndex();
    if (!IsOwnFile()) return TRUE; // without a journal, writes go straight to the file
    if (CheckFileHeader()) return TRUE;
    CloseFile(false);
    return FALSE;
}

// A file of this program: its header is a store's, and it carries its id (given here to a new
// or an older file). Anything else is left untouched and reported.
BOOL CVarBase::CheckFileHeader() {
    uint8_t header[kBlock] = {};
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, 0, header, kBlock, &got)) {
        StoreShowFileError(GetPath());
        return FALSE;
    }
    // A file that is no store, a longer one of zeros among them, is refused as damaged (storefile.h,
    // invariant 1); the user is told, and its bytes stay as they are for whoever mends it.
    const bool storeHead = got == uint32_t(kBlock) && IsStoreHeader(header);
    const bool holes = storeHead && CStoreFile::HasForeignHoles(m_file);
    if (got > 0 && (!storeHead || holes) && !CStoreFile::IsNewStoreOfZeros(m_file)) {
        CString line, why;
        if (AllZero(header, got))
            why = " (ZEROS WHERE ITS HEADER BELONGS)";
        else if (got == uint32_t(kBlock) && !CStoreFile::IsCountVouched(header))
            why.Format(" (BLOCK COUNT %lu, ITS NEXT ID AND MOVES VOUCH FOR %llu)",
                       (unsigned long)Get32(header + kHeaderBlocks),
                       (unsigned long long)CStoreFile::CountLimit(header));
        else if (holes)
            why = " (MORE HOLES AMONG ITS DATA THAN A POWER CUT LEAVES)";
        line.Format("OPEN - NOT A RECORD FILE%s: %s", why.GetString(), GetPath().GetString());
        LogLines({line});
        SetLastError(ERROR_FILE_CORRUPT);
        StoreShowFileError(GetPath());
        return FALSE;
    }
    if (m_readOnly) { // nothing to recover or give an id: a read-only store writes nothing
        m_fileId = Get64(header + kHeaderFileId);
        return TRUE;
    }
    if (!m_journal.Attach(GetPath()) &&
        platform::IsRefusedEntryError(GetLastError())) {
        // A journal planted as a link, a FIFO or a device is neither written through nor done
        // without: the store stays shut and says which file it is and what.
        StoreShowFileError(CStoreJournal::PathFor(GetPath()));
        CloseFile(false);
        return FALSE;
    }
    m_openCount = 1; // the header calls below need the file open
    BOOL ok = TRUE;
    m_fileId = Get64(header + kHeaderFileId);
    if (m_fileId == 0) { // a new file gets its header with an id, an older file its id
        HeaderScope hold(*this, header);
        ok = bool(hold);
        if (ok && Get64(header + kHeaderFileId) == 0) {
            Put64(header + kHeaderFileId, NewFileId());
            ok = WriteHeaderBlock(header);
        }
        if (ok) m_fileId = Get64(header + kHeaderFileId);
    }
    Close(); // shows what went wrong above
    return ok;
}

BOOL CVarBase::IsReadOnly() const {
    return m_readOnly;
}

BOOL CVarBase::IsOpen() const {
    return m_openCount > 0;
}

BOOL CVarBase::Close() {
    if (m_openCount <= 0) return TRUE;
    if (--m_openCount > 0) return TRUE;
    m_headerHold = 0;     // every lock was given back by its operation
    if (m_errorPending) { // shown once the operation has given back its locks
        m_errorPending = false;
        SetLastError(m_errorCode);
        StoreShowFileError(GetPath());
    }
    if (m_locks.TakeHeldMarkNotice()) { // the caller still finds why its operation failed
        const DWORD code = GetLastError();
        ShowHeldMarkNotice();
        SetLastError(code);
    }
    return TRUE;
}

void CVarBase::ShowHeldMarkNotice() {
    const CString text =
        FormatTextOr(kHeldMarkText,
                     "<h1>Datensicherung einer anderen Kopie</h1><br><br>Eine andere Kopie des Programms "
                     "h\xE4lt die Datendatei %s seit %d Sekunden f\xFCr eine Datensicherung fest, "
                     "l\xE4nger als eine Sicherung dauert, etwa weil sie h\xE4ngt oder ihr Computer im "
                     "Ruhezustand ist. Das Programm wartet nicht l\xE4nger auf sie und arbeitet weiter. "
                     "Solange die andere Kopie die Datei nicht freigibt, k\xF6nnen \xC4nderungen "
                     "scheitern: Beenden Sie dort die Sicherung oder das Programm.",
                     EscapeMarkup(GetPath()).GetString(), int(CStoreLocks::kMarkLimitMs / 1000));
    ShowMessageBoxThroughSink(text, MB_ICONINFORMATION);
}

void CVarBase::ReportFileError() {
    if (m_openCount <= 0) {
        StoreShowFileError(GetPath());
        return;
    }
    if (!m_errorPending) m_errorCode = GetLastError();
    m_errorPending = true;
}

void CVarBase::SetPath(const CString& path) {
    if (path != m_path) ReleaseFile();
    m_path = path;
}

void CVarBase::ReleaseFile() {
    if (m_openCount > 0 || !m_file) return;
    CloseFile(true);
    InvalidateIndex();
}

CString CVarBase::GetPath() const {
    return m_path;
}

uint64_t CVarBase::FileLength() {
    uint64_t size = 0;
    // In a transaction no other copy makes the file longer: the header is held.
    if (InTransaction()) return m_tx.length;
    if (m_file && m_openCount > 0) {
        if (!GetStoreOs().size(m_file, &size)) return 0;
        if (m_headerHold > 0) m_heldLength = size;
        return size;
    }
    CFileStatus status;
    return CFile::GetStatus(GetPath(), status) ? status.m_size : 0;
}

int CVarBase::GetBlockCount() {
    return int(std::min<uint64_t>((FileLength() + kBlock - 1) / kBlock, INT32_MAX));
}

// The blocks up to the end of the data the open file holds (storefile.h, invariant 2), with the
// blocks a transaction keeps waiting. The system is asked only when the file reaches more than a
// growth between two syncs past the data this object last found: data never turns into holes
// here, so a walk to the file's end reads at most that many blocks of zeros more, and inserts ask
// about once in 8,192 blocks.
int CVarBase::GetHeldBlockCount(uint64_t length) {
    const uint64_t fileLength = InTransaction() ? m_tx.fileLength : length;
    uint64_t held = (fileLength + kBlock - 1) / kBlock;
    if (held > m_dataBlocks + CStoreJournal::kGrowthBlocks)
        held = m_dataBlocks = CStoreFile::HeldBlocks(m_file, fileLength);
    if (InTransaction()) held = std::max(held, m_tx.pendedEnd);
    const uint64_t blocks = (length + kBlock - 1) / kBlock;
    if (held < blocks && !m_holesReported) {
        m_holesReported = true;
        CString line;
        line.Format("OPEN - HOLES AT THE FILE'S END: %llu BLOCKS, DATA IN %llu", (unsigned long long)blocks,
                    (unsigned long long)held);
        LogLines({line});
    }
    return int(std::min<uint64_t>(std::min(held, blocks), INT32_MAX));
}

// Blocks past the count change only by writes that raise the count first (invariant 3), so a walk
// of the same header over a file of the same held blocks finds what the last one found.
int CVarBase::GetWalkBlockCount(uint32_t* highestPast) {
    const uint64_t length = FileLength();
    int blocks = int(std::min<uint64_t>((length + kBlock - 1) / kBlock, INT32_MAX));
    if (highestPast) *highestPast = 0;
    if (!IsOwnFile() || blocks <= 1) return blocks;
    OpenScope open(*this);
    if (!open) return blocks;
    blocks = GetHeldBlockCount(length);
    if (blocks <= 1) return blocks;
    uint8_t header[kBlock];
    if (m_headerHold > 0)
        std::memcpy(header, m_header, kBlock);
    else if (!ReadBlocks(0, 1, header))
        return blocks;
    const WalkMemo key{Get32(header + kHeaderBlocks), Get32(header + kHeaderNextId),
                       Get32(header + kHeaderMoves), blocks};
    if (!m_walk.SameAs(key)) {
        auto read = [this](uint64_t first, uint32_t count, uint8_t* into) {
            return ReadBlocks(int(first), int(count), into);
        };
        const CStoreFile::Walk walk = CStoreFile::WalkPastCount(header, uint64_t(blocks), read);
        m_walk = key;
        m_walk.end = int(walk.end);
        m_walk.highestPast = walk.highestId;
    }
    if (highestPast) *highestPast = m_walk.highestPast;
    const int walked = m_walk.end;
    if (walked < blocks && !m_lengthReported) {
        m_lengthReported = true;
        CString line;
        line.Format("OPEN - FILE LONGER THAN ITS BLOCK COUNT: %d BLOCKS, %d COUNTED", blocks, walked);
        LogLines({line});
    }
    return walked;
}

uint32_t CVarBase::GetMoveCount() {
    uint8_t header[kBlock];
    if (!IsOwnFile() || !ReadBlocks(0, 1, header)) return 0;
    return Get32(header + kHeaderMoves);
}

BOOL CVarBase::DeleteFile() {
    // A journal left behind must never replay into a new file of the same name.
    CloseFile(false);
    m_openCount = 0;
    m_headerHold = 0;
    m_fileId = 0;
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

// Every lock of the record file goes through the lock protocol (storelocks.h).
BOOL CVarBase::LockWithRetry(uint64_t offset, uint64_t length) {
    return m_locks.Lock(offset, length, m_readLock ? CStoreLocks::Kind::kRead : CStoreLocks::Kind::kWrite);
}

bool CVarBase::UnlockFile(uint64_t offset, uint64_t length) {
    return m_locks.Unlock(offset, length);
}

StoreJournalTarget CVarBase::DescribeForJournal() {
    StoreJournalTarget target;
    uint8_t header[kBlock] = {};
    uint32_t got = 0;
    uint64_t size = 0;
    GetStoreOs().size(m_file, &size);
    if (GetStoreOs().read(m_file, 0, header, kBlock, &got) && got == uint32_t(kBlock) &&
        IsStoreHeader(header))
        target.fileId = Get64(header + kHeaderFileId), target.moveCount = Get32(header + kHeaderMoves);
    target.length = size;
    // A power cut may take the file's length back to its last sync, and with it every block written
    // past it since (new records, the new copies of moved ones): no more than the growth between
    // two syncs past what the header vouches for (storejournal.h, invariant 4), never what a length
    // made longer by other means would allow.
    const uint64_t heldBlocks = CStoreFile::HeldBlocks(m_file, size);
    target.blockLimit = target.fileId ? CStoreFile::ReplayBlockLimit(header, heldBlocks)
                                      : heldBlocks + CStoreFile::kLostInsertBlocks;
    // (Asked of the blocks a store walks, never of a length made longer by other means.)
    std::vector<uint8_t> head(header, header + kBlock);
    target.wholeElsewhere = [this, size, head](const std::vector<uint32_t>& ids, const StoreJournalOp* ops,
                                               int count) {
        const uint64_t walked =
            IsStoreHeader(head.data()) ? CStoreFile::WalkedBytes(m_file, head.data(), size) : size;
        return HasWholeCopyOutside(ids, ops, count, walked);
    };
    target.cover = [this](uint64_t end) { return CoverBlocks(end); };
    return target;
}

// Raises the block count of the header on disk (and of this object's copy of it, while it holds the
// header) to end, for a replay that holds the header's lock (storejournal.h, invariant 11). A header
// that keeps no count (an older file: all of it counts) or is no store's is left as it is.
bool CVarBase::CoverBlocks(uint64_t end) {
    const StoreOs& os = GetStoreOs();
    uint8_t header[kBlock] = {};
    uint32_t got = 0;
    if (!IsOwnFile() || !os.read(m_file, 0, header, kBlock, &got)) return !IsOwnFile();
    const uint32_t counted = Get32(header + kHeaderBlocks);
    if (got < uint32_t(kBlock) || !IsStoreHeader(header) || counted == 0 || counted >= end) return true;
    Put32(header + kHeaderBlocks, uint32_t(std::min<uint64_t>(end, UINT32_MAX)));
    if (!os.write(m_file, 0, header, kBlock)) {
        m_diskBlocks = kDiskBlocksUnknown;
        return false;
    }
    if (m_diskBlocks != kDiskBlocksUnknown)
        m_diskBlocks = std::max(m_diskBlocks, Get32(header + kHeaderBlocks));
    // (A transaction's copy may count its waiting blocks beyond that already.)
    if (m_headerHold > 0 && Get32(m_header + kHeaderBlocks) < Get32(header + kHeaderBlocks))
        std::memcpy(m_header + kHeaderBlocks, header + kHeaderBlocks, 4);
    return true;
}

bool CVarBase::HasWholeCopyOutside(const std::vector<uint32_t>& ids, const StoreJournalOp* ops, int count,
                                   uint64_t length) {
    auto named = [ops, count](uint64_t first, uint64_t blocks) {
        for (int i = 0; i < count; ++i)
            if (first < uint64_t(ops[i].first) + ops[i].count && ops[i].first < first + blocks) return true;
        return false;
    };
    const uint64_t end = length / kBlock;
    constexpr uint32_t kChunk = 1024;
    std::vector<uint8_t> chunk(size_t(kChunk) * kBlock), record;
    for (uint64_t at = 1; at < end; at += kChunk) {
        uint32_t got = 0;
        const uint32_t want = uint32_t(std::min<uint64_t>(kChunk, end - at));
        if (!GetStoreOs().read(m_file, at * kBlock, chunk.data(), want * kBlock, &got)) return false;
        for (uint32_t b = 0; b < got / kBlock; ++b) {
            const uint8_t* block = &chunk[size_t(b) * kBlock];
            if (block[0] == 0 || block[1] != 0 ||
                !std::binary_search(ids.begin(), ids.end(), Get32(block + 4)))
                continue;
            const uint32_t n = std::max<uint32_t>(block[2], 1);
            if (named(at + b, n)) continue;
            record.resize(size_t(n) * kBlock);
            uint32_t read = 0;
            if (GetStoreOs().read(m_file, (at + b) * kBlock, record.data(), n * kBlock, &read) &&
                read == n * kBlock && IsWholeRecord(record.data(), int(n)))
                return true;
        }
    }
    return false;
}

// A line of the store's log for entries the replay kept aside, saying why.
void CVarBase::LogKeptAside(int entries, const char* why) {
    if (entries == 0) return;
    CString line;
    line.Format("JOURNAL - %d ENTRIES %s KEPT IN %s", entries, why,
                CStoreJournal::AsidePathFor(GetPath()).GetString());
    LogLines({line});
}

BOOL CVarBase::CheckJournal() {
    bool busy = false;
    return CheckJournal(m_headerHold > 0, busy);
}

// A replay goes ahead only under the header's lock (storejournal.h, invariant 11): held by this
// object's operation or lock (holdsHeader), else taken for the replay by one try, without waiting
// while this object holds other locks. busy: another handle holds it, and nothing was replayed.
BOOL CVarBase::CheckJournal(bool holdsHeader, bool& busy) {
    const StoreOs& os = GetStoreOs();
    bool tookHeader = false;
    auto mayReplay = [&] { return holdsHeader || (tookHeader = os.lock(m_file, 0, kBlock)); };
    CStoreJournal::Recovery r = m_journal.Recover(
        m_file, [this] { return DescribeForJournal(); }, mayReplay);
    if (tookHeader) os.unlock(m_file, 0, kBlock);
    busy = r.busy;
    if (r.busy) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    if (r.replayed || r.keptAside || r.keptPastEnd) {
        ++m_replays;
        InvalidateIndex();
        m_heldLength = kUnknownLength; // a replay may have made the file longer
    }
    LogKeptAside(r.keptAside, "OF ANOTHER FILE");
    LogKeptAside(r.keptPastEnd, "REACHING TOO FAR PAST THE FILE'S END");
    if (!r.failed) {
        m_journalFailing = false;
        return TRUE;
    }
    // Reported once while it lasts; every read and write fails until the entry is replayed.
    DWORD code = GetLastError();
    if (!m_journalFailing) {
        m_journalFailing = true;
        CString line;
        line.Format("JOURNAL - ENTRY COULD NOT BE REPLAYED (ERROR %lu)", (unsigned long)code);
        LogLines({line});
        SetLastError(code);
        ReportFileError();
    }
    SetLastError(code);
    return FALSE;
}

// A journal entry that waits for the header's lock (another handle holds it) is checked again
// after a pause in which this object holds nothing of the range, up to the retry limit.
BOOL CVarBase::LockRegion(uint64_t offset, uint64_t length, BOOL force) {
    if (m_headerHold > 0 && !force) return TRUE;
    for (const uint32_t start = StoreTickCount();;) {
        if (!LockWithRetry(offset, length)) return FALSE;
        bool busy = false;
        if (CheckJournal(m_headerHold > 0 || offset == 0, busy)) return TRUE;
        DWORD code = GetLastError();
        UnlockFile(offset, length);
        if (busy && StoreTickCount() - start < m_locks.LimitMs()) {
            StoreSleep(m_locks.RetryMs());
            continue;
        }
        SetLastError(code);
        if (busy) m_locks.CountTimeout(), ReportFileError();
        return FALSE;
    }
}

BOOL CVarBase::UnlockRegion(uint64_t offset, uint64_t length, BOOL force) {
    if (m_headerHold > 0 && !force) return TRUE;
    if (UnlockFile(offset, length)) return TRUE;
    ReportFileError();
    return FALSE;
}

BOOL CVarBase::AcquireHeader(uint8_t* header) {
    return HoldHeader(header, true);
}

BOOL CVarBase::HoldHeader(uint8_t* header, bool checkJournal) {
    std::memset(header, 0, kBlock);
    if (m_headerHold >= 1) {
        ++m_headerHold;
        std::memcpy(header, m_header, kBlock);
        return TRUE;
    }
    if (checkJournal ? !LockRegion(0, kBlock, TRUE) : !LockWithRetry(0, kBlock)) return FALSE;
    const StoreOs& os = GetStoreOs();
    uint32_t got = 0;
    bool ok = os.read(m_file, 0, header, kBlock, &got);
    // An empty file gets its header, and so does a new store whose header write was lost; the
    // header is on disk before any record is written behind it (invariant 1).
    if (ok && (got == 0 || (IsOwnFile() && !m_readOnly && AllZero(header, got) &&
                            CStoreFile::IsNewStoreOfZeros(m_file)))) {
        Put32(header, 1);
        Put32(header + kHeaderNextId, 1);
        if (IsOwnFile()) {
            Put32(header + kHeaderBlocks, 1);
            Put64(header + kHeaderFileId, NewFileId());
        }
        ok = os.write(m_file, 0, header, kBlock) && os.sync(m_file);
        if (!ok) { // a short write must not leave a file that is no store
            DWORD code = GetLastError();
            os.truncate(m_file, 0);
            SetLastError(code);
        }
    }
    if (!ok) {
        DWORD code = GetLastError();
        UnlockRegion(0, kBlock, TRUE);
        SetLastError(code);
        ReportFileError();
        return FALSE;
    }
    std::memcpy(m_header, header, kBlock);
    m_headerHold = 1;
    m_heldLength = kUnknownLength;
    m_diskBlocks = Get32(header + kHeaderBlocks);
    return TRUE;
}

BOOL CVarBase::WriteHeaderBlock(const uint8_t* given) {
    if (InTransaction()) { // written at the commit
        std::memcpy(m_header, given, kBlock);
        return TRUE;
    }
    uint8_t header[kBlock];
    std::memcpy(header, given, kBlock);
    KeepBlockCount(header);
    if (!GetStoreOs().write(m_file, 0, header, kBlock)) {
        DWORD code = GetLastError();
        m_diskBlocks = kDiskBlocksUnknown; // the write may have left part of itself
        KeepBlockCount(m_header);
        GetStoreOs().write(m_file, 0, m_header, kBlock); // a short write must not leave a torn header
        SetLastError(code);
        ReportFileError();
        return FALSE;
    }
    std::memcpy(m_header, header, kBlock);
    m_diskBlocks = Get32(header + kHeaderBlocks);
    return TRUE;
}

// The block count on disk never falls (invariant 3): a replay of this object may have raised it
// since the caller read the header, and a header put back after a failed write may be older.
// While this object holds the header, nobody else writes it (a replay needs the header's lock):
// the count on disk is the one this object read or wrote last, and is not read again.
void CVarBase::KeepBlockCount(uint8_t* header) {
    if (!IsOwnFile() || Get32(header + kHeaderBlocks) == 0) return;
    const uint32_t counted = DiskBlockCount();
    if (counted != kDiskBlocksUnknown && counted > Get32(header + kHeaderBlocks))
        Put32(header + kHeaderBlocks, counted);
}

uint32_t CVarBase::DiskBlockCount() {
    if (m_headerHold > 0 && m_diskBlocks != kDiskBlocksUnknown) return m_diskBlocks;
    uint8_t bytes[4] = {};
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, kHeaderBlocks, bytes, 4, &got) || got < 4) return kDiskBlocksUnknown;
    return Get32(bytes);
}

BOOL CVarBase::ReleaseHeader(uint8_t* header, BOOL write) {
    if (write && !WriteHeaderBlock(header)) {
        UnlockFile(0, kBlock);
        m_headerHold = 0;
        return FALSE;
    }
    if (m_headerHold > 0 && --m_headerHold == 0) return UnlockRegion(0, kBlock, TRUE);
    return TRUE;
}

// ---- reading and writing blocks ------------------------------------------------------------

BOOL CVarBase::ReadBlocks(int first, int count, uint8_t* buffer) {
    if (count <= 0 || first < 0) return FALSE;
    std::memset(buffer, 0, size_t(count) * kBlock);
    OpenScope open(*this);
    if (!open) return FALSE;
    // The range is read under its lock; a first block at or past the end reads nothing and fails
    // (the length is judged after the lock, when a replayed journal entry may have grown it).
    m_readLock = true; // a read takes no turn (storelocks.h, invariant 3)
    RangeLock lock(*this, first, count, m_windowRead ? RangeLock::kForced : RangeLock::kRange);
    m_readLock = false;
    if (!lock) return FALSE;
    uint32_t got = 0;
    const uint64_t start = uint64_t(first) * kBlock;
    bool beyond = InTransaction() && start >= m_tx.fileLength; // only waiting blocks lie there
    if (!beyond && !GetStoreOs().read(m_file, start, buffer, uint32_t(count) * kBlock, &got)) {
        ReportFileError();
        return FALSE;
    }
    if (!InTransaction()) return got > 0;
    OverlayPending(first, count, buffer);
    return got > 0 || start < m_tx.length;
}

BOOL CVarBase::ReadRange(int first, int count, std::vector<uint8_t>& into, uint32_t* bytesRead) {
    into.assign(size_t(count) * kBlock, 0);
    uint32_t dummy = 0;
    uint32_t& got = bytesRead ? *bytesRead : dummy;
    got = 0;
    const uint64_t start = uint64_t(first) * kBlock;
    if (InTransaction()) {
        if (start < m_tx.fileLength &&
            !GetStoreOs().read(m_file, start, into.data(), uint32_t(into.size()), &got))
            return FALSE;
        OverlayPending(first, count, into.data());
        return TRUE;
    }
    if (IsPastHeldEnd(first)) return TRUE; // nothing there yet
    return GetStoreOs().read(m_file, start, into.data(), uint32_t(into.size()), &got);
}

bool CVarBase::IsPastHeldEnd(int first) const {
    return m_headerHold > 0 && m_heldLength != kUnknownLength && uint64_t(first) * kBlock >= m_heldLength;
}

// ---- transactions --------------------------------------------------------------------------

void CVarBase::Pending::ReleaseChunk::operator()(uint8_t* chunk) const {
    platform::ReleaseLargeBuffer(chunk);
}

// The copies lie in large chunks taken as they fill: a batch of many records first touches each
// of its pages once, and with huge pages only one in 512 of them costs a page fault.
void CVarBase::PendBlocks(int first, int count, const uint8_t* buffer) {
    for (int i = 0; i < count; ++i) {
        auto [it, added] = m_tx.at.emplace(uint32_t(first + i), m_tx.copies);
        if (added && m_tx.copies++ % Pending::kChunkBlocks == 0) {
            auto* chunk =
                static_cast<uint8_t*>(platform::TakeLargeBuffer(size_t(Pending::kChunkBlocks) * kBlock));
            if (!chunk) throw std::bad_alloc();
            m_tx.chunks.emplace_back(chunk);
        }
        uint8_t* to = m_tx.Copy(it->second);
        if (buffer)
            std::memcpy(to, buffer + size_t(i) * kBlock, kBlock);
        else
            std::memset(to, 0, kBlock);
    }
    m_tx.length = std::max(m_tx.length, uint64_t(first + count) * kBlock);
    m_tx.pendedEnd = std::max(m_tx.pendedEnd, uint64_t(first + count));
}

void CVarBase::OverlayPending(int first, int count, uint8_t* buffer) const {
    if (first == 0) std::memcpy(buffer, m_header, kBlock); // the header as the transaction has it
    if (m_tx.at.empty()) return;
    for (int i = 0; i < count; ++i) {
        auto it = m_tx.at.find(uint32_t(first + i));
        if (it != m_tx.at.end()) std::memcpy(buffer + size_t(i) * kBlock, m_tx.Copy(it->second), kBlock);
    }
}

BOOL CVarBase::BeginTransaction() {
    if (m_tx.depth > 0) {
        ++m_tx.depth;
        return TRUE;
    }
    m_nameCheckDue = true;
    if (!Open()) return FALSE;
    if (m_readOnly) {
        SetLastError(ERROR_WRITE_PROTECT);
        ReportFileError();
        Close();
        return FALSE;
    }
    uint8_t header[kBlock];
    uint64_t size = 0;
    if (!AcquireHeader(header) || !GetStoreOs().size(m_file, &size)) {
        if (m_headerHold > 0) ReleaseHeader(header, FALSE);
        Close();
        return FALSE;
    }
    m_tx = Pending{};
    m_tx.depth = 1;
    m_tx.fileLength = m_tx.length = size;
    std::memcpy(m_tx.headerBefore, header, kBlock);
    return TRUE;
}

void CVarBase::RollbackTransaction() {
    if (m_tx.depth <= 0) return;
    std::memcpy(m_header, m_tx.headerBefore, kBlock);
    m_tx = Pending{};
    InvalidateIndex();
    uint8_t header[kBlock];
    ReleaseHeader(header, FALSE);
    Close();
}

BOOL CVarBase::CommitTransaction() {
    if (m_tx.depth <= 0) return FALSE;
    if (--m_tx.depth > 0) return TRUE;
    Pending tx = std::move(m_tx);
    m_tx = Pending{}; // from here on, writes go to the file
    BOOL ok = WritePending(tx);
    uint8_t header[kBlock];
    ReleaseHeader(header, FALSE);
    Close();
    return ok;
}

// The waiting blocks in runs of consecutive blocks, as one journal entry; the header before it.
BOOL CVarBase::WritePending(Pending& tx) {
    uint8_t header[kBlock];
    std::memcpy(header, m_header, kBlock);
    const bool headerChanged = std::memcmp(header, tx.headerBefore, kBlock) != 0;
    if (tx.at.empty()) return !headerChanged || WriteHeaderBlock(header);
    std::vector<uint32_t> order;
    order.reserve(tx.at.size());
    for (const auto& entry : tx.at) order.push_back(entry.first);
    std::sort(order.begin(), order.end());
    // Runs of blocks next to each other in the file and among the copies.
    std::vector<StoreJournalOp> ops;
    const uint8_t* last = nullptr;
    for (size_t i = 0; i < order.size(); ++i) {
        const uint8_t* copy = tx.Copy(tx.at[order[i]]);
        if (i > 0 && order[i] == order[i - 1] + 1 && copy == last + kBlock &&
            ops.back().count < uint32_t(kMaxRecordBlocks))
            ++ops.back().count;
        else
            ops.push_back({order[i], 1, copy, 0});
        last = copy;
    }
    tx.at.clear();
    // Readers of other copies wait for the whole range while it is written.
    const int first = int(order.front()), span = int(order.back() - order.front()) + 1;
    RangeLock lock(*this, first, span, RangeLock::kForced);
    BOOL ok = bool(lock);
    // The header goes first (no id twice after a crash); a failed write puts the old one back.
    std::memcpy(m_header, tx.headerBefore, kBlock);
    if (ok && headerChanged) ok = WriteHeaderBlock(header);
    if (!ok) {
        InvalidateIndex();
        return FALSE;
    }
    if (!m_writeMutex.try_lock_for(std::chrono::milliseconds(2000))) {
        WriteHeaderBlock(tx.headerBefore);
        InvalidateIndex();
        return FALSE;
    }
    CStoreJournal::Result result = CStoreJournal::kDone;
    m_heldLength = kUnknownLength;
    if (m_journal.IsAttached()) {
        CStoreJournal::Options options;
        options.fileId = m_fileId;
        options.moveCount = tx.moved && IsOwnFile() ? Get32(header + kHeaderMoves) : 0;
        result = m_journal.WriteTransaction(m_file, ops.data(), int(ops.size()), options);
    } else { // another program's file: the same order, straight to the file
        for (size_t i = 0; i < ops.size() && result == CStoreJournal::kDone; ++i)
            if (!GetStoreOs().write(m_file, uint64_t(ops[i].first) * kBlock, ops[i].data,
                                    ops[i].count * kBlock))
                result = i == 0 ? CStoreJournal::kNotWritten : CStoreJournal::kPending;
    }
    m_writeMutex.unlock();
    if (result == CStoreJournal::kDone) return TRUE;
    // Not written: the header as before, the transaction did not happen. Pending: the journal
    // holds it whole and the next check finishes it, so it counts as committed; the failure is
    // reported all the same.
    DWORD code = GetLastError();
    if (result != CStoreJournal::kPending) WriteHeaderBlock(tx.headerBefore); // it did not happen
    m_lastWritePending = result == CStoreJournal::kPending;
    InvalidateIndex();
    SetLastError(code ? code : ERROR_WRITE_FAULT);
    ReportFileError();
    return m_lastWritePending;
}

// A failed direct write leaves the range as it was: its old bytes back (held, the bytes of the range
// that the file held), and a file that the write made longer cut back to its old end. A range that
// lay within the file made it no longer: the file is never cut then, since another copy may have
// appended a record meanwhile (only a write beyond the end holds the header, which appends need).
BOOL CVarBase::UndoDirectWrite(int first, int count, const uint8_t* before, uint32_t held) {
    const StoreOs& os = GetStoreOs();
    const uint64_t start = uint64_t(first) * kBlock;
    bool ok = held == 0 || os.write(m_file, start, before, held);
    if (uint64_t(held) == uint64_t(count) * kBlock) return ok;
    uint64_t size = 0;
    if (os.size(m_file, &size) && size > start + held) ok = os.truncate(m_file, start + held) && ok;
    return ok;
}

BOOL CVarBase::WriteBlocksLocked(int first, int count, const uint8_t* buffer, uint32_t owner) {
    if (InTransaction()) {
        PendBlocks(first, count, buffer);
        return TRUE;
    }
    const StoreOs& os = GetStoreOs();
    // Blocks past the file's end are named by no applied journal entry (its blocks were written).
    const bool pastEnd = IsPastHeldEnd(first);
    const uint64_t length = m_headerHold > 0 ? m_heldLength : kUnknownLength;
    m_heldLength = kUnknownLength; // the file may grow from here on
    if (!m_journal.IsAttached() ||
        (CStoreJournal::IsAtomic(uint32_t(first), uint32_t(count)) && !ShrinksLiveRecord(count, buffer))) {
        // Blocks that an applied journal entry names are finished first (never overwritten).
        if (m_journal.IsAttached() && !pastEnd && !m_journal.Settle(m_file, uint32_t(first), uint32_t(count)))
            return FALSE;
        if (os.write(m_file, uint64_t(first) * kBlock, buffer, uint32_t(count) * kBlock)) return TRUE;
        DWORD code = GetLastError();
        UndoDirectWrite(first, count, m_before.data(), m_beforeHeld);
        SetLastError(code);
        return FALSE;
    }
    // Live blocks overwritten or released need the synced journal; free blocks filled can be undone.
    bool live = false;
    for (int i = 0; i < count; ++i) live |= m_before[size_t(i) * kBlock] != 0;
    StoreJournalOp op{uint32_t(first), uint32_t(count), buffer, owner, m_before.data()};
    CStoreJournal::Options options;
    options.fileId = m_fileId;
    options.durable = live;
    options.undoable = !live;
    options.fileLength = length;
    CStoreJournal::Result result = m_journal.Write(m_file, &op, 1, options);
    if (result == CStoreJournal::kPending) {
        InvalidateIndex();
        m_lastWritePending = true;
    }
    return result == CStoreJournal::kDone;
}

// A record saved smaller in place releases blocks that a later move may take: unless the release
// is an applied journal entry (which keeps them from reuse until the next checkpoint), a power cut
// could lose it while the move's entry is replayed over the old version's last blocks.
bool CVarBase::ShrinksLiveRecord(int count, const uint8_t* buffer) const {
    if (buffer[0] == 0) return false; // a delete: its release may be lost with it
    for (int i = 1; i < count; ++i)
        if (buffer[size_t(i) * kBlock] == 0 && m_before[size_t(i) * kBlock] != 0) return true;
    return false;
}

BOOL CVarBase::CheckIds(const std::vector<uint8_t>& blocks, uint32_t checkId, uint32_t logId) {
    for (size_t i = 0; i + kBlock <= blocks.size(); i += kBlock) {
        const uint8_t* b = &blocks[i];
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
    m_nameCheckDue = true;
    uint32_t logId = count > 0 ? Get32(buffer + 4) : 0;
    m_lastWritePending = false;
    if (count > kMaxRecordBlocks) {
        CString line;
        line.Format("SAVERAW(%lu) - OVERFLOW blockcount: %d", (unsigned long)logId, count);
        LogLines({line});
        return FALSE;
    }
    if (count <= 0) return TRUE;
    OpenScope open(*this);
    if (!open) return FALSE;
    RangeLock lock(*this, first, count, RangeLock::kRange);
    if (!lock) return FALSE;
    m_lastStamp = 0;
    if (m_changeStampFlag) {
        m_lastStamp = StoreTickCount();
        Put32(buffer + 8, m_lastStamp);
    }
    // What the range holds now: checked against the check id, and put back if the write fails.
    if (!ReadRange(first, count, m_before, &m_beforeHeld)) {
        ReportFileError();
        return FALSE;
    }
    if (checkId != 0 && !CheckIds(m_before, checkId, logId)) return FALSE;
    if (!m_writeMutex.try_lock_for(std::chrono::milliseconds(2000))) {
        CString line;
        line.Format("SAVERAW(%lu) - LOCK MUTEX FAILED", (unsigned long)logId);
        LogLines({line});
        return FALSE;
    }
    BOOL ok = WriteBlocksLocked(first, count, buffer, checkId ? checkId : logId);
    m_writeMutex.unlock();
    if (!ok) ReportFileError();
    return ok;
}

BOOL CVarBase::RefuseOversized(uint32_t id, int n) {
    CString line;
    line.Format("SAVERAW(%lu) - OVERFLOW blockcount: %d", (unsigned long)id, n);
    LogLines({line});
    return FALSE;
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
        // Grown by half at a time: a file growing by many records is not copied over and over.
        if (end > m_blockIds.capacity()) {
            size_t want = std::max(end, m_blockIds.capacity() + m_blockIds.capacity() / 2);
            m_blockIds.reserve((want + kIndexGrowth - 1) / kIndexGrowth * kIndexGrowth);
            m_blockTypes.reserve(m_blockIds.capacity());
        }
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
        m_highestId = std::max(m_highestId, id);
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

// The index is taken as valid only when no journal entry was replayed while it was built (a
// replay may have moved any record), and it says whether a record moved meanwhile (a record
// missing from it may then have jumped behind the walk).
BOOL CVarBase::BuildIndex() {
    InvalidateIndex();
    OpenScope open(*this);
    if (!open) return FALSE;
    // A read whose lock could not be had ends the build (its reads of the header would fall back
    // to guesses, each after the whole retry limit).
    const uint32_t timeouts = m_locks.Timeouts();
    for (int attempt = 0; attempt < kBuildAttempts; ++attempt) {
        uint32_t replays = m_replays, moves = GetMoveCount();
        if (m_locks.Timeouts() != timeouts || !WalkIndex()) return FALSE;
        MendHeader(m_highestId, IndexSize());
        if (m_replays != replays) continue;
        m_movedWhileBuilt = GetMoveCount() != moves;
        if (m_replays != replays) continue;
        m_indexValid = 1;
        return TRUE;
    }
    return FALSE;
}

BOOL CVarBase::WalkIndex() {
    m_blockIds.clear();
    m_blockTypes.clear();
    m_firstBlock.clear();
    m_freeRuns.Clear();
    m_indexValid = 0;
    m_highestId = 0;
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[size_t(CVarData::kReadAheadBlocks) * kBlock]);
    if (!chunk) return FALSE;
    OpenScope open(*this);
    if (!open) return FALSE;
    const uint32_t timeouts = m_locks.Timeouts();
    uint32_t highestPast = 0;
    int blocks = GetWalkBlockCount(&highestPast);
    if (m_locks.Timeouts() != timeouts) return FALSE;
    // A record that lies past the walk's end may be walked later: its id is never handed out.
    m_highestId = highestPast;
    size_t capacity = (size_t(blocks) + kIndexGrowth - 1) / kIndexGrowth * kIndexGrowth;
    m_blockIds.reserve(capacity);
    m_blockTypes.reserve(capacity);
    m_blockIds.assign(size_t(blocks), 0);
    m_blockTypes.assign(size_t(blocks), 0);
    for (int first = 0; first < blocks; first += CVarData::kReadAheadBlocks) {
        int count = std::min(CVarData::kReadAheadBlocks, blocks - first);
        if (!ReadBlocks(first, count, chunk.get())) return FALSE;
        for (int i = first ? 0 : 1; i < count; ++i) {
            const uint8_t* b = chunk.get() + size_t(i) * kBlock;
            if (b[0] == 0) continue;
            uint32_t id = Get32(b + 4);
            m_blockIds[first + i] = id;
            m_blockTypes[first + i] = b[3];
            m_highestId = std::max(m_highestId, id);
            // Loads start at a record's first block, never in the middle of a torn one.
            if (b[1] == 0) m_firstBlock.emplace(Key(id, b[3]), uint32_t(first + i));
        }
    }
    if (blocks < 1) return FALSE;
    // The free runs, in one walk.
    uint32_t runStart = 0;
    for (int b = 1; b <= blocks; ++b) {
        bool free = b < blocks && m_blockIds[b] == 0;
        if (free && runStart == 0) runStart = uint32_t(b);
        if (!free && runStart != 0) {
            m_freeRuns.SetRange(runStart, uint32_t(b) - runStart, true);
            runStart = 0;
        }
    }
    return TRUE;
}

// A header whose next id does not lie above every id in the file (its write lost in a power cut,
// or a file put together by hand) would hand out an id twice, and one whose block count does not
// cover the records walked past it would lose them behind a later gap (records deleted before
// them): both are raised.
void CVarBase::MendHeader(uint32_t highest, int walked) {
    if (!IsOwnFile()) return;
    uint8_t header[kBlock];
    HeaderScope hold(*this, header);
    if (!hold) return;
    CString lines[2];
    if (highest != 0 && highest <= kLastObjectId && Get32(header + kHeaderNextId) <= highest) {
        lines[0].Format("HEADER - NEXT ID %lu RAISED TO %lu", (unsigned long)Get32(header + kHeaderNextId),
                        (unsigned long)(highest + 1));
        Put32(header + kHeaderNextId, highest + 1);
    }
    const uint32_t counted = Get32(header + kHeaderBlocks);
    if (counted != 0 && counted < uint32_t(walked)) {
        lines[1].Format("HEADER - BLOCK COUNT %lu RAISED TO %lu", (unsigned long)counted,
                        (unsigned long)walked);
        Put32(header + kHeaderBlocks, uint32_t(walked));
    }
    if ((lines[0].IsEmpty() && lines[1].IsEmpty()) || !WriteHeaderBlock(header)) return;
    for (const CString& line : lines)
        if (!line.IsEmpty()) LogLines({line});
}

int CVarBase::FindFreeRun(int n) {
    return FindFreeRunFor(n, 0, 0, 0);
}

// Called with the header held, so no other copy takes free blocks meanwhile (inserts and moves
// need the header; in-place saves and deletes only free blocks). A run that the index takes for
// free but another copy has used since is learnt from the blocks just read, with what lies after
// it (up to kLearnBlocks: a region that other copies filled costs one read, not one a record), and
// the next run is tried; after many such runs the index is built anew once, which makes it exact.
int CVarBase::FindFreeRunFor(int n, int ownFirst, int ownCount, uint32_t ownId) {
    if (!m_indexValid) BuildIndex();
    int answer = GetWalkBlockCount();
    std::vector<uint8_t> run;
    bool rebuilt = false;
    for (int tries = 0; m_indexValid; ++tries) {
        int m = std::min(answer, IndexSize());
        if (m - n <= 1) return answer;
        int64_t s = FindRunOutsideApplied(uint32_t(n), uint32_t(m - n));
        if (s < 0) return answer;
        // The index is a hint: the run must still be free on disk (or hold only the moving record).
        const int count = std::max(n, std::min(kLearnBlocks, m - int(s)));
        run.resize(size_t(count) * kBlock);
        bool read = ReadBlocks(int(s), n, run.data());
        if (read && IsFreeFor(run.data(), int(s), n, ownFirst, ownCount, ownId)) return int(s);
        if (!read || (count > n && !ReadBlocks(int(s), count, run.data()))) {
            InvalidateIndex();
            return answer;
        }
        LearnBlocks(run.data(), int(s), count, ownFirst, ownCount, ownId);
        if (tries + 1 >= kStaleRunTries) {
            if (rebuilt) return answer;
            rebuilt = true, tries = -1;
            BuildIndex();
            answer = GetWalkBlockCount();
        }
    }
    return answer;
}

bool CVarBase::IsFreeFor(const uint8_t* blocks, int first, int n, int ownFirst, int ownCount,
                         uint32_t ownId) {
    for (int i = 0; i < n; ++i) {
        const uint8_t* b = blocks + size_t(i) * kBlock;
        const int block = first + i;
        const bool own = block >= ownFirst && block < ownFirst + ownCount && Get32(b + 4) == ownId;
        if (b[0] != 0 && !own) return false;
    }
    return true;
}

void CVarBase::LearnBlocks(const uint8_t* blocks, int first, int count, int ownFirst, int ownCount,
                           uint32_t ownId) {
    auto own = [&](int i) {
        const int block = first + i;
        return block >= ownFirst && block < ownFirst + ownCount &&
               Get32(blocks + size_t(i) * kBlock + 4) == ownId;
    };
    for (int i = 0; i < count;) {
        const uint8_t* b = blocks + size_t(i) * kBlock;
        if (own(i)) {
            ++i;
        } else if (b[0] == 0) {
            int j = i + 1;
            while (j < count && blocks[size_t(j) * kBlock] == 0 && !own(j)) ++j;
            SetIndexRange(first + i, j - i, 0, 0);
            i = j;
        } else { // the record this block belongs to, as far as it says
            const int block = first + i;
            const int start = std::max(1, block - b[1]);
            const int blocksOf = std::max(1, std::max<int>(b[2], 1) - (start - (block - b[1])));
            SetIndexRange(start, blocksOf, Get32(b + 4), b[3]);
            i = std::max(i + 1, start + blocksOf - first);
        }
    }
}

// Blocks that an applied journal entry names are taken only after a checkpoint, which syncs the
// file: a run outside them is taken first, and the file grows rather than wait for that sync (the
// blocks are free again at the next checkpoint, after at most kKeepApplied entries).
int64_t CVarBase::FindRunOutsideApplied(uint32_t n, uint32_t limit) const {
    for (uint32_t from = 0;;) {
        int64_t s = m_freeRuns.FindFirst(n, limit, from);
        if (s < 0) return -1;
        const uint64_t end = uint64_t(s) + m_freeRuns.RunLength(uint32_t(s));
        uint64_t at = uint64_t(s);
        for (uint32_t past = 0; at + n <= end && m_journal.NamesApplied(uint32_t(at), n, &past);) at = past;
        if (at + n <= end && at + n <= limit) return int64_t(at);
        from = uint32_t(end);
    }
}

int CVarBase::GuessRecordBlocks(int first) const {
    if (!m_indexValid || first <= 0 || first >= IndexSize()) return 1;
    uint32_t id = m_blockIds[first];
    int n = 1;
    while (n < kMaxRecordBlocks && first + n < IndexSize() && m_blockIds[first + n] == id) ++n;
    return n;
}

bool CVarBase::IsWholeRecord(const uint8_t* blocks, int count) {
    const uint8_t* head = blocks;
    if (head[0] == 0 || head[1] != 0 || count < 1 || count != std::max<int>(head[2], 1)) return false;
    for (int i = 1; i < count; ++i) {
        const uint8_t* b = blocks + size_t(i) * kBlock;
        if (b[0] != head[0] || b[1] != i || b[2] != head[2] || b[3] != head[3] ||
            Get32(b + 4) != Get32(head + 4))
            return false;
    }
    return true;
}

// ---- records -------------------------------------------------------------------------------

BOOL CVarBase::TakeObjectId(CVarData& record, uint8_t* header) {
    uint64_t next = std::max<uint32_t>(Get32(header + kHeaderNextId), 1);
    if (m_indexValid) next = std::max<uint64_t>(next, uint64_t(m_highestId) + 1);
    if (next > kLastObjectId) { // the counter would wrap: ids would be handed out twice
        CString line;
        line.Format("INSERT - NO OBJECT ID LEFT (NEXT ID %llu)", (unsigned long long)next);
        LogLines({line});
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        ReportFileError();
        return FALSE;
    }
    record.m_id = uint32_t(next);
    Put32(header + kHeaderNextId, uint32_t(next + 1));
    return TRUE;
}

void CVarBase::RaiseBlockCount(uint8_t* header, int end) {
    if (!IsOwnFile()) return;
    uint32_t counted = Get32(header + kHeaderBlocks);
    if (counted == 0) counted = uint32_t(GetWalkBlockCount()); // an older file: all of it counts
    Put32(header + kHeaderBlocks, std::max(counted, uint32_t(end)));
}

// The file is synced before it grows kGrowthBlocks past its length at this object's last sync of
// it, so that no journal entry names a block farther past the length a power cut may leave
// (storejournal.h, invariant 4). A transaction syncs at its commit, and its entry carries its
// blocks.
BOOL CVarBase::SyncBeforeGrowth(int end) {
    if (!IsOwnFile() || InTransaction() || uint64_t(end) <= m_syncedBlocks + CStoreJournal::kGrowthBlocks)
        return TRUE;
    // The count on disk bounds the walk after a power cut as much as the data the file holds does
    // (invariant 3).
    uint64_t blocks = uint64_t(GetHeldBlockCount(FileLength()));
    const uint32_t counted = DiskBlockCount();
    if (counted != 0 && counted != kDiskBlocksUnknown) blocks = std::min<uint64_t>(blocks, counted);
    if (!GetStoreOs().sync(m_file)) {
        ReportFileError();
        return FALSE;
    }
    m_syncedBlocks = blocks;
    return TRUE;
}

BOOL CVarBase::Insert(CVarData& record, BOOL newId) {
    m_nameCheckDue = true;
    OpenScope open(*this);
    if (!open) return FALSE;
    if (m_readOnly) { // refused before an id is taken: the record stays new
        SetLastError(ERROR_WRITE_PROTECT);
        ReportFileError();
        return FALSE;
    }
    uint8_t header[kBlock], oldHeader[kBlock];
    HeaderScope hold(*this, header);
    if (!hold) return FALSE;
    std::memcpy(oldHeader, header, kBlock);
    if (!m_indexValid) BuildIndex();
    if (newId && !TakeObjectId(record, header)) return FALSE;
    CVarArchive ar(1);
    record.Serialize(ar);
    int n = BlocksFor(ar);
    if (ar.IsOverflowed() || n > kMaxStoredBlocks) return RefuseOversized(record.m_id, n);
    std::vector<uint8_t> blocks(size_t(n) * kBlock);
    ar.SplitIntoBlocks(blocks.data());
    if (ar.BlockCount() == 0) blocks[2] = 1;
    int s = FindFreeRun(n);
    if (s == 0) return FALSE;
    MarkBlocks(blocks.data(), n, record.m_id, record.m_type);
    RaiseBlockCount(header, s + n);
    if (!SyncBeforeGrowth(s + n)) return FALSE;
    // The new next id and block count go to disk before the record (no id twice after a crash).
    if (std::memcmp(header, oldHeader, kBlock) && !WriteHeaderBlock(header)) return FALSE;
    // The target run is locked as well, so that readers never see a half-written record.
    // (In a transaction nothing reaches the file before the commit, which locks what it writes.)
    RangeLock run(*this, s, n, InTransaction() ? RangeLock::kRange : RangeLock::kPlain);
    if (!run || !WriteRaw(s, n, blocks.data(), 0)) {
        // A write the journal will finish keeps its id taken; any other leaves the header as it was.
        if (!m_lastWritePending) WriteHeaderBlock(oldHeader);
        InvalidateIndex();
        return FALSE;
    }
    record.m_blockCount = n;
    record.m_firstBlock = s;
    record.m_used = 1;
    record.m_readWhole = 1;
    record.m_changeStamp = int(m_lastStamp);
    if (m_indexValid) SetIndexRange(s, n, record.m_id, record.m_type);
    return TRUE;
}

BOOL CVarBase::Save(CVarData& record) {
    m_nameCheckDue = true;
    CVarArchive ar(1);
    record.Serialize(ar);
    int n = BlocksFor(ar);
    if (record.m_used && !record.m_readWhole) { // its unread part would be lost
        CString line;
        line.Format("SAVE(%lu) - RECORD NOT READ WHOLE", (unsigned long)record.m_id);
        LogLines({line});
        return FALSE;
    }
    if (record.m_used && (ar.IsOverflowed() || n > kMaxStoredBlocks)) return RefuseOversized(record.m_id, n);
    OpenScope open(*this);
    if (!open) return FALSE;
    int a = record.m_blockCount;
    // A grown record's move reads its old blocks under the header and tests them there.
    if (record.m_used && n > a) return SaveGrown(record, ar, n);
    uint8_t test[kBlock];
    bool read = ReadBlocks(record.m_firstBlock, 1, test);
    if (!read || !PassesTestBlock(record, test)) return FALSE;
    return SaveInPlace(record, ar, n, std::max(a, 1));
}

// The first block still holds the record as it was read (id, block count, type); a record that
// another copy moved or deleted meanwhile is not saved.
BOOL CVarBase::PassesTestBlock(const CVarData& record, const uint8_t* test) {
    int a = record.m_blockCount;
    if (Get32(test + 4) == record.m_id && test[2] == a && test[3] == uint8_t(record.m_type)) return TRUE;
    CString l1, l2, l3, l4;
    l1.Format("SAVE(%lu) - TEST BLOCK FAILED", (unsigned long)record.m_id);
    l2.Format("Block Id: %lu / Test Id: %lu", (unsigned long)record.m_id, (unsigned long)Get32(test + 4));
    l3.Format("Blockcount: %d / Testcount: %d", a, int(test[2]));
    l4.Format("Block Object: %d / Test Object: %d", record.m_type, int(test[3]));
    LogLines({l1, l2, l3, l4});
    InvalidateIndex();
    return FALSE;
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
        if (lock ? !LockWithRetry(offset, length) : !UnlockFile(offset, length)) return FALSE;
    }
    return TRUE;
}

// A grown record moves: its new copy and the release of its old blocks are one journal entry, so
// no moment exists at which the record is gone or present twice.
BOOL CVarBase::SaveGrown(CVarData& record, CVarArchive& ar, int n) {
    int first = record.m_firstBlock, a = std::max(record.m_blockCount, 1);
    uint8_t header[kBlock];
    HeaderScope hold(*this, header, false); // one journal check after both locks
    if (!hold) return FALSE;
    RangeLock old(*this, first, a, RangeLock::kPlain);
    if (!old) return FALSE;
    BOOL fileError = FALSE, ok = CheckJournal();
    if (ok && !ReadRange(first, a, m_before)) ok = FALSE, fileError = TRUE;
    if (ok && !PassesTestBlock(record, m_before.data())) return FALSE;
    ok = ok && CheckIds(m_before, record.m_id, record.m_id);
    int s = -1;
    if (ok) {
        if (m_indexValid) m_freeRuns.SetRange(uint32_t(first), uint32_t(a), true);
        s = FindFreeRunFor(n, first, a, record.m_id);
        ok = s > 0 && LockPiecesOutside(s, n, first, a, true);
    }
    CStoreJournal::Result result = CStoreJournal::kNotWritten;
    if (ok) {
        result = MoveRecord(record, ar, n, s, header);
        LockPiecesOutside(s, n, first, a, false);
    }
    if (result != CStoreJournal::kDone) {
        InvalidateIndex();
        if (s > 0) LogMoveFailure(record, a, result);
        if (fileError || ok) ReportFileError();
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

CStoreJournal::Result CVarBase::MoveRecord(CVarData& record, CVarArchive& ar, int n, int s, uint8_t* header) {
    int first = record.m_firstBlock, a = std::max(record.m_blockCount, 1);
    std::vector<uint8_t> blocks(size_t(n) * kBlock);
    ar.SplitIntoBlocks(blocks.data());
    MarkBlocks(blocks.data(), n, record.m_id, record.m_type);
    m_lastStamp = m_changeStampFlag ? StoreTickCount() : 0;
    if (m_changeStampFlag) Put32(&blocks[8], m_lastStamp);
    // Readers that passed the record's new place rescan when the move count changed.
    if (IsOwnFile()) {
        Put32(header + kHeaderMoves, Get32(header + kHeaderMoves) + 1);
        RaiseBlockCount(header, s + n);
        if (!SyncBeforeGrowth(s + n) || !WriteHeaderBlock(header)) return CStoreJournal::kNotWritten;
    }
    if (!m_writeMutex.try_lock_for(std::chrono::milliseconds(2000))) return CStoreJournal::kNotWritten;
    const uint64_t length = m_heldLength;
    m_heldLength = kUnknownLength;
    CStoreJournal::Result result =
        WriteMove(blocks, first, a, s, n, record.m_id, Get32(header + kHeaderMoves), length);
    m_writeMutex.unlock();
    if (result == CStoreJournal::kPending) InvalidateIndex();
    return result;
}

// The new copy first, then the old blocks that it does not cover: a full disk stops the move
// before the old copy is touched.
CStoreJournal::Result CVarBase::WriteMove(std::vector<uint8_t>& blocks, int first, int a, int s, int n,
                                          uint32_t id, uint32_t moveCount, uint64_t length) {
    StoreJournalOp ops[3] = {{uint32_t(s), uint32_t(n), blocks.data(), id}};
    int count = 1;
    std::pair<int, int> pieces[2] = {{first, std::min(first + a, s)}, {std::max(first, s + n), first + a}};
    // (The old blocks were read under the locks still held: m_before.)
    for (auto [from, to] : pieces)
        if (to > from)
            ops[count++] = {uint32_t(from), uint32_t(to - from), nullptr, id,
                            &m_before[size_t(from - first) * kBlock]};
    bool overlap = s < first + a && first < s + n;
    if (InTransaction()) {
        m_tx.moved = true;
        for (int i = 0; i < count; ++i) PendBlocks(int(ops[i].first), int(ops[i].count), ops[i].data);
        return CStoreJournal::kDone;
    }
    if (m_journal.IsAttached()) {
        CStoreJournal::Options options;
        options.fileId = m_fileId;
        options.durable = true;
        options.undoable = !overlap;
        options.moveCount = IsOwnFile() ? moveCount : 0;
        options.fileLength = length;
        return m_journal.Write(m_file, ops, count, options);
    }
    // Without a journal (another program's file): the same order, straight to the file.
    const StoreOs& os = GetStoreOs();
    static const uint8_t zeros[kMaxRecordBlocks * kBlock] = {};
    for (int i = 0; i < count; ++i)
        if (!os.write(m_file, uint64_t(ops[i].first) * kBlock, ops[i].data ? ops[i].data : zeros,
                      ops[i].count * kBlock))
            return i == 0 ? CStoreJournal::kNotWritten : CStoreJournal::kPending;
    return CStoreJournal::kDone;
}

void CVarBase::LogMoveFailure(const CVarData& record, int a, CStoreJournal::Result result) {
    CString l1, l2, l3, l4, r;
    l1.Format("SAVE(%lu) - INSERT NEW DATA FAILED", (unsigned long)record.m_id);
    l2.Format("Block Id: %lu", (unsigned long)record.m_id);
    l3.Format("Blockcount: %d", a);
    l4.Format("Block Object: %d", record.m_type);
    LogLines({l1, l2, l3, l4});
    // Nothing was applied unless the journal holds the move: then the next check finishes it
    // and the record ends up moved.
    r.Format("RESTORE(%lu) - %s", (unsigned long)record.m_id,
             result == CStoreJournal::kNotWritten ? "DATA SUCCESSFULLY RESTORED" : "RESTORE DATA FAILED");
    LogLines({r});
}

// A record that is in the file is found: a stale index is rebuilt, and a fresh one that misses
// the record is trusted only when no record moved while it was built. When other copies keep
// moving it past every pass, the load fails with an error instead of calling it missing.
BOOL CVarBase::LoadById(CVarData& record, uint32_t id) {
    return FindById(record, id) == Found::kLoaded;
}

CVarBase::Found CVarBase::FindById(CVarData& record, uint32_t id) {
    OpenScope open(*this);
    if (!open) return Found::kFailed;
    for (int pass = 0; pass < kLoadPasses; ++pass) {
        bool fresh = !m_indexValid;
        if (fresh && !BuildIndex()) return Found::kFailed;
        auto it = m_firstBlock.find(Key(id, record.m_type));
        if (it != m_firstBlock.end()) {
            const Found at = LoadAtIfId(record, int(it->second), id);
            if (at != Found::kMissing) return at;
        } else if (fresh && !m_movedWhileBuilt) {
            return Found::kMissing;
        }
        InvalidateIndex();
    }
    CString line;
    line.Format("LOADBYID(%lu) - RECORD MOVED DURING EVERY PASS", (unsigned long)id);
    LogLines({line});
    SetLastError(ERROR_LOCK_VIOLATION);
    ReportFileError();
    return Found::kFailed;
}

BOOL CVarBase::LoadAt(CVarData& record, int block) {
    OpenScope open(*this);
    if (!open) return FALSE;
    // One read usually covers the whole record: the index says how far its blocks run.
    int guess = GuessRecordBlocks(block);
    m_scratch.resize(size_t(kMaxRecordBlocks) * kBlock);
    if (!ReadBlocks(block, guess, m_scratch.data())) return FALSE;
    const uint8_t* b = m_scratch.data();
    if (b[3] != uint8_t(record.m_type)) {
        m_typeMismatch = 1;
        return FALSE;
    }
    int count = std::max<int>(b[2], 1);
    if (count > guess && !ReadBlocks(block, count, m_scratch.data())) return FALSE;
    // A block in the middle of a record, or a record torn or moved meanwhile, is not this record.
    if (!IsWholeRecord(b, count)) {
        m_typeMismatch = 1;
        return FALSE;
    }
    CVarArchive ar(0);
    ar.JoinBlocks(b, count);
    record.ClearPayload();
    record.m_blockCount = b[2];
    record.m_id = Get32(b + 4);
    record.m_used = b[0];
    record.m_firstBlock = block;
    record.m_readWhole = count <= kMaxStoredBlocks;
    record.Serialize(ar);
    return TRUE;
}

uint32_t CVarBase::GetNextId() {
    OpenScope open(*this);
    uint8_t header[kBlock];
    if (!open) return 0;
    HeaderScope hold(*this, header);
    return hold ? Get32(header + kHeaderNextId) : 0;
}

BOOL CVarBase::RebuildNextId() {
    m_nameCheckDue = true;
    OpenScope open(*this);
    if (!open) return FALSE;
    uint8_t header[kBlock];
    if (!AcquireHeader(header)) return FALSE;
    BuildIndex();
    // Block 0 counts with its stored next id.
    uint32_t top = std::max(Get32(header + kHeaderNextId), m_highestId);
    if (m_indexValid) std::memcpy(header, m_header, kBlock); // the index build may have mended it
    Put32(header + kHeaderNextId, std::max<uint32_t>(top + 1, 1));
    return ReleaseHeader(header, TRUE);
}

// ---- iteration -----------------------------------------------------------------------------

BOOL CVarBase::LoadWindow(CVarData& record, int first) {
    int count = std::min(CVarData::kReadAheadBlocks, record.m_iterBlockCount - first);
    m_windowRead = m_stillPasses > 0 && m_headerHold > 0;
    const BOOL read = count > 0 && ReadBlocks(first, count, record.m_readAhead.get());
    m_windowRead = false;
    if (!read) return FALSE;
    record.m_windowStart = first;
    record.m_windowCount = count;
    return TRUE;
}

BOOL CVarBase::HoldRecordsStill() {
    uint8_t header[kBlock];
    if (!AcquireHeader(header)) return FALSE;
    ++m_stillPasses;
    return TRUE;
}

void CVarBase::LetRecordsMove() {
    if (m_stillPasses <= 0) return;
    --m_stillPasses;
    uint8_t header[kBlock];
    ReleaseHeader(header, FALSE);
}

// A block may hold another record of the same type now (a stale index, a record moved since):
// that is a mismatch too, never a successful load of the wrong record.
CVarBase::Found CVarBase::LoadAtIfId(CVarData& record, int block, uint32_t id) {
    m_typeMismatch = 0;
    if (LoadAt(record, block)) {
        if (record.m_id == id) return Found::kLoaded;
        m_typeMismatch = 1;
    }
    return m_typeMismatch ? Found::kMissing : Found::kFailed; // (a failed read was reported)
}

CVarBase::Found CVarBase::LoadLeftRecord(CVarData& record, int block, uint32_t id) {
    const Found at = LoadAtIfId(record, block, id);
    return at == Found::kMissing ? FindById(record, id) : at;
}

const uint8_t* CVarBase::GetCachedBlocks(CVarData& record, int first, int count) {
    if (first + count > record.m_iterBlockCount) return nullptr;
    if (first < record.m_windowStart || first + count > record.m_windowStart + record.m_windowCount)
        if (!LoadWindow(record, first)) return nullptr;
    return record.m_readAhead.get() + size_t(first - record.m_windowStart) * kBlock;
}

void CVarBase::RepairDamagedBlock(int block, const uint8_t* seen) {
    m_nameCheckDue = true;
    if (!AllowsRepairWrites() || InTransaction()) return;
    OpenScope open(*this);
    if (!open) return;
    RangeLock lock(*this, block, 1, RangeLock::kRange);
    if (!lock) return;
    uint64_t offset = uint64_t(block) * kBlock;
    uint8_t now[kBlock] = {};
    uint32_t got = 0;
    // Only the same damaged bytes are zeroed: another copy may have rewritten the block.
    if (GetStoreOs().read(m_file, offset, now, kBlock, &got) && got == kBlock &&
        !std::memcmp(now, seen, kBlock) &&
        (!m_journal.IsAttached() || m_journal.Settle(m_file, uint32_t(block), 1))) {
        static const uint8_t zeros[kBlock] = {};
        if (GetStoreOs().write(m_file, offset, zeros, kBlock) && m_indexValid) SetIndexRange(block, 1, 0, 0);
    }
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
    const CString path = GetLogPath();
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
