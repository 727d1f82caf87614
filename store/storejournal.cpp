#include "store/storejournal.h"

#include "store/storeos.h"

#include <algorithm>
#include <cstring>

namespace {

// Entry header: magic, op count, data length, flags, checksum, file id, then (since "ZJN3") the
// move count, the ops, and a 64-bit sum of every page piece of the ops as the file held it.
constexpr uint32_t kMagic = 0x334E4A5A;            // "ZJN3"
constexpr uint32_t kMagicFirst = 0x324E4A5A;       // "ZJN2": the first layout, without move count and sums
constexpr uint32_t kMagicTransaction = 0x31544A5A; // "ZJT1": a transaction's head (invariant 8)
constexpr uint64_t kMaxTransactionBytes = CStoreJournal::kMaxTransactionBytes;
constexpr uint32_t kPage = 4096;
constexpr uint32_t kBlock = 256;
constexpr uint32_t kBlocksPerPage = kPage / kBlock;
constexpr uint32_t kMaxOpBlocks = 255; // a record's count byte
constexpr uint32_t kOpBytes = 16;
constexpr uint32_t kChecksumAt = 16;
constexpr uint32_t kFileIdAt = 24;
constexpr uint32_t kMoveCountAt = 32;
constexpr uint32_t kOpsOffsetFirst = 32;
constexpr uint32_t kOpsOffset = 40;
constexpr uint32_t kSumBytes = 8;
constexpr uint32_t kDurableFlag = 1;
constexpr uint32_t kZeroOpFlag = 1;
constexpr uint32_t kWaitLimitMs = 5000;

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
void Put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint64_t Get64(const uint8_t* p) {
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}

uint64_t Checksum(const uint8_t* header, uint32_t headerBytes, const uint8_t* data, uint32_t dataBytes) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const uint8_t* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(header, kChecksumAt); // magic, op count, data length, flags
    mix(header + kFileIdAt, headerBytes - kFileIdAt);
    mix(data, dataBytes);
    return h;
}

const uint8_t* Zeros() {
    static const uint8_t zeros[256 * kBlock] = {};
    return zeros;
}

uint64_t SlotOffset(int slot) {
    return kPage + uint64_t(slot) * CStoreJournal::kSlotSize;
}

// The ops of a table of count ops, pointing into data (dataBytes long).
bool ParseOpTable(const uint8_t* table, uint32_t count, const uint8_t* data, uint64_t dataBytes,
                  StoreJournalOp* list) {
    uint64_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* op = table + size_t(i) * kOpBytes;
        list[i].first = Get32(op);
        list[i].count = Get32(op + 4);
        list[i].owner = Get32(op + 12);
        list[i].data = nullptr;
        if (list[i].count > kMaxOpBlocks) return false;
        if (!(Get32(op + 8) & kZeroOpFlag)) {
            if (offset + list[i].count * kBlock > dataBytes) return false;
            list[i].data = data + offset;
            offset += list[i].count * kBlock;
        }
    }
    return true;
}

// The ops of a checked slot entry, pointing into its data.
bool ParseOps(const std::vector<uint8_t>& entry, uint32_t opsOffset, StoreJournalOp* list, uint32_t& count) {
    count = Get32(&entry[4]);
    if (count > uint32_t(CStoreJournal::kMaxOps)) return false;
    return ParseOpTable(&entry[opsOffset], count, &entry[CStoreJournal::kHeaderSize], Get32(&entry[8]), list);
}

// Writes the table of ops (and puts their data one after the other at data).
void PutOpTable(uint8_t* table, const StoreJournalOp* ops, int count, uint8_t* data) {
    // (data: where the ops' data go one after the other; nullptr: they are written apart)
    uint64_t offset = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t* op = table + size_t(i) * kOpBytes;
        Put32(op, ops[i].first);
        Put32(op + 4, ops[i].count);
        Put32(op + 8, ops[i].data ? 0 : kZeroOpFlag);
        Put32(op + 12, ops[i].owner);
        if (ops[i].data && data) {
            std::memcpy(data + offset, ops[i].data, size_t(ops[i].count) * kBlock);
            offset += size_t(ops[i].count) * kBlock;
        }
    }
}

// An op's blocks cut at page boundaries: a kill or a power cut leaves each piece whole, as it was
// before or as the op wrote it. f(first block within the op, blocks).
// (Counted in 64 bits: a crafted op at the last blocks a block number can name must end too.)
template <class F> void ForEachPiece(const StoreJournalOp& op, F f) {
    for (uint64_t b = op.first, end = uint64_t(op.first) + op.count; b < end;) {
        const uint64_t next = std::min<uint64_t>(end, (b / kBlocksPerPage + 1) * kBlocksPerPage);
        f(uint32_t(b - op.first), uint32_t(next - b));
        b = next;
    }
}

uint32_t PieceCount(const StoreJournalOp* ops, int count) {
    uint32_t pieces = 0;
    for (int i = 0; i < count; ++i) ForEachPiece(ops[i], [&](uint32_t, uint32_t) { ++pieces; });
    return pieces;
}

// What the record file holds where an op writes (zeros past its end, not read when the caller
// knows the file's length); got: the bytes read.
bool ReadOpBlocks(void* recordFile, const StoreJournalOp& op, std::vector<uint8_t>& into,
                  uint32_t* got = nullptr, uint64_t knownLength = CStoreJournal::kUnknownLength) {
    into.resize(size_t(op.count) * kBlock);
    uint32_t read = 0;
    if (uint64_t(op.first) * kBlock < knownLength &&
        !GetStoreOs().read(recordFile, uint64_t(op.first) * kBlock, into.data(), uint32_t(into.size()),
                           &read))
        return false;
    std::memset(into.data() + read, 0, into.size() - read);
    if (got) *got = read;
    return true;
}

// The same for an op of an entry being checked: block 0 is the file's header, never a record's,
// and nothing lies farther past the end than the growth between two syncs (invariant 4).
bool ReadTarget(void* recordFile, const StoreJournalOp& op, const StoreJournalTarget& target,
                std::vector<uint8_t>& into) {
    if (op.first == 0 || uint64_t(op.first) + op.count > target.blockLimit) return false;
    return ReadOpBlocks(recordFile, op, into);
}

