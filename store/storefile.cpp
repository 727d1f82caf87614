#include "store/storefile.h"

#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"
#include "store/storeos.h"
#include "store/varbase.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kBlock = CVarBase::kBlock;
// How far a header's block count may lie past what its ids and moves vouch for (invariant 2): one
// transaction's blocks, and the growth between two syncs with a record. (Records past the count
// lie within kLostInsertBlocks of it: invariant 6.)
constexpr uint64_t kPastCountBlocks =
    CStoreJournal::kGrowthBlocks + CVarBase::kMaxRecordBlocks + CStoreJournal::kMaxTransactionBytes / kBlock;
static_assert(CStoreFile::kLostInsertBlocks == CStoreJournal::kGrowthBlocks + CVarBase::kMaxRecordBlocks);

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// The holes a store's file may have below the end of its data (invariant 2): as much as a count
// may lie past what its header vouches for, so that holes cost a walk no more than a count does.
constexpr uint64_t kHoleBytes = kPastCountBlocks * kBlock;

// What an open file of `length` bytes holds (invariant 2): the end of its data, no further than
// where its holes below that end come to more than kHoleBytes, and whether they do. One question
// to the system for a file without holes, two for each run of data after the first hole.
struct HeldData {
    uint64_t end;
    bool foreignHoles;
};

HeldData ScanHeldData(void* file, uint64_t length) {
    const StoreOs& os = GetStoreOs();
    if (!os.seekData || !os.seekHole) return {length, false};
    uint64_t end = std::min(os.seekHole(file, 0), length);
    for (uint64_t holes = 0; end < length;) {
        uint64_t data = 0; // at or after end (storeos.h)
        if (!os.seekData(file, end, &data) || data >= length) return {end, false};
        holes += data - end;
        if (holes > kHoleBytes) return {end, true};
        const uint64_t hole = os.seekHole(file, data);
        end = hole > data ? std::min(hole, length) : length;
    }
    return {length, false};
}

// Whether the first block of a file (got bytes of it read from its start, the file `length`
// bytes long) is that of a new store whose header write was lost: not empty, no longer than a
// header's block, and zeros alone (invariant 1). Callers that read the block already ask this
// without reading it again.
bool IsNewStoreHead(const uint8_t* head, uint32_t got, uint64_t length) {
    return length > 0 && length <= uint64_t(kBlock) && got == length && AllZero(head, got);
}

// Whether a file whose first block was read (got bytes of it) begins with a store's header and
// has no more holes than a store's file may have (invariants 1 and 2).
bool HoldsStoreHead(void* file, const uint8_t* head, uint32_t got) {
    return got == uint32_t(kBlock) && CVarBase::IsStoreHeader(head) && !CStoreFile::HasForeignHoles(file);
}

// The bytes of an open file of `length` bytes that a store reads.
uint64_t ReadBytes(void* file, const uint8_t* header, uint64_t length) {
    auto read = [file](uint64_t first, uint32_t count, uint8_t* into) {
        uint32_t got = 0;
        std::memset(into, 0, size_t(count) * kBlock);
        return GetStoreOs().read(file, first * kBlock, into, count * kBlock, &got);
    };
    const uint64_t blocks = CStoreFile::WalkedBlocks(header, CStoreFile::HeldBlocks(file, length), read);
    return std::min(length, blocks * kBlock);
}

// Whether a block past the count is one a store wrote there (invariant 5): a record's block, its
// first or any other (a power cut may have kept some pages of a record and lost others), with its
// used flag, an index within its count, a type (0 is none) and an id that the header's next id
// allows. The ids taken since the header's last write that reached the disk are far fewer than the
// blocks that may lie past its count; a higher id is no crash's, and would use up the ids.
bool IsRecordBlock(const uint8_t* block, const uint8_t* header) {
    const uint64_t bound =
        std::min<uint64_t>(uint64_t(Get32(header + CVarBase::kHeaderNextId)) + kPastCountBlocks,
                           uint64_t(CVarBase::kLastObjectId) + 1);
    const uint32_t id = Get32(block + 4);
    return block[0] == 1 && block[1] < std::max<uint8_t>(block[2], 1) && block[3] != 0 && id != 0 &&
           id < bound;
}

} // namespace

