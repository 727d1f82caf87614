#include "store/storejournal.h"

#include "store/storeos.h"

#include <algorithm>
#include <cstring>

namespace {

// Entry header: magic, op count, data length, flags, checksum, file id, then (since "ZJN3") the
// move count, the ops, and a 64-bit sum of every page piece of the ops as the file held it.
constexpr uint32_t kMagic = 0x334E4A5A;      // "ZJN3"
constexpr uint32_t kMagicFirst = 0x324E4A5A; // "ZJN2": the first layout, without move count and sums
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

// The ops of a checked entry, pointing into its data.
bool ParseOps(const std::vector<uint8_t>& entry, uint32_t opsOffset, StoreJournalOp* list, uint32_t& count) {
    count = Get32(&entry[4]);
    uint32_t dataBytes = Get32(&entry[8]), offset = 0;
    if (count > uint32_t(CStoreJournal::kMaxOps)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* op = &entry[opsOffset + i * kOpBytes];
        list[i].first = Get32(op);
        list[i].count = Get32(op + 4);
        list[i].owner = Get32(op + 12);
        list[i].data = nullptr;
        if (list[i].count > kMaxOpBlocks) return false;
        if (!(Get32(op + 8) & kZeroOpFlag)) {
            if (offset + list[i].count * kBlock > dataBytes) return false;
            list[i].data = &entry[CStoreJournal::kHeaderSize + offset];
            offset += list[i].count * kBlock;
        }
    }
    return true;
}

// An op's blocks cut at page boundaries: a kill or a power cut leaves each piece whole, as it was
// before or as the op wrote it. f(first block within the op, blocks).
template <class F> void ForEachPiece(const StoreJournalOp& op, F f) {
    for (uint32_t b = op.first, end = op.first + op.count; b < end;) {
        uint32_t next = std::min(end, (b / kBlocksPerPage + 1) * kBlocksPerPage);
        f(b - op.first, next - b);
        b = next;
    }
}

uint32_t PieceCount(const StoreJournalOp* ops, int count) {
    uint32_t pieces = 0;
    for (int i = 0; i < count; ++i) ForEachPiece(ops[i], [&](uint32_t, uint32_t) { ++pieces; });
    return pieces;
}

// What the record file holds where an op writes (zeros past its end).
bool ReadOpBlocks(void* recordFile, const StoreJournalOp& op, std::vector<uint8_t>& into) {
    into.assign(size_t(op.count) * kBlock, 0);
    uint32_t got = 0;
    return GetStoreOs().read(recordFile, uint64_t(op.first) * kBlock, into.data(), uint32_t(into.size()),
                             &got);
}

// The same for an op of an entry being checked: block 0 is the file's header, never a record's,
// and nothing lies beyond one record past the end.
bool ReadTarget(void* recordFile, const StoreJournalOp& op, const StoreJournalTarget& target,
                std::vector<uint8_t>& into) {
    if (op.first == 0 || uint64_t(op.first) + op.count > target.blockLimit) return false;
    return ReadOpBlocks(recordFile, op, into);
}

// A 64-bit sum of a piece's bytes, eight at a time.
uint64_t PieceSum(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull ^ n;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

} // namespace

CStoreJournal::~CStoreJournal() {
    Detach();
}

bool CStoreJournal::Attach(const CString& recordPath) {
    if (m_file) return true;
    m_recordPath = recordPath;
    m_file = GetStoreOs().open(PathFor(recordPath), true);
    return m_file != nullptr;
}

void CStoreJournal::Detach() {
    if (m_file) GetStoreOs().close(m_file);
    m_file = nullptr;
}

bool CStoreJournal::IsAtomic(uint32_t first, uint32_t count) {
    if (count == 0) return true;
    uint64_t start = uint64_t(first) * kBlock, last = start + uint64_t(count) * kBlock - 1;
    return start / kPage == last / kPage;
}

bool CStoreJournal::SetDirectory(int slot, uint8_t value) {
    return GetStoreOs().write(m_file, uint64_t(slot), &value, 1);
}

bool CStoreJournal::Apply(void* recordFile, const StoreJournalOp* ops, int count, int* failedOp) {
    const StoreOs& os = GetStoreOs();
    for (int i = 0; i < count; ++i) {
        const uint8_t* data = ops[i].data ? ops[i].data : Zeros();
        if (!os.write(recordFile, uint64_t(ops[i].first) * kBlock, data, ops[i].count * kBlock)) {
            if (failedOp) *failedOp = i;
            return false;
        }
    }
    return true;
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
bool CStoreJournal::MatchesFile(void* recordFile, const std::vector<uint8_t>& entry,
                                const StoreJournalOp* ops, int count, const StoreJournalTarget& target) {
    uint32_t moves = Get32(&entry[kMoveCountAt]);
    if (moves != 0 && target.moveCount != moves && target.moveCount + 1 != moves) return false;
    const uint8_t* sums = &entry[kOpsOffset + uint32_t(count) * kOpBytes];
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
            bool wasBefore = PieceSum(piece, bytes) == before;
            bool written = !std::memcmp(piece, op.data ? op.data + offset : Zeros(), bytes);
            // A piece that held data lies within the file unless the file is another one.
            bool heldData = before != PieceSum(Zeros(), bytes);
            uint64_t end = (uint64_t(op.first) + at + blocks) * kBlock;
            if ((!wasBefore && !written) || (heldData && end > target.length)) fits = false;
        });
        if (!fits) return false;
    }
    return true;
}