// A 64-bit sum of bytes, eight at a time, over one buffer or several in a row (of whole words):
// the same either way.
class WordSum {
public:
    explicit WordSum(uint64_t totalBytes) : m_h(1469598103934665603ull ^ totalBytes) {}
    void Add(const uint8_t* p, size_t n) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            m_h = (m_h ^ word) * 1099511628211ull;
            m_h ^= m_h >> 29;
        }
    }
    uint64_t Value() const { return m_h; }

private:
    uint64_t m_h;
};

uint64_t PieceSum(const uint8_t* p, size_t n) {
    WordSum sum(n);
    sum.Add(p, n);
    return sum.Value();
}

// The sum of a piece of zeros, by its blocks (1 to a page).
uint64_t ZeroPieceSum(uint32_t blocks) {
    static const auto sums = [] {
        std::vector<uint64_t> v(kBlocksPerPage + 1);
        for (uint32_t b = 1; b <= kBlocksPerPage; ++b) v[b] = PieceSum(Zeros(), size_t(b) * kBlock);
        return v;
    }();
    return sums[blocks];
}

// The checksum of a transaction: its head's fields, then its ops, sums and data eight bytes at a
// time.
uint64_t TransactionChecksum(const uint8_t* head, uint64_t restSum) {
    return (Checksum(head, kOpsOffset, nullptr, 0) ^ restSum) * 1099511628211ull;
}

// Writes ops' data one after the other from position on (ops whose data lie one after the other
// in memory in one call); f(op, data, bytes, first block) does the write.
template <class F> bool ForEachRun(const StoreJournalOp* ops, int count, F f) {
    for (int i = 0; i < count;) {
        if (!ops[i].data) {
            if (!f(i, Zeros(), size_t(ops[i].count) * kBlock, ops[i].first)) return false;
            ++i;
            continue;
        }
        int j = i + 1;
        size_t bytes = size_t(ops[i].count) * kBlock;
        while (j < count && ops[j].data && ops[j].first == ops[j - 1].first + ops[j - 1].count &&
               ops[j].data == ops[i].data + bytes && bytes < (size_t(1) << 24))
            bytes += size_t(ops[j++].count) * kBlock;
        if (!f(i, ops[i].data, bytes, ops[i].first)) return false;
        i = j;
    }
    return true;
}

} // namespace

CStoreJournal::~CStoreJournal() {
    Detach();
}

bool CStoreJournal::Attach(const CString& recordPath) {
    if (m_file) return true;
    m_recordPath = recordPath;
    m_file = GetStoreOs().open(PathFor(recordPath), true);
    if (m_file) JoinSession();
    return m_file != nullptr;
}

void CStoreJournal::Detach() {
    if (m_file) GetStoreOs().close(m_file); // gives back the presence byte
    m_file = nullptr;
    m_tag = 0;
    m_applied.clear();
}

bool CStoreJournal::NamesApplied(uint32_t first, uint32_t count, uint32_t* end) const {
    for (const auto& [from, blocks] : m_applied)
        if (first < uint64_t(from) + blocks && from < uint64_t(first) + count) {
            if (end) *end = from + blocks;
            return true;
        }
    return false;
}

// Takes a presence byte under the session lock; a copy that finds no other copy present starts a
// new session, with a tag that no entry has (invariant 9).
bool CStoreJournal::JoinSession() {
    const StoreOs& os = GetStoreOs();
    m_tag = 0;
    for (uint32_t start = StoreTickCount(); !os.lock(m_file, kSessionLockAt, 1);) {
        if (StoreTickCount() - start >= kWaitLimitMs) return false;
        StoreSleep(1);
    }
    int presence = -1;
    for (int p = 0; p < kPresenceBytes && presence < 0; ++p)
        if (os.lock(m_file, kPresenceAt + uint64_t(p), 1)) presence = p;
    bool alone = presence >= 0;
    for (int p = 0; alone && p < kPresenceBytes; ++p) {
        if (p == presence) continue;
        if (!os.lock(m_file, kPresenceAt + uint64_t(p), 1))
            alone = false;
        else
            os.unlock(m_file, kPresenceAt + uint64_t(p), 1);
    }
    uint8_t dir[kSessionAt + 1] = {};
    uint32_t got = 0;
    bool ok = os.read(m_file, 0, dir, uint32_t(sizeof dir), &got);
    uint8_t tag = got > kSessionAt ? dir[kSessionAt] : 0;
    if (ok && alone) {
        const uint8_t* states = dir + std::min<uint32_t>(got, kSlots);
        uint8_t next = tag;
        do next = next < 2 || next == 255 ? 2 : uint8_t(next + 1);
        while (next == tag || std::find(static_cast<const uint8_t*>(dir), states, next) != states);
        ok = os.write(m_file, kSessionAt, &next, 1);
        if (ok) tag = next;
    }
    if (ok && presence >= 0 && tag >= 2) m_tag = tag;
    if (!m_tag && presence >= 0) os.unlock(m_file, kPresenceAt + uint64_t(presence), 1);
    os.unlock(m_file, kSessionLockAt, 1);
    return m_tag != 0;
}

bool CStoreJournal::WriteRanges(int slot, const StoreJournalOp* ops, int count) {
    uint8_t ranges[kRangeBytes] = {};
    for (int i = 0; i < count && i < int(kRangeBytes / 8); ++i) {
        Put32(ranges + 8 * i, ops[i].first);
        Put32(ranges + 8 * i + 4, ops[i].count);
    }
    return GetStoreOs().write(m_file, kRangesAt + uint64_t(slot) * kRangeBytes, ranges, kRangeBytes);
}

