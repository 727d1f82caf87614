// CStoreLocks: how one store object takes and lets go of the range locks of its record file, with
// the other copies of the program on the same file: the backup's mark, the writers' turn, the
// tries and their limit. The ranges themselves (which blocks an operation locks) are the store's
// (varbase.h, invariant 4); this class decides how long a lock is waited for and behind whom.
//
// Two bytes past every block an index can name serve as signs between the copies:
//   the mark (kMarkAt): held by a settled copy (CStoreFile::CopySettled, a backup) for its whole
//     copy. Older copies of the program take the same byte for their backups (and the version
//     before this one for its turns too): every copy waits behind it.
//   the turn (kTurnAt): held by a writer whose lock try found its range taken, while it waits for
//     that lock. It asks the copies that run to let it in; no reader waits behind it, and it
//     serves only while the awaited holder goes on.
//
// States of one lock try (Lock), each arrow naming what takes it there:
//
//   start --first lock of an operation, another handle holds the mark--> behind the mark
//   behind the mark --mark free--> start;  --kMarkLimitMs behind it in all, never free-->
//     mark ignored (logged, the user told once), until it is seen free
//   start --a write's first lock, another handle holds the turn, after this copy's slice-->
//     behind the turn --turn free, or kTurnLimitMs behind it--> trying
//   start/trying --range free--> held (the turn let go of if this try held it)
//   trying --range taken, a write, the turn free, none held by this try yet--> trying with the turn
//   trying with the turn --kTurnLimitMs without the lock--> trying (the turn let go of, not taken
//     again by this try)
//   trying --the retry limit--> failed (ERROR_LOCK_VIOLATION)
//
// Invariants:
// 1. Every lock try polls: tries 1 ms apart doubling up to the retry interval (kPollMs unless set),
//    so that a waiter is there soon after the lock is let go; a turn's holder tries every
//    millisecond. A try fails at the retry limit (5 s unless set), counted from its start; only
//    the wait behind the mark (2) is not counted.
// 2. The first lock of an operation (this object holds no lock of the file) waits while another
//    handle holds the mark, without counting that wait, up to kMarkLimitMs in all over this
//    object's operations as long as it never sees the mark free: as long as a backup can need it
//    (kSettledLockWaitMs for the operations begun before it, then kSettledCopyMs for the copy).
//    Past that the holder does not go on (a backup that hangs or was stopped, a computer asleep
//    while its share keeps the lock): the mark is not waited for until it is seen free, the log
//    says so, and the user is told once (HeldMarkNoticeDue). The try that waited then has its
//    whole limit for its range. Later locks of an operation never wait for the mark, so the
//    operations begun before a backup go on to their end.
// 3. A turn is held by one try at a time, only while it waits for its range, and at most
//    kTurnLimitMs: a holder of the range that keeps it longer (a stopped copy, a long transaction)
//    is not served by a turn. Reads and the settled copy take no turn.
// 4. The first lock of a write waits behind another handle's turn, counted against its limit,
//    only after this object has gone on kSliceMs since it first saw that turn (its slice: copies
//    that write without a pause hand over the file in slices, not in single operations, which
//    would cost a poll each), and at most kTurnLimitMs in one wait; a turn it waited for that long
//    is not waited for until it is seen free. Reads never wait behind a turn.
// 5. A lock taken is counted until Unlock lets go of it; Forget (the handle closed) lets go of all.
//    No cycle: the mark's holder waits only for holders of block locks, which never wait for the
//    mark; a turn is never waited for beyond kTurnLimitMs.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <functional>

class CStoreLocks {
public:
    // The backup's mark and the writers' turn: past every block an index can name.
    static constexpr uint64_t kMarkAt = uint64_t(1) << 40;
    static constexpr uint64_t kTurnAt = kMarkAt + 1;
    // The longest pause between two tries of a lock.
    static constexpr uint32_t kPollMs = 4;
    // What a settled copy (a backup) waits for the lock of every block, that is for the operations
    // begun before it, a transaction at the longest; the time it may take to copy a book under its
    // shared lock (100 MB, a quarter of a million invoices, at the 10 MB/s of a slow share); and,
    // the sum of both, the longest that a copy waits behind another handle's mark.
    static constexpr uint32_t kSettledLockWaitMs = 10000;
    static constexpr uint32_t kSettledCopyMs = 10000;
    static constexpr uint32_t kMarkLimitMs = kSettledLockWaitMs + kSettledCopyMs;
    // A copy's slice beside another copy's turn, and the longest a turn is held or waited for.
    static constexpr uint32_t kSliceMs = 20;
    static constexpr uint32_t kTurnLimitMs = 500;

    enum class Kind { kRead, kWrite };

    // log: writes a line to the store's log.
    explicit CStoreLocks(std::function<void(const CString&)> log) : m_log(std::move(log)) {}

    // The handle the locks are taken on; Forget when it is closed (its locks went with it).
    void SetFile(void* file) { m_file = file; }
    void Forget() { m_file = nullptr, m_held = 0, m_holdsMark = false; }
    void SetRetry(uint32_t intervalMs, uint32_t limitMs) { m_retryMs = intervalMs, m_limitMs = limitMs; }

    // Locks length bytes at offset (invariants 1 to 4); false with ERROR_LOCK_VIOLATION at the limit.
    bool Lock(uint64_t offset, uint64_t length, Kind kind);
    bool Unlock(uint64_t offset, uint64_t length);
    // The settled copy's mark, behind another handle's (invariant 2).
    bool TakeMark();
    bool HoldsAny() const { return m_held > 0; }
    uint32_t RetryMs() const { return m_retryMs; }
    uint32_t LimitMs() const { return m_limitMs; }
    // Locks given up at the retry limit so far (a caller that gives up waiting on its own counts
    // its own).
    uint32_t Timeouts() const { return m_timeouts; }
    void CountTimeout() { ++m_timeouts; }
    // Whether the user is to be told that another copy keeps the mark (once; the call clears it).
    bool TakeHeldMarkNotice();

private:
    class Turn;
    bool WaitBehindMark(uint32_t since, uint32_t& notCounted);
    bool WaitBehindTurn(uint32_t now);
    bool HeldElsewhere(uint64_t offset, uint64_t length = 1) const;
    void SawMarkFree() { m_behindMarkMs = 0, m_markIgnored = false; }
    void SawTurnFree() { m_turnSeen = m_turnIgnored = false; }

    std::function<void(const CString&)> m_log;
    void* m_file = nullptr;
    uint32_t m_retryMs = kPollMs;
    uint32_t m_limitMs = 5000;
    int m_held = 0;               // locks of the file this object holds (the mark's among them)
    bool m_holdsMark = false;     // this object holds the mark (a settled copy)
    uint32_t m_behindMarkMs = 0;  // waited behind another handle's mark since it was last seen free
    bool m_markIgnored = false;   // waited kMarkLimitMs behind it: not waited for until it is free
    bool m_markNoticeDue = false; // the user is told once the operation has ended
    bool m_turnSeen = false;      // another handle's turn was seen held since it was last seen free
    uint32_t m_turnSeenAt = 0;    // when it was first seen so (this object's slice began)
    uint32_t m_turnLookedAt = 0;  // when it was last seen held
    bool m_turnIgnored = false;   // waited kTurnLimitMs behind it: not waited for until it is free
    uint32_t m_timeouts = 0;
};