// Past the count lie only records of plain inserts whose header write a power cut lost, within
// kLostInsertBlocks of it, with gaps of any length between them (pages the cut lost): the walk
// takes every block of a record up to there and ends at the first block that is neither a
// record's nor free (bytes that are no record's). The ids of records beyond such a block, up to
// the same bound, are counted all the same (invariant 6).
CStoreFile::Walk CStoreFile::WalkPastCount(
    const uint8_t* header, uint64_t blocks,
    const std::function<bool(uint64_t, uint32_t, uint8_t*)>& read) {
    const uint64_t counted = Get32(header + CVarBase::kHeaderBlocks);
    const uint64_t trusted = std::min(blocks, CountLimit(header));
    if (counted == 0) return {std::min(blocks, VouchedBlocks(header)), 0};
    if (counted >= blocks) return {trusted, 0};
    const uint64_t limit = std::min(trusted, counted + kLostInsertBlocks);
    std::vector<uint8_t> chunk(size_t(CVarData::kReadAheadBlocks) * kBlock);
    Walk walk{counted, 0};
    bool stopped = false;
    for (uint64_t at = counted; at < limit;) {
        const uint32_t count = uint32_t(std::min<uint64_t>(CVarData::kReadAheadBlocks, limit - at));
        if (!read(at, count, chunk.data())) return {limit, walk.highestId};
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* block = &chunk[size_t(i) * kBlock];
            if (AllZero(block, kBlock)) continue;
            const bool record = IsRecordBlock(block, header);
            if (record) walk.highestId = std::max(walk.highestId, Get32(block + 4));
            stopped = stopped || !record;
            if (!stopped) walk.end = at + i + 1;
        }
        at += count;
    }
    return walk;
}

uint64_t CStoreFile::WalkedBlocks(const uint8_t* header, uint64_t blocks,
                                  const std::function<bool(uint64_t, uint32_t, uint8_t*)>& read) {
    return WalkPastCount(header, blocks, read).end;
}

uint64_t CStoreFile::WalkedBytes(void* file, const uint8_t* header, uint64_t length) {
    return ReadBytes(file, header, length);
}

uint64_t CStoreFile::HeldBlocks(void* file, uint64_t length) {
    // The usual file ends in data: one question about its last byte, however many runs of data the
    // system keeps it in (the holes among them are counted where a file is taken for a store).
    const StoreOs& os = GetStoreOs();
    uint64_t last = 0;
    if (length == 0 || (os.seekData && os.seekData(file, length - 1, &last) && last == length - 1))
        return (length + kBlock - 1) / kBlock;
    return (ScanHeldData(file, length).end + kBlock - 1) / kBlock;
}

bool CStoreFile::HasForeignHoles(void* file) {
    uint64_t length = 0;
    return GetStoreOs().size(file, &length) && ScanHeldData(file, length).foreignHoles;
}

uint64_t CStoreFile::VouchedBlocks(const uint8_t* header) {
    constexpr uint64_t kLaggingIds = 1024;
    const uint64_t records = uint64_t(Get32(header + CVarBase::kHeaderNextId)) +
                             Get32(header + CVarBase::kHeaderMoves) + kLaggingIds;
    return 1 + records * CVarBase::kMaxStoredBlocks;
}

uint64_t CStoreFile::CountLimit(const uint8_t* header) {
    return VouchedBlocks(header) + kPastCountBlocks;
}

bool CStoreFile::IsCountVouched(const uint8_t* header) {
    return Get32(header + CVarBase::kHeaderBlocks) <= CountLimit(header);
}

// (Asked only of a store's header, whose count lies within CountLimit.)
uint64_t CStoreFile::ReplayBlockLimit(const uint8_t* header, uint64_t heldBlocks) {
    const uint64_t vouched = std::max<uint64_t>(VouchedBlocks(header), Get32(header + CVarBase::kHeaderBlocks));
    return std::min(heldBlocks, vouched) + kLostInsertBlocks;
}

// Every block a walk may take (invariant 2): a count's walk ends at CountLimit, an older file's
// (count 0) at VouchedBlocks.
uint64_t CStoreFile::PlausibleFileBytes(const uint8_t* header) {
    const uint64_t counted = Get32(header + CVarBase::kHeaderBlocks);
    return counted == 0 ? VouchedBlocks(header) * kBlock
                        : std::min(CountLimit(header), counted + kPastCountBlocks) * kBlock;
}