// The applied entries of the session are locked, the record file synced once, then they are
// cleared (invariants 5 and 9). An applied entry whose slot another handle holds is that handle's
// to clear (a checkpoint of its own under way): unless it is cleared by the end, the checkpoint
// did not clear every entry and says so.
bool CStoreJournal::Checkpoint(void* recordFile, bool syncJournal, bool* busy) {
    if (busy) *busy = false;
    if (!m_file) return true;
    const StoreOs& os = GetStoreOs();
    uint8_t dir[kSessionAt + 1] = {};
    uint32_t got = 0;
    if (!os.read(m_file, 0, dir, uint32_t(sizeof dir), &got)) return false;
    const uint8_t tag = got > kSessionAt ? dir[kSessionAt] : 0;
    if (tag < 2) return true;
    // Each run of applied slots is locked with one call (slot by slot when another handle holds
    // one of them), their states read again under the locks, and the held ones cleared a run at a
    // time.
    std::vector<std::pair<int, int>> locks; // (first slot, slots)
    std::vector<int> others;                // applied slots that another handle holds
    for (int i = 0; i < kSlots && uint32_t(i) < got;) {
        int j = i;
        while (j < kSlots && uint32_t(j) < got && dir[j] == tag) ++j;
        if (j == i) {
            ++i;
            continue;
        }
        if (os.lock(m_file, uint64_t(i), uint64_t(j - i)))
            locks.emplace_back(i, j - i);
        else
            for (int k = i; k < j; ++k)
                if (os.lock(m_file, uint64_t(k), 1))
                    locks.emplace_back(k, 1);
                else
                    others.push_back(k);
        i = j;
    }
    bool held[kSlots] = {};
    bool any = false;
    uint8_t now[kSlots] = {};
    uint32_t n = 0;
    if (!locks.empty() && os.read(m_file, 0, now, kSlots, &n))
        for (auto [first, slots] : locks)
            for (int k = first; k < first + slots; ++k) {
                held[k] = uint32_t(k) < n && now[k] == tag;
                any = any || held[k];
            }
    for (auto [first, slots] : locks)
        for (int k = first; k < first + slots; ++k)
            if (!held[k]) os.unlock(m_file, uint64_t(k), 1);
    bool ok = !any || os.sync(recordFile);
    for (int i = 0; ok && i < kSlots;) {
        int j = i;
        while (j < kSlots && held[j]) ++j;
        if (j > i) ok = os.write(m_file, uint64_t(i), Zeros(), uint32_t(j - i));
        i = j + 1;
    }
    if (ok && syncJournal && any) ok = os.sync(m_file);
    if (ok && any && !syncJournal) ok = NoteClears();
    if (ok) m_applied.clear();
    for (auto [first, slots] : locks)
        for (int k = first; k < first + slots;) {
            int j = k;
            while (j < first + slots && held[j]) ++j;
            if (j > k) os.unlock(m_file, uint64_t(k), uint64_t(j - k));
            k = j + 1;
        }
    return ok && !StillApplied(others, tag, busy);
}

bool CStoreJournal::StillApplied(const std::vector<int>& slots, uint8_t tag, bool* busy) {
    if (slots.empty()) return false;
    uint8_t states[kSlots] = {};
    uint32_t got = 0;
    bool still = !GetStoreOs().read(m_file, 0, states, kSlots, &got);
    for (int k : slots) still = still || (uint32_t(k) < got && states[k] == tag);
    if (still && busy) *busy = true;
    if (still) SetLastError(ERROR_LOCK_VIOLATION);
    return still;
}

bool CStoreJournal::Settle(void* recordFile, uint32_t first, uint32_t count) {
    StoreJournalOp op{first, count, nullptr, 0};
    const bool ok = SettleOps(recordFile, &op, 1, false, false);
    m_statesSeen = false; // no entry follows
    return ok;
}

// Whether any op names a block of an applied entry (then a checkpoint, with the cleared states
// synced, so that no replay after a power cut writes over what follows: by a sync of their own, or
// by the sync of the entry that follows before its blocks are written, when syncedEntry); newEntry:
// an entry of one operation follows, which makes a checkpoint when kKeepApplied entries are applied.
bool CStoreJournal::SettleOps(void* recordFile, const StoreJournalOp* ops, int count, bool newEntry,
                              bool syncedEntry) {
    if (!m_file) return true;
    uint8_t page[kRangesAt + kSlots * kRangeBytes] = {};
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, 0, page, uint32_t(sizeof page), &got)) return false;
    // States that any copy cleared without a sync reach the disk before a write that no synced
    // entry precedes (invariant 10).
    if (!syncedEntry && page[kClearsAt] != page[kClearsSyncedAt] &&
        (!GetStoreOs().sync(m_file) || !GetStoreOs().write(m_file, kClearsSyncedAt, &page[kClearsAt], 1)))
        return false;
    // The states serve the slot claim of an entry that follows as a first guess; the clears counted
    // so far are covered by that entry's sync, when it is synced.
    std::memcpy(m_states, page, kSlots);
    m_clearsSeen = page[kClearsAt] != page[kClearsSyncedAt] ? int(page[kClearsAt]) : -1;
    m_statesSeen = true;
    const uint8_t tag = got > kSessionAt ? page[kSessionAt] : 0;
    m_applied.clear();
    if (tag < 2) return true;
    int applied = 0;
    bool overlap = false;
    for (int i = 0; i < kSlots; ++i) {
        if (page[i] != tag) continue;
        ++applied;
        const uint8_t* ranges = page + kRangesAt + size_t(i) * kRangeBytes;
        for (uint32_t r = 0; r < kRangeBytes; r += 8) {
            uint32_t from = Get32(ranges + r), blocks = Get32(ranges + r + 4);
            if (blocks) m_applied.emplace_back(from, blocks);
            for (int k = 0; k < count && blocks && !overlap; ++k)
                overlap =
                    ops[k].first < uint64_t(from) + blocks && from < uint64_t(ops[k].first) + ops[k].count;
        }
    }
    if (overlap || (newEntry && applied >= kKeepApplied)) m_statesSeen = false; // they change now
    // Overlapping entries are cleared before the write, by this copy or by the one whose checkpoint
    // holds them (waited for, up to kWaitLimitMs).
    for (uint32_t start = StoreTickCount(); overlap;) {
        bool busy = false;
        if (Checkpoint(recordFile, !syncedEntry, &busy)) return true;
        if (!busy || StoreTickCount() - start >= kWaitLimitMs) return false;
        StoreSleep(1);
    }
    if (newEntry && applied >= kKeepApplied) Checkpoint(recordFile, false); // the entries stay when it fails
    return true;
}

