#include "store/storejournal.h"

#include "store/storeos.h"

#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x4C4E4A5A; // "ZJNL"
constexpr uint32_t kPage = 4096;
constexpr uint32_t kBlock = 256;
constexpr uint32_t kOpBytes = 12;
constexpr uint32_t kOpsOffset = 24;
constexpr uint32_t kWaitLimitMs = 5000;

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

uint64_t Checksum(const uint8_t* header, uint32_t headerBytes, const uint8_t* data, uint32_t dataBytes) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const uint8_t* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(header, 16); // magic, op count, data length, reserved
    mix(header + kOpsOffset, headerBytes - kOpsOffset);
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

} // namespace

CStoreJournal::~CStoreJournal() {
    Detach();
}

bool CStoreJournal::Attach(const CString& recordPath) {
    if (m_file) return true;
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

bool CStoreJournal::Apply(void* recordFile, const StoreJournalOp* ops, int count) {
    const StoreOs& os = GetStoreOs();
    for (int i = 0; i < count; ++i) {
        const uint8_t* data = ops[i].data ? ops[i].data : Zeros();
        if (!os.write(recordFile, uint64_t(ops[i].first) * kBlock, data, ops[i].count * kBlock)) return false;
    }
    return true;
}

bool CStoreJournal::ReplaySlot(void* recordFile, int slot) {
    const StoreOs& os = GetStoreOs();
    std::vector<uint8_t> entry(kSlotSize);
    uint32_t got = 0;
    if (!os.read(m_file, SlotOffset(slot), entry.data(), kSlotSize, &got)) return false;
    if (got < kHeaderSize) entry.assign(kSlotSize, 0);
    uint32_t ops = Get32(&entry[4]), dataBytes = Get32(&entry[8]);
    bool valid = Get32(&entry[0]) == kMagic && ops <= uint32_t(kMaxOps) && dataBytes <= kDataSize &&
                 got >= kHeaderSize + dataBytes;
    uint64_t sum = 0;
    for (int i = 0; valid && i < 8; ++i) sum |= uint64_t(entry[16 + i]) << (8 * i);
    valid =
        valid && sum == Checksum(entry.data(), kOpsOffset + ops * kOpBytes, &entry[kHeaderSize], dataBytes);
    if (valid) {
        StoreJournalOp list[kMaxOps];
        uint32_t offset = 0;
        for (uint32_t i = 0; i < ops; ++i) {
            const uint8_t* op = &entry[kOpsOffset + i * kOpBytes];
            list[i].first = Get32(op);
            list[i].count = std::min<uint32_t>(Get32(op + 4), 256);
            bool zero = Get32(op + 8) & 1;
            if (!zero) {
                if (offset + list[i].count * kBlock > dataBytes) return SetDirectory(slot, 0);
                list[i].data = &entry[kHeaderSize + offset];
                offset += list[i].count * kBlock;
            }
        }
        if (!Apply(recordFile, list, int(ops))) return false;
    }
    // A torn entry never had its directory byte set by its writer; either way the slot is done.
    return SetDirectory(slot, 0);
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
                // A dead writer's entry: it is replayed by whoever checks next, not overwritten.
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

CStoreJournal::Result CStoreJournal::Write(void* recordFile, const StoreJournalOp* ops, int count) {
    if (!m_file || count <= 0 || count > kMaxOps) return kNotWritten;
    uint32_t dataBytes = 0;
    for (int i = 0; i < count; ++i)
        if (ops[i].data) dataBytes += ops[i].count * kBlock;
    if (dataBytes > kDataSize) return kNotWritten;
    m_entry.assign(kHeaderSize + dataBytes, 0);
    uint8_t* e = m_entry.data();
    Put32(e, kMagic);
    Put32(e + 4, uint32_t(count));
    Put32(e + 8, dataBytes);
    uint32_t offset = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t* op = e + kOpsOffset + i * kOpBytes;
        Put32(op, ops[i].first);
        Put32(op + 4, ops[i].count);
        Put32(op + 8, ops[i].data ? 0 : 1);
        if (ops[i].data) {
            std::memcpy(e + kHeaderSize + offset, ops[i].data, ops[i].count * kBlock);
            offset += ops[i].count * kBlock;
        }
    }
    uint64_t sum = Checksum(e, kOpsOffset + uint32_t(count) * kOpBytes, e + kHeaderSize, dataBytes);
    for (int i = 0; i < 8; ++i) e[16 + i] = uint8_t(sum >> (8 * i));

    int slot = -1;
    if (!ClaimSlot(slot)) return kNotWritten;
    const StoreOs& os = GetStoreOs();
    if (!os.write(m_file, SlotOffset(slot), e, uint32_t(m_entry.size())) || !SetDirectory(slot, 1)) {
        SetDirectory(slot, 0);
        ReleaseSlot(slot);
        return kNotWritten;
    }
    bool applied = Apply(recordFile, ops, count) || Apply(recordFile, ops, count);
    // A failed apply leaves the entry live: the next check replays it, so the record ends as
    // its new version rather than torn.
    if (applied) SetDirectory(slot, 0);
    ReleaseSlot(slot);
    return applied ? kDone : kPending;
}

int CStoreJournal::Recover(void* recordFile) {
    if (!m_file) return 0;
    const StoreOs& os = GetStoreOs();
    int replayed = 0;
    uint32_t start = StoreTickCount();
    for (;;) {
        uint8_t dir[kSlots] = {};
        uint32_t got = 0;
        if (!os.read(m_file, 0, dir, kSlots, &got)) return replayed;
        bool busy = false;
        for (uint32_t i = 0; i < got; ++i) {
            if (!dir[i]) continue;
            if (!os.lock(m_file, i, 1)) {
                busy = true; // a live writer: it finishes without waiting for anyone
                continue;
            }
            uint8_t live = 0;
            uint32_t n = 0;
            if (os.read(m_file, i, &live, 1, &n) && n == 1 && live && ReplaySlot(recordFile, int(i)))
                ++replayed;
            os.unlock(m_file, i, 1);
        }
        if (!busy || StoreTickCount() - start >= kWaitLimitMs) return replayed;
        StoreSleep(1);
    }
}