bool CStoreJournal::SumPieces(void* recordFile, const StoreJournalOp* ops, int count, uint8_t* sums) {
    std::vector<uint8_t> now;
    for (int i = 0; i < count; ++i) {
        if (!ReadOpBlocks(recordFile, ops[i], now)) return false;
        ForEachPiece(ops[i], [&](uint32_t at, uint32_t blocks) {
            Put64(sums, PieceSum(&now[size_t(at) * kBlock], size_t(blocks) * kBlock));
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
    bool first = magic == kMagicFirst;
    uint32_t opsOffset = first ? kOpsOffsetFirst : kOpsOffset;
    bool valid = (magic == kMagic || first) && ops <= uint32_t(kMaxOps) && dataBytes <= kDataSize &&
                 got >= kHeaderSize + dataBytes;
    StoreJournalOp list[kMaxOps];
    uint32_t count = 0;
    bool parsed = valid && ParseOps(entry, opsOffset, list, count);
    uint32_t headerBytes =
        opsOffset + ops * kOpBytes + (parsed && !first ? PieceCount(list, int(count)) : 0) * kSumBytes;
    valid = valid && headerBytes <= kHeaderSize &&
            Get64(&entry[kChecksumAt]) == Checksum(entry.data(), headerBytes, &entry[kHeaderSize], dataBytes);
    // A torn entry was never committed: nothing of it was applied.
    if (!valid) return SetDirectory(slot, 0) ? Replay::kDone : Replay::kFailed;
    bool own = parsed && Get64(&entry[kFileIdAt]) == target.fileId &&
               (first ? Fits(recordFile, list, int(count), target)
                      : MatchesFile(recordFile, entry, list, int(count), target));
    if (!own) {
        entry.resize(kHeaderSize + dataBytes);
        KeepAside(entry);
        return SetDirectory(slot, 0) ? Replay::kAside : Replay::kFailed;
    }
    if (!Apply(recordFile, list, int(count), nullptr) || !os.sync(recordFile) || !SetDirectory(slot, 0))
        return Replay::kFailed;
    return Replay::kDone;
}

bool CStoreJournal::ClaimSlot(int& slot) {
    const StoreOs& os = GetStoreOs();
    uint32_t start = StoreTickCount();
    for (;;) {
        for (int i = 0; i < kSlots; ++i) {
            if (!os.lock(m_file, uint64_t(i), 1)) continue;
            uint8_t live = 0;
            uint32_t got = 0;
            if (os.read(m_file, uint64_t(i), &live, 1, &got) && got == 1 && live) {
                // An unresolved entry: it is replayed by whoever checks next, not overwritten.
                os.unlock(m_file, uint64_t(i), 1);
                continue;
            }
            slot = i;
            return true;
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
    uint32_t offset = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t* op = e + kOpsOffset + i * kOpBytes;
        Put32(op, ops[i].first);
        Put32(op + 4, ops[i].count);
        Put32(op + 8, ops[i].data ? 0 : kZeroOpFlag);
        Put32(op + 12, ops[i].owner);
        if (ops[i].data) {
            std::memcpy(e + kHeaderSize + offset, ops[i].data, ops[i].count * kBlock);
            offset += ops[i].count * kBlock;
        }
    }
    // What the blocks hold now (under the caller's locks), so that a replay knows its file.
    if (!SumPieces(recordFile, ops, count, e + kOpsOffset + uint32_t(count) * kOpBytes)) return kNotWritten;
    Put64(e + kChecksumAt, Checksum(e, headerBytes, e + kHeaderSize, dataBytes));

    int slot = -1;
    if (!ClaimSlot(slot)) return kNotWritten;
    const StoreOs& os = GetStoreOs();
    uint64_t oldLength = 0;
    // The entry is on disk before the blocks it protects (synced when it overwrites live data).
    if (!os.size(recordFile, &oldLength) ||
        !os.write(m_file, SlotOffset(slot), e, uint32_t(m_entry.size())) || !SetDirectory(slot, 1) ||
        (options.durable && !os.sync(m_file))) {
        SetDirectory(slot, 0);
        ReleaseSlot(slot);
        return kNotWritten;
    }
    int failedOp = -1;
    Result result = kDone;
    if (!Apply(recordFile, ops, count, &failedOp)) {
        // Nothing but free blocks touched: undone, the write did not happen. Otherwise the entry
        // stays unresolved, and the next check finishes it.
        bool undone = options.undoable && failedOp == 0 && Undo(recordFile, ops[0], oldLength);
        result = undone && SetDirectory(slot, 0) ? kNotWritten : kPending;
    } else if ((options.durable && !os.sync(recordFile)) || !SetDirectory(slot, 0)) {
        result = kPending; // the blocks are written but not known to be on disk
    }
    ReleaseSlot(slot);
    return result;
}

// A slot whose lock another handle holds belongs to a live writer, which holds the locks of every
// block its entry names: the caller's locked range is none of them, so nobody waits for it.
CStoreJournal::Recovery CStoreJournal::Recover(void* recordFile,
                                               const std::function<StoreJournalTarget()>& describe) {
    Recovery recovery;
    if (!m_file) return recovery;
    const StoreOs& os = GetStoreOs();
    uint8_t dir[kSlots] = {};
    uint32_t got = 0;
    if (!os.read(m_file, 0, dir, kSlots, &got)) {
        recovery.failed = true;
        return recovery;
    }
    bool described = false;
    StoreJournalTarget target;
    for (uint32_t i = 0; i < got; ++i) {
        if (!dir[i] || !os.lock(m_file, i, 1)) continue;
        uint8_t live = 0;
        uint32_t n = 0;
        if (os.read(m_file, i, &live, 1, &n) && n == 1 && live) {
            if (!described) target = describe(), described = true;
            Replay replay = ReplaySlot(recordFile, int(i), target);
            recovery.replayed += replay == Replay::kDone;
            recovery.keptAside += replay == Replay::kAside;
            recovery.failed |= replay == Replay::kFailed;
        }
        os.unlock(m_file, i, 1);
    }
    return recovery;
}