bool CStoreJournal::IsAtomic(uint32_t first, uint32_t count) {
    if (count == 0) return true;
    uint64_t start = uint64_t(first) * kBlock, last = start + uint64_t(count) * kBlock - 1;
    return start / kPage == last / kPage;
}

bool CStoreJournal::SetDirectory(int slot, uint8_t value) {
    return GetStoreOs().write(m_file, uint64_t(slot), &value, 1);
}

bool CStoreJournal::IsSlotEntry(int slot, uint64_t checksum) const {
    uint8_t named[kSumBytes] = {};
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, kEntrySumsAt + uint64_t(slot) * kSumBytes, named, kSumBytes, &got) ||
        got < kSumBytes)
        return true;
    return Get64(named) == 0 || Get64(named) == checksum;
}

bool CStoreJournal::ClearSlot(int slot, bool durable) {
    return SetDirectory(slot, 0) && (!durable || NoteClears());
}

// Counts a clear that no sync covers yet (invariant 10); the count is read and written without a
// lock: two copies counting at once still leave it unlike the count last synced.
bool CStoreJournal::NoteClears() {
    uint8_t clears = 0;
    uint32_t got = 0;
    if (!GetStoreOs().read(m_file, kClearsAt, &clears, 1, &got)) return false;
    clears = uint8_t(clears + 1);
    return GetStoreOs().write(m_file, kClearsAt, &clears, 1);
}

// Ops next to each other in the file and in memory are written in one call; a failure names the
// first op of that call.
bool CStoreJournal::Apply(void* recordFile, const StoreJournalOp* ops, int count, int* failedOp) {
    const StoreOs& os = GetStoreOs();
    return ForEachRun(ops, count, [&](int i, const uint8_t* data, size_t bytes, uint32_t first) {
        if (os.write(recordFile, uint64_t(first) * kBlock, data, uint32_t(bytes))) return true;
        if (failedOp) *failedOp = i;
        return false;
    });
}

bool CStoreJournal::Undo(void* recordFile, const StoreJournalOp& op, uint64_t oldLength) {
    const StoreOs& os = GetStoreOs();
    uint64_t start = uint64_t(op.first) * kBlock, end = start + uint64_t(op.count) * kBlock;
    if (start < oldLength &&
        !os.write(recordFile, start, Zeros(), uint32_t(std::min(end, oldLength) - start)))
        return false;
    uint64_t size = 0;
    if (!os.size(recordFile, &size)) return false;
    return size <= oldLength || os.truncate(recordFile, oldLength);
}

bool CStoreJournal::Fits(void* recordFile, const StoreJournalOp* ops, int count,
                         const StoreJournalTarget& target) {
    std::vector<uint8_t> now;
    for (int i = 0; i < count; ++i) {
        const StoreJournalOp& op = ops[i];
        if (!ReadTarget(recordFile, op, target, now)) return false;
        for (uint32_t b = 0; b < op.count; ++b) {
            const uint8_t* block = &now[size_t(b) * kBlock];
            bool free = block[0] == 0, owned = op.owner != 0 && Get32(block + 4) == op.owner;
            bool already = op.data && !std::memcmp(block, op.data + size_t(b) * kBlock, kBlock);
            if (!free && !owned && !already) return false;
        }
    }
    return true;
}

// Whether the file is in the state the entry was written against, or on its way from there to the
// entry's result (see invariant 4).
bool CStoreJournal::MatchesFile(void* recordFile, uint32_t moves, const uint8_t* sums,
                                const StoreJournalOp* ops, int count,
                                const StoreJournalTarget& target) const {
    // The header's move count vouches for a move when it lies between the counts the unresolved
    // entries wrote (or one below: that header write lost). A power cut may leave it anywhere
    // else too (a later move's header written before its entry, a transaction's header lost).
    const uint32_t low = std::min(moves, m_movesLow), high = std::max(moves, m_movesHigh);
    const bool vouched = moves == 0 || (uint64_t(target.moveCount) + 1 >= low && target.moveCount <= high);
    if (!vouched && WritesRecordFoundElsewhere(ops, count, target)) return false;
    std::vector<uint8_t> now;
    for (int i = 0; i < count; ++i) {
        const StoreJournalOp& op = ops[i];
        if (!ReadTarget(recordFile, op, target, now)) return false;
        bool fits = true;
        ForEachPiece(op, [&](uint32_t at, uint32_t blocks) {
            size_t offset = size_t(at) * kBlock, bytes = size_t(blocks) * kBlock;
            uint64_t before = Get64(sums);
            sums += kSumBytes;
            const uint8_t* piece = &now[offset];
            if (PieceSum(piece, bytes) == before) return;
            if (!std::memcmp(piece, op.data ? op.data + offset : Zeros(), bytes)) return;
            fits = fits && MayHold(op, piece, blocks);
        });
        if (!fits) return false;
    }
    return true;
}

// Whether a piece of an op that holds neither what it held when the entry was written nor the
// entry's version may still be this file after a power cut: the writes to it since the record
// file's last sync were lost, in whole pages. Where the op writes a new version the blocks may
// hold any older one (the record's own, one deleted since the last sync whose blocks were taken,
// nothing). Blocks a move releases held its record: they hold a version of it or nothing, never
// another record (such a file is an older copy put back). Blocks a transaction of free blocks
// undoes held nothing but its data.
bool CStoreJournal::MayHold(const StoreJournalOp& op, const uint8_t* piece, uint32_t blocks) {
    if (op.data) return true;
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t* block = piece + size_t(b) * kBlock;
        if (std::memcmp(block, Zeros(), kBlock) != 0 && (op.owner == 0 || Get32(block + 4) != op.owner))
            return false;
    }
    return true;
}

// A record whose first block an entry writes and that lies whole outside the entry's blocks was
// moved on after the entry: the file is a later one than the entry's.
bool CStoreJournal::WritesRecordFoundElsewhere(const StoreJournalOp* ops, int count,
                                               const StoreJournalTarget& target) {
    if (!target.wholeElsewhere) return false;
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i)
        for (uint32_t b = 0; ops[i].data && b < ops[i].count; ++b) {
            const uint8_t* block = ops[i].data + size_t(b) * kBlock;
            if (block[0] != 0 && block[1] == 0) ids.push_back(Get32(block + 4));
        }
    std::sort(ids.begin(), ids.end());
    return !ids.empty() && target.wholeElsewhere(ids, ops, count);
}