namespace {

// The walk of CheckFile and ZeroDamagedBlocks over an open file of length bytes behind its header
// (a last part block reads as if filled up with zeros, as the store reads it): onDamaged gets each
// damaged block (its number and its bytes, which it may change) and ends the walk by returning
// false; highest gets the highest id of a whole record. False when a read failed.
template <typename OnDamaged>
bool WalkFileBlocks(void* file, uint64_t length, OnDamaged onDamaged, uint32_t& highest) {
    // Chunks overlap by a record's most blocks, so that a record that starts in one is read whole.
    constexpr uint64_t kChunk = 4096;
    const StoreOs& os = GetStoreOs();
    // The holes at the end read as zeros: free blocks, neither damaged nor a record's.
    length = std::min(length, CStoreFile::HeldBlocks(file, length) * kBlock);
    const uint64_t blocks = (length + kBlock - 1) / kBlock;
    std::vector<uint8_t> chunk(size_t(kChunk + CVarBase::kMaxRecordBlocks) * kBlock);
    uint64_t next = 1;
    highest = 0;
    for (uint64_t first = 1; first < blocks; first += kChunk) {
        const uint64_t count = std::min<uint64_t>(kChunk + CVarBase::kMaxRecordBlocks, blocks - first);
        const uint64_t bytes = std::min<uint64_t>(count * kBlock, length - first * kBlock);
        uint32_t got = 0;
        if (!os.read(file, first * kBlock, chunk.data(), uint32_t(bytes), &got) || got != bytes) return false;
        std::memset(chunk.data() + bytes, 0, size_t(count * kBlock - bytes));
        for (uint64_t b = std::max(first, next); b < std::min(first + kChunk, blocks); b = next) {
            uint8_t* at = chunk.data() + (b - first) * kBlock;
            const int n = std::max<int>(at[2], 1);
            const uint32_t id = Get32(at + 4);
            next = b + 1;
            if (AllZero(at, kBlock)) continue;
            if (at[0] == 1 && b + n <= first + count && id != 0 && id <= CVarBase::kLastObjectId &&
                CVarBase::IsWholeRecord(at, n)) {
                highest = std::max(highest, id);
                next = b + uint64_t(n);
            } else if (!onDamaged(b, at)) {
                return true;
            }
        }
    }
    return true;
}

// The file of a check, closed when the check ends.
struct CheckedFile {
    void* file;
    ~CheckedFile() {
        if (file) GetStoreOs().close(file);
    }
};

// Whether the journal beside a store's file is in the way (invariant 4), with its error as the
// last error; a missing journal is made by the store that opens the file.
bool JournalInTheWay(const CString& path) {
    const StoreOs& os = GetStoreOs();
    CheckedFile journal{os.openReadOnly ? os.openReadOnly(CStoreJournal::PathFor(path)) : nullptr};
    return !journal.file && platform::IsRefusedEntryError(GetLastError());
}

} // namespace

CStoreFile::FileVerdict CStoreFile::CheckFile(const CString& path) {
    const StoreOs& os = GetStoreOs();
    CheckedFile checked{os.openReadOnly ? os.openReadOnly(path) : nullptr};
    if (!checked.file) return FileVerdict::NotAStore;
    uint64_t length = 0;
    uint8_t header[kBlock] = {};
    uint32_t got = 0;
    if (!os.size(checked.file, &length) || !os.read(checked.file, 0, header, kBlock, &got))
        return FileVerdict::NotAStore;
    if (length == 0) return FileVerdict::Sound;
    if (got < uint32_t(kBlock) || !CVarBase::IsStoreHeader(header)) return FileVerdict::NotAStore;
    if (length > PlausibleFileBytes(header) || HasForeignHoles(checked.file)) return FileVerdict::TooLong;
    bool damaged = false;
    uint32_t highest = 0;
    auto stop = [&damaged](uint64_t, uint8_t*) { return !(damaged = true); };
    if (!WalkFileBlocks(checked.file, length, stop, highest) || damaged) return FileVerdict::Damaged;
    const uint64_t nextId =
        std::max<uint64_t>(Get32(header + CVarBase::kHeaderNextId), uint64_t(highest) + 1);
    return nextId > uint64_t(CVarBase::kLastObjectId) + 1 - kMinIdsLeft ? FileVerdict::NoIdsLeft
                                                                        : FileVerdict::Sound;
}

int64_t CStoreFile::ZeroDamagedBlocks(const CString& path) {
    const StoreOs& os = GetStoreOs();
    CheckedFile checked{os.open(path, false)};
    uint64_t length = 0;
    uint8_t header[kBlock] = {};
    uint32_t got = 0;
    if (!checked.file || !os.size(checked.file, &length) || !os.read(checked.file, 0, header, kBlock, &got) ||
        got < uint32_t(kBlock) || !CVarBase::IsStoreHeader(header))
        return -1;
    int64_t zeroed = 0;
    bool written = true;
    auto zero = [&](uint64_t block, uint8_t* bytes) {
        std::memset(bytes, 0, kBlock);
        const uint64_t at = block * kBlock;
        written = os.write(checked.file, at, bytes, uint32_t(std::min<uint64_t>(kBlock, length - at)));
        ++zeroed;
        return written;
    };
    uint32_t highest = 0;
    if (!WalkFileBlocks(checked.file, length, zero, highest) || !written) return -1;
    return zeroed;
}