bool CStoreJournal::SumPieces(void* recordFile, const StoreJournalOp* ops, int count, uint8_t* sums,
                              uint64_t knownLength) {
    std::vector<uint8_t> read;
    for (int i = 0; i < count; ++i) {
        const uint8_t* now = ops[i].now;
        if (!now) {
            if (!ReadOpBlocks(recordFile, ops[i], read, nullptr, knownLength)) return false;
            now = read.data();
        }
        ForEachPiece(ops[i], [&](uint32_t at, uint32_t blocks) {
            Put64(sums, PieceSum(now + size_t(at) * kBlock, size_t(blocks) * kBlock));
            sums += kSumBytes;
        });
    }
    return true;
}

void CStoreJournal::KeepAside(const std::vector<uint8_t>& entry) {
    const StoreOs& os = GetStoreOs();
    void* aside = os.open(AsidePathFor(m_recordPath), true);
    if (!aside) return;
    uint64_t size = 0;
    if (os.size(aside, &size)) os.write(aside, size, entry.data(), uint32_t(entry.size()));
    os.sync(aside);
    os.close(aside);
}

CStoreJournal::Replay CStoreJournal::ReplaySlot(void* recordFile, int slot,
                                                const StoreJournalTarget& target) {
    const StoreOs& os = GetStoreOs();
    std::vector<uint8_t> entry(kSlotSize);
    uint32_t got = 0;
    if (!os.read(m_file, SlotOffset(slot), entry.data(), kSlotSize, &got)) return Replay::kFailed;
    if (got < kHeaderSize) entry.assign(kSlotSize, 0);
    uint32_t magic = Get32(&entry[0]), ops = Get32(&entry[4]), dataBytes = Get32(&entry[8]);
    if (magic == kMagicTransaction && got >= kOpsOffset)
        return ReplayTransaction(recordFile, slot, entry, got, target);
    bool first = magic == kMagicFirst;
    uint32_t opsOffset = first ? kOpsOffsetFirst : kOpsOffset;
    bool valid = (magic == kMagic || first) && ops <= uint32_t(kMaxOps) && dataBytes <= kDataSize &&
                 got >= kHeaderSize + dataBytes;
    StoreJournalOp list[kMaxOps];
    uint32_t count = 0;
    bool parsed = valid && ParseOps(entry, opsOffset, list, count);
    uint32_t headerBytes =
        opsOffset + ops * kOpBytes + (parsed && !first ? PieceCount(list, int(count)) : 0) * kSumBytes;
    valid =
        valid && headerBytes <= kHeaderSize &&
        Get64(&entry[kChecksumAt]) == Checksum(entry.data(), headerBytes, &entry[kHeaderSize], dataBytes) &&
        IsSlotEntry(slot, Get64(&entry[kChecksumAt]));
    // A torn entry was never committed: nothing of it was applied.
    if (!valid) return SetDirectory(slot, 0) ? Replay::kDone : Replay::kFailed;
    const bool sameFile = parsed && Get64(&entry[kFileIdAt]) == target.fileId;
    bool own =
        sameFile && (first ? Fits(recordFile, list, int(count), target)
                           : MatchesFile(recordFile, Get32(&entry[kMoveCountAt]),
                                         &entry[kOpsOffset + count * kOpBytes], list, int(count), target));
    entry.resize(kHeaderSize + dataBytes);
    return Finish(recordFile, slot, entry, own, AsideFor(sameFile, list, int(count), target.blockLimit), list,
                  int(count), target);
}

CStoreJournal::Replay CStoreJournal::AsideFor(bool sameFile, const StoreJournalOp* ops, int count,
                                              uint64_t blockLimit) {
    if (sameFile)
        for (int i = 0; i < count; ++i)
            if (uint64_t(ops[i].first) + ops[i].count > blockLimit) return Replay::kAsidePastEnd;
    return Replay::kAside;
}

// An entry of the file is applied and marked done, the block count raised over what it writes
// first (invariant 11); any other is kept aside and dropped.
CStoreJournal::Replay CStoreJournal::Finish(void* recordFile, int slot, const std::vector<uint8_t>& entry,
                                            bool own, Replay aside, const StoreJournalOp* ops, int count,
                                            const StoreJournalTarget& target) {
    if (!own) {
        KeepAside(entry);
        return SetDirectory(slot, 0) ? aside : Replay::kFailed;
    }
    uint64_t end = 0;
    for (int i = 0; i < count; ++i)
        if (ops[i].data) end = std::max(end, uint64_t(ops[i].first) + ops[i].count);
    if ((end && target.cover && !target.cover(end)) || !Apply(recordFile, ops, count, nullptr) ||
        !GetStoreOs().sync(recordFile) || !ClearSlot(slot, true))
        return Replay::kFailed;
    return Replay::kDone;
}

// A transaction's head is in the slot, the rest in the transaction area (invariant 8). The blocks
// it may reach past the file's end are as many as it carries.
CStoreJournal::Replay CStoreJournal::ReplayTransaction(void* recordFile, int slot, std::vector<uint8_t>& head,
                                                       uint32_t got, const StoreJournalTarget& target) {
    const StoreOs& os = GetStoreOs();
    uint32_t count = Get32(&head[4]);
    uint64_t restBytes = Get32(&head[8]);
    std::vector<uint8_t> rest;
    bool valid = got >= kOpsOffset && restBytes <= kMaxTransactionBytes && count > 0 &&
                 uint64_t(count) * kOpBytes <= restBytes;
    if (valid) {
        rest.resize(size_t(restBytes));
        uint32_t read = 0;
        if (!os.read(m_file, kTransactionAt, rest.data(), uint32_t(restBytes), &read)) return Replay::kFailed;
        valid = read == restBytes &&
                Get64(&head[kChecksumAt]) ==
                    TransactionChecksum(head.data(), PieceSum(rest.data(), rest.size())) &&
                IsSlotEntry(slot, Get64(&head[kChecksumAt]));
    }
    // A torn transaction was never committed: nothing of it was applied.
    if (!valid) return SetDirectory(slot, 0) ? Replay::kDone : Replay::kFailed;
    std::vector<StoreJournalOp> ops(count);
    uint64_t blocks = 0, dataBytes = 0;
    bool parsed = true;
    for (uint32_t i = 0; i < count && parsed; ++i) {
        const uint8_t* op = &rest[size_t(i) * kOpBytes];
        blocks += Get32(op + 4);
        dataBytes += Get32(op + 8) & kZeroOpFlag ? 0 : uint64_t(Get32(op + 4)) * kBlock;
        parsed = Get32(op + 4) <= kMaxOpBlocks;
    }
    uint64_t table = uint64_t(count) * kOpBytes;
    uint64_t sumsBytes = 0;
    if (parsed) {
        std::vector<StoreJournalOp> shape(count);
        for (uint32_t i = 0; i < count; ++i)
            shape[i].first = Get32(&rest[size_t(i) * kOpBytes]),
            shape[i].count = Get32(&rest[size_t(i) * kOpBytes + 4]);
        sumsBytes = uint64_t(PieceCount(shape.data(), int(count))) * kSumBytes;
        parsed = table + sumsBytes + dataBytes == restBytes &&
                 ParseOpTable(rest.data(), count, rest.data() + table + sumsBytes, dataBytes, ops.data());
    }
    StoreJournalTarget wider = target;
    wider.blockLimit += blocks;
    const bool sameFile = parsed && Get64(&head[kFileIdAt]) == target.fileId;
    bool own = sameFile && MatchesFile(recordFile, Get32(&head[kMoveCountAt]), rest.data() + table,
                                       ops.data(), int(count), wider);
    // What is kept aside: the head and the rest, as written.
    std::vector<uint8_t> entry(own ? 0 : kOpsOffset + rest.size());
    if (!own) {
        std::memcpy(entry.data(), head.data(), kOpsOffset);
        std::memcpy(entry.data() + kOpsOffset, rest.data(), rest.size());
    }
    return Finish(recordFile, slot, entry, own, AsideFor(sameFile, ops.data(), int(count), wider.blockLimit),
                  ops.data(), int(count), target);
}

bool CStoreJournal::ClaimSlot(void* recordFile, int& slot) {
    const StoreOs& os = GetStoreOs();
    uint32_t start = StoreTickCount();
    bool settled = false;
    for (;;) {
        // The states in one read: only a slot that was free is tried, and its state read again
        // under its lock (another writer may have taken it meanwhile).
        uint8_t states[kSlots] = {};
        uint32_t seen = 0;
        const bool guess = m_statesSeen; // read a moment ago by SettleOps
        m_statesSeen = false;
        if (guess)
            std::memcpy(states, m_states, kSlots);
        else if (!os.read(m_file, 0, states, kSlots, &seen))
            return false;
        for (int i = 0; i < kSlots; ++i) {
            if (states[i] || !os.lock(m_file, uint64_t(i), 1)) continue;
            uint8_t live = 0;
            uint32_t got = 0;
            if (!os.read(m_file, uint64_t(i), &live, 1, &got) || (got == 1 && live)) {
                // An unresolved entry: it is replayed by whoever checks next, not overwritten.
                os.unlock(m_file, uint64_t(i), 1);
                continue;
            }
            slot = i;
            return true;
        }
        if (guess) continue; // the states as they are now, at once
        // Every slot taken, some by entries applied in this session: a checkpoint frees them.
        if (!settled && KeepsApplied() && std::find(states, states + kSlots, m_tag) != states + kSlots) {
            bool busy = false;
            if (Checkpoint(recordFile, false, &busy)) continue;
            settled = !busy; // another copy's checkpoint is freeing them: look again
        }
        if (StoreTickCount() - start >= kWaitLimitMs) return false;
        StoreSleep(1);
    }
}

void CStoreJournal::ReleaseSlot(int slot) {
    GetStoreOs().unlock(m_file, uint64_t(slot), 1);
}

CStoreJournal::Result CStoreJournal::Write(void* recordFile, const StoreJournalOp* ops, int count,
                                           const Options& options) {
    if (!m_file || count <= 0 || count > kMaxOps) return kNotWritten;
    uint32_t dataBytes = 0;
    for (int i = 0; i < count; ++i)
        if (ops[i].data) dataBytes += ops[i].count * kBlock;
    if (dataBytes > kDataSize) return kNotWritten;
    uint32_t headerBytes = kOpsOffset + uint32_t(count) * kOpBytes + PieceCount(ops, count) * kSumBytes;
    if (headerBytes > kHeaderSize) return kNotWritten;
    m_entry.assign(kHeaderSize + dataBytes, 0);
    uint8_t* e = m_entry.data();
    Put32(e, kMagic);
    Put32(e + 4, uint32_t(count));
    Put32(e + 8, dataBytes);
    Put32(e + 12, options.durable ? kDurableFlag : 0);
    Put64(e + kFileIdAt, options.fileId);
    Put32(e + kMoveCountAt, options.moveCount);
    PutOpTable(e + kOpsOffset, ops, count, e + kHeaderSize);
    // What the blocks hold now (under the caller's locks), so that a replay knows its file.
    if (!SumPieces(recordFile, ops, count, e + kOpsOffset + uint32_t(count) * kOpBytes, options.fileLength))
        return kNotWritten;
    Put64(e + kChecksumAt, Checksum(e, headerBytes, e + kHeaderSize, dataBytes));
    // A durable entry stays applied while this copy is present in a session (invariant 9).
    const bool leave = options.durable && KeepsApplied();
    if (!SettleOps(recordFile, ops, count, leave, options.durable)) return kNotWritten;
    return Commit(recordFile, ops, count, options, options.durable && !leave, leave, options.undoable ? 1 : 0,
                  m_entry, 0, nullptr);
}