BOOL CStoreFile::CopySettled(CVarBase& store, const CString& copy, bool* journalRefused) {
    if (journalRefused) *journalRefused = false;
    const StoreOs& os = GetStoreOs();
    uint64_t length = 0;
    { // a file that is no store is left as it is (opened as one, it would be reported)
        CheckedFile checked{os.openReadOnly ? os.openReadOnly(store.GetPath()) : nullptr};
        uint8_t header[kBlock] = {};
        uint32_t got = 0;
        if (!checked.file || !os.size(checked.file, &length) ||
            !os.read(checked.file, 0, header, kBlock, &got))
            return FALSE;
        if (length > 0 && !HoldsStoreHead(checked.file, header, got)) {
            if (!IsNewStoreHead(header, got, length)) {
                SetLastError(ERROR_FILE_CORRUPT);
                return FALSE;
            }
            length = 0; // an empty store, as a store opens it (invariant 1)
        }
    }
    // A journal in the way is told by the copy's caller, not by the store's box (invariant 4).
    if (length > 0 && JournalInTheWay(store.GetPath())) {
        if (journalRefused) *journalRefused = true;
        return FALSE;
    }
    platform::WholeFileWrite out;
    if (!out.Begin(platform::ToFsPath(copy.GetString()))) return FALSE;
    if (length == 0) return out.Commit();
    {
        CVarBase::OpenScope open(store);
        if (!open) { // a journal put in the way since is refused by the store's open, with its box
            const DWORD code = GetLastError();
            const bool journal = platform::IsRefusedEntryError(code) && JournalInTheWay(store.GetPath());
            if (journalRefused) *journalRefused = journal;
            if (!journal) SetLastError(code);
            return FALSE;
        }
        // The backup's mark (varbase.h, invariant 12; no turn: the operations other copies begin
        // meanwhile wait behind it, at most 20 s), then every block an index can name, with the
        // journal's check; the blocks are let go of before the mark.
        if (!store.m_locks.TakeMark()) return FALSE;
        struct Mark {
            CVarBase& store;
            ~Mark() { store.UnlockFile(CStoreLocks::kMarkAt, 1); }
        } mark{store};
        CVarBase::RangeLock whole(store, 0, INT32_MAX, CVarBase::RangeLock::kForced);
        if (!whole) return FALSE;
        // Copied under a shared lock: others may read, none write. A lock that stays exclusive
        // (the system refused the change) keeps the copy as sound.
        if (os.share) os.share(store.m_file, 0, uint64_t(INT32_MAX) * kBlock);
        length = store.FileLength(); // as the check left it
        uint8_t header[kBlock] = {};
        uint32_t got = 0;
        if (!os.read(store.m_file, 0, header, kBlock, &got)) return FALSE;
        const uint64_t read =
            std::min({length, ReadBytes(store.m_file, header, length), PlausibleFileBytes(header)});
        if (read < length) {
            CString line;
            line.Format("BACKUP - %llu BYTES PAST THE %llu THAT THE STORE READS LEFT OUT OF THE COPY",
                        (unsigned long long)(length - read), (unsigned long long)read);
            store.LogLines({line});
            length = read;
        }
        std::vector<uint8_t> chunk(size_t(1) << 20);
        for (uint64_t at = 0; at < length;) {
            uint32_t got = 0;
            const uint32_t want = uint32_t(std::min<uint64_t>(chunk.size(), length - at));
            if (!os.read(store.m_file, at, chunk.data(), want, &got) || got == 0 ||
                !out.Write(chunk.data(), got))
                return FALSE;
            at += got;
        }
    }
    return out.Commit(); // after the lock: the copy is whole in the system's memory
}

bool CStoreFile::IsNewStoreOfZeros(void* file) {
    const StoreOs& os = GetStoreOs();
    uint64_t size = 0;
    uint8_t bytes[kBlock];
    uint32_t got = 0;
    return os.size(file, &size) && size <= uint64_t(kBlock) && os.read(file, 0, bytes, kBlock, &got) &&
           IsNewStoreHead(bytes, got, size);
}

bool CStoreFile::IsRefused(const CString& path) {
    const StoreOs& os = GetStoreOs();
    CheckedFile checked{os.openReadOnly ? os.openReadOnly(path) : nullptr};
    uint64_t length = 0;
    uint8_t header[kBlock] = {};
    uint32_t got = 0;
    return checked.file && os.size(checked.file, &length) && length > 0 &&
           os.read(checked.file, 0, header, kBlock, &got) && !HoldsStoreHead(checked.file, header, got) &&
           !IsNewStoreHead(header, got, length);
}