CStoreJournal::Result CStoreJournal::WriteTransaction(void* recordFile, const StoreJournalOp* ops, int count,
                                                      const Options& options) {
    if (!m_file || count <= 0) return kNotWritten;
    uint64_t dataBytes = 0;
    for (int i = 0; i < count; ++i) {
        if (ops[i].count == 0 || ops[i].count > kMaxOpBlocks) return kNotWritten;
        if (ops[i].data) dataBytes += uint64_t(ops[i].count) * kBlock;
    }
    const uint64_t table = uint64_t(count) * kOpBytes;
    const uint64_t sumsBytes = uint64_t(PieceCount(ops, count)) * kSumBytes;
    if (table + sumsBytes + dataBytes > kMaxTransactionBytes) return kNotWritten;
    // What the blocks hold now (so that a replay knows its file), and whether they hold records.
    std::vector<uint64_t> sums;
    std::vector<size_t> sumsAt(static_cast<size_t>(count));
    std::vector<char> liveOf(static_cast<size_t>(count));
    std::vector<uint8_t> now;
    for (int i = 0; i < count; ++i) {
        uint32_t got = 0;
        if (!ReadOpBlocks(recordFile, ops[i], now, &got)) return kNotWritten;
        bool live = false;
        for (uint32_t b = 0; uint64_t(b) * kBlock < got && !live; ++b) live = now[size_t(b) * kBlock] != 0;
        liveOf[size_t(i)] = live;
        sumsAt[size_t(i)] = sums.size();
        ForEachPiece(ops[i], [&](uint32_t at, uint32_t blocks) {
            size_t offset = size_t(at) * kBlock;
            sums.push_back(offset >= got ? ZeroPieceSum(blocks)
                                         : PieceSum(&now[offset], size_t(blocks) * kBlock));
        });
    }
    // The ops that fill free blocks go first: a full disk stops the transaction there, before any
    // record is touched, and what was written is undone (invariant 6).
    std::vector<int> order;
    order.reserve(size_t(count));
    for (int live = 0; live < 2; ++live)
        for (int i = 0; i < count; ++i)
            if (liveOf[size_t(i)] == live) order.push_back(i);
    std::vector<StoreJournalOp> sorted(static_cast<size_t>(count));
    std::vector<uint8_t> tables(size_t(table + sumsBytes));
    uint8_t* sumAt = tables.data() + table;
    int freeOps = 0;
    for (int k = 0; k < count; ++k) {
        int i = order[size_t(k)];
        sorted[size_t(k)] = ops[i];
        freeOps += !liveOf[size_t(i)];
        size_t pieces =
            (size_t(i) + 1 < size_t(count) ? sumsAt[size_t(i) + 1] : sums.size()) - sumsAt[size_t(i)];
        for (size_t p = 0; p < pieces; ++p, sumAt += kSumBytes) Put64(sumAt, sums[sumsAt[size_t(i)] + p]);
    }
    PutOpTable(tables.data(), sorted.data(), count, nullptr);
    // A transaction that overwrites or releases a record is durable. One that only fills free
    // blocks is written as its undoing: zero ops whose blocks held the new data (invariant 8).
    const bool live = freeOps < count;
    Options chosen = options;
    chosen.durable = true;
    chosen.undo = !live;
    std::vector<StoreJournalOp> entryOps = sorted;
    if (chosen.undo) {
        dataBytes = 0;
        tables.resize(size_t(table + sumsBytes));
        uint8_t* at = tables.data() + table;
        for (StoreJournalOp& op : entryOps) {
            ForEachPiece(op, [&](uint32_t first, uint32_t blocks) {
                Put64(at, PieceSum(op.data + size_t(first) * kBlock, size_t(blocks) * kBlock));
                at += kSumBytes;
            });
            op.data = nullptr;
        }
        PutOpTable(tables.data(), entryOps.data(), count, nullptr);
    }
    std::vector<uint8_t> head(kOpsOffset, 0);
    Put32(&head[0], kMagicTransaction);
    Put32(&head[4], uint32_t(count));
    Put32(&head[8], uint32_t(table + sumsBytes + dataBytes));
    Put32(&head[12], kDurableFlag);
    Put64(&head[kFileIdAt], options.fileId);
    Put32(&head[kMoveCountAt], options.moveCount);
    WordSum restSum(table + sumsBytes + dataBytes);
    restSum.Add(tables.data(), tables.size());
    for (const StoreJournalOp& op : entryOps)
        if (op.data) restSum.Add(op.data, size_t(op.count) * kBlock);
    Put64(&head[kChecksumAt], TransactionChecksum(head.data(), restSum.Value()));
    Result result = SettleOps(recordFile, sorted.data(), count, false, true)
                        ? Commit(recordFile, sorted.data(), count, chosen, true, false, freeOps, head,
                                 kTransactionAt, &tables)
                        : kNotWritten;
    // A large transaction leaves the journal as small as before it.
    if (table + sumsBytes + dataBytes > (uint64_t(1) << 20)) GetStoreOs().truncate(m_file, kTransactionAt);
    return result;
}

CStoreJournal::Result CStoreJournal::Commit(void* recordFile, const StoreJournalOp* ops, int count,
                                            const Options& options, bool syncFile, bool leaveApplied,
                                            int freeOps, const std::vector<uint8_t>& head, uint64_t restAt,
                                            const std::vector<uint8_t>* rest) {
    int slot = -1;
    if (!ClaimSlot(recordFile, slot)) return kNotWritten;
    const StoreOs& os = GetStoreOs();
    uint64_t oldLength = options.fileLength;
    // The entry is on disk before the blocks it protects (synced when it overwrites live data).
    // A transaction's data follow its tables (only ops that carry data).
    auto writeRest = [&] {
        if (!os.write(m_file, restAt, rest->data(), uint32_t(rest->size()))) return false;
        uint64_t at = restAt + rest->size();
        std::vector<StoreJournalOp> carrying;
        for (int i = 0; i < count && !options.undo; ++i)
            if (ops[i].data) carrying.push_back(ops[i]);
        return ForEachRun(carrying.data(), int(carrying.size()),
                          [&](int, const uint8_t* data, size_t bytes, uint32_t) {
                              bool ok = os.write(m_file, at, data, uint32_t(bytes));
                              at += bytes;
                              return ok;
                          });
    };
    if ((oldLength == kUnknownLength && !os.size(recordFile, &oldLength)) || (rest && !writeRest()) ||
        (leaveApplied && !WriteRanges(slot, ops, count)) ||
        !os.write(m_file, SlotOffset(slot), head.data(), uint32_t(head.size())) ||
        !os.write(m_file, kEntrySumsAt + uint64_t(slot) * kSumBytes, &head[kChecksumAt], kSumBytes) ||
        !SetDirectory(slot, 1) || (options.durable && !os.sync(m_file))) {
        SetDirectory(slot, 0);
        ReleaseSlot(slot);
        return kNotWritten;
    }
    if (options.durable && m_clearsSeen >= 0) {
        const uint8_t covered = uint8_t(m_clearsSeen);
        os.write(m_file, kClearsSyncedAt, &covered, 1); // (a failure only costs a sync later)
    }
    m_clearsSeen = -1;
    int failedOp = -1;
    Result result = kDone;
    // The ops that fill free blocks first, apart from the rest: a failure among them is undone
    // whole (nothing but free blocks was touched) and the write did not happen.
    bool applied = Apply(recordFile, ops, freeOps, &failedOp);
    if (!applied) {
        bool undone = true;
        for (int i = freeOps - 1; undone && i >= 0; --i) undone = Undo(recordFile, ops[i], oldLength);
        result = undone && ClearSlot(slot, options.durable) ? kNotWritten
                 : options.undo                             ? kUndoPending
                                                            : kPending;
    } else if (!Apply(recordFile, ops + freeOps, count - freeOps, &failedOp)) {
        // A record's blocks may be half written: the entry finishes them, at once when the
        // failure has passed, else at the next check.
        int from = freeOps + failedOp, again = -1;
        if (!Apply(recordFile, ops + from, count - from, &again)) result = kPending;
    }
    // An undoing entry's clear is synced: back after a power cut, it would take the transaction back.
    if (result == kDone &&
        ((syncFile && !os.sync(recordFile)) ||
         !(leaveApplied ? SetDirectory(slot, m_tag)
                        : ClearSlot(slot, options.durable) && (!options.undo || os.sync(m_file))))) {
        result = kPending; // the blocks are written but not known to be on disk
        // An entry that undoes its blocks takes them back: the transaction did not happen (or the
        // next check finishes undoing it).
        bool undone = options.undo;
        for (int i = count - 1; undone && i >= 0; --i) undone = Undo(recordFile, ops[i], oldLength);
        if (options.undo) result = undone && ClearSlot(slot, true) ? kNotWritten : kUndoPending;
    }
    if (result == kDone && leaveApplied)
        for (int i = 0; i < count && i < int(kRangeBytes / 8); ++i)
            if (ops[i].count) m_applied.emplace_back(ops[i].first, ops[i].count);
    ReleaseSlot(slot);
    return result;
}

// A slot whose lock another handle holds belongs to a live writer, which holds the locks of every
// block its entry names: the caller's locked range is none of them, so nobody waits for it. A slot
// that no handle holds is replayed only when mayReplay allows (invariant 11), asked before any slot
// is taken, so that a copy holding the header never finds a slot that a replayer holds.
CStoreJournal::Recovery CStoreJournal::Recover(void* recordFile,
                                               const std::function<StoreJournalTarget()>& describe,
                                               const std::function<bool()>& mayReplay) {
    Recovery recovery;
    if (!m_file) return recovery;
    const StoreOs& os = GetStoreOs();
    uint8_t dir[kSessionAt + 1] = {};
    uint32_t got = 0;
    if (!os.read(m_file, 0, dir, uint32_t(sizeof dir), &got)) {
        recovery.failed = true;
        return recovery;
    }
    // Unresolved: written, or applied in an earlier session (invariants 3 and 9).
    const uint8_t tag = got > kSessionAt ? dir[kSessionAt] : 0;
    auto unresolved = [tag](uint8_t state) { return state == 1 || (state >= 2 && state != tag); };
    if (mayReplay) {
        bool free = false; // an unresolved slot that no live writer holds
        for (uint32_t i = 0; i < got && i < uint32_t(kSlots) && !free; ++i)
            free = unresolved(dir[i]) && !(os.lockedElsewhere && os.lockedElsewhere(m_file, i, 1));
        if (free && !mayReplay()) {
            recovery.busy = true;
            return recovery;
        }
    }
    std::vector<uint32_t> held;
    for (uint32_t i = 0; i < got && i < uint32_t(kSlots); ++i) {
        if (!unresolved(dir[i]) || !os.lock(m_file, i, 1)) continue;
        uint8_t state = 0;
        uint32_t n = 0;
        if (os.read(m_file, i, &state, 1, &n) && n == 1 && unresolved(state))
            held.push_back(i);
        else
            os.unlock(m_file, i, 1);
    }
    if (held.empty()) return recovery;
    // The move counts the entries wrote: the header may lie anywhere between them (invariant 4).
    m_movesLow = UINT32_MAX, m_movesHigh = 0;
    for (uint32_t i : held) {
        uint8_t head[kOpsOffset] = {};
        uint32_t n = 0;
        if (!os.read(m_file, SlotOffset(int(i)), head, kOpsOffset, &n) || n < kOpsOffset) continue;
        const uint32_t magic = Get32(head), moves = Get32(head + kMoveCountAt);
        if ((magic != kMagic && magic != kMagicTransaction) || moves == 0) continue;
        m_movesLow = std::min(m_movesLow, moves), m_movesHigh = std::max(m_movesHigh, moves);
    }
    const StoreJournalTarget target = describe();
    for (uint32_t i : held) {
        Replay replay = ReplaySlot(recordFile, int(i), target);
        recovery.replayed += replay == Replay::kDone;
        recovery.keptAside += replay == Replay::kAside;
        recovery.keptPastEnd += replay == Replay::kAsidePastEnd;
        recovery.failed |= replay == Replay::kFailed;
        os.unlock(m_file, i, 1);
    }
    m_movesLow = UINT32_MAX, m_movesHigh = 0;
    return recovery;
}
