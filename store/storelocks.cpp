#include "store/storelocks.h"

#include "store/storeos.h"

#include <algorithm>

// The turn of one lock try (invariant 3): taken when the try found its range taken, let go of when
// the try ends or after kTurnLimitMs, and then not taken again by that try.
class CStoreLocks::Turn {
public:
    explicit Turn(CStoreLocks& locks) : m_locks(locks) {}
    ~Turn() { Release(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    void Take(uint32_t now) {
        if (m_held || m_spent || m_locks.m_holdsMark || !GetStoreOs().lock(m_locks.m_file, kTurnAt, 1))
            return;
        m_held = true, m_since = now;
    }
    void Expire(uint32_t now) {
        if (m_held && now - m_since >= kTurnLimitMs) Release(), m_spent = true;
    }
    void Release() {
        if (m_held) GetStoreOs().unlock(m_locks.m_file, kTurnAt, 1);
        m_held = false;
    }
    bool Held() const { return m_held; }

private:
    CStoreLocks& m_locks;
    bool m_held = false, m_spent = false;
    uint32_t m_since = 0;
};

bool CStoreLocks::Lock(uint64_t offset, uint64_t length, Kind kind) {
    const StoreOs& os = GetStoreOs();
    const bool first = m_held == 0, mark = offset == kMarkAt;
    const bool write = kind == Kind::kWrite && !mark && !m_holdsMark;
    const uint32_t start = StoreTickCount();
    uint32_t pause = 1, notCounted = 0;
    Turn turn(*this);
    for (;;) {
        const uint32_t tried = StoreTickCount();
        // The mark and the turn lie side by side: a writer's first lock looks at both in one
        // question, and looks again at each alone only when one of them is held (seldom).
        const bool looks = first && write && !turn.Held();
        const bool bothFree = looks && !HeldElsewhere(kMarkAt, kTurnAt + 1 - kMarkAt);
        if (bothFree) SawMarkFree(), SawTurnFree();
        if (first && !bothFree && WaitBehindMark(tried, notCounted)) {
            turn.Release(); // a backup goes first: nobody waits behind this try meanwhile
            continue;
        }
        if (looks && !bothFree && WaitBehindTurn(tried)) continue;
        if (os.lock(m_file, offset, length)) {
            ++m_held;
            m_holdsMark = m_holdsMark || mark;
            return true;
        }
        if (write) turn.Take(tried);
        const uint32_t now = StoreTickCount();
        if (now - start - notCounted >= m_limitMs) {
            ++m_timeouts;
            SetLastError(ERROR_LOCK_VIOLATION);
            return false;
        }
        turn.Expire(now);
        StoreSleep(turn.Held() ? 1 : std::min(pause, m_retryMs));
        pause = std::min(pause * 2, m_retryMs);
    }
}

bool CStoreLocks::Unlock(uint64_t offset, uint64_t length) {
    if (!GetStoreOs().unlock(m_file, offset, length)) return false;
    if (m_held > 0) --m_held;
    if (offset == kMarkAt) m_holdsMark = false;
    return true;
}

bool CStoreLocks::TakeMark() {
    const bool marked = Lock(kMarkAt, 1, Kind::kWrite);
    m_markNoticeDue = false; // a backup that waited in vain says so itself
    return marked;
}

bool CStoreLocks::TakeHeldMarkNotice() {
    const bool due = m_markNoticeDue;
    m_markNoticeDue = false;
    return due;
}

bool CStoreLocks::HeldElsewhere(uint64_t offset, uint64_t length) const {
    const StoreOs& os = GetStoreOs();
    return os.lockedElsewhere && os.lockedElsewhere(m_file, offset, length);
}

// Whether the first lock of an operation waits one poll behind another handle's mark, adding the
// time since `since` to notCounted (invariant 2).
bool CStoreLocks::WaitBehindMark(uint32_t since, uint32_t& notCounted) {
    if (!HeldElsewhere(kMarkAt)) {
        SawMarkFree();
        return false;
    }
    if (!m_markIgnored && m_behindMarkMs >= kMarkLimitMs) {
        m_markIgnored = m_markNoticeDue = true;
        CString line;
        line.Format("LOCK - ANOTHER COPY HELD THE PENDING MARK FOR %u MS: NOT WAITED FOR UNTIL IT IS FREE",
                    unsigned(m_behindMarkMs));
        m_log(line);
    }
    if (m_markIgnored) return false;
    StoreSleep(kPollMs);
    const uint32_t waited = StoreTickCount() - since;
    m_behindMarkMs += waited;
    notCounted += waited;
    return true;
}

// Whether the first lock of a write waits one poll behind another handle's turn (invariant 4): not
// in this object's slice, and not past kTurnLimitMs in one wait. A turn seen again after a pause
// longer than that is another one.
bool CStoreLocks::WaitBehindTurn(uint32_t now) {
    if (!HeldElsewhere(kTurnAt)) {
        SawTurnFree();
        return false;
    }
    if (!m_turnSeen || now - m_turnLookedAt > kTurnLimitMs) {
        m_turnSeen = true, m_turnIgnored = false;
        m_turnSeenAt = m_turnLookedAt = now;
        return false;
    }
    m_turnLookedAt = now;
    const uint32_t seen = now - m_turnSeenAt;
    if (m_turnIgnored || seen < kSliceMs) return false;
    if (seen >= kSliceMs + kTurnLimitMs) {
        m_turnIgnored = true;
        return false;
    }
    StoreSleep(kPollMs); // the turn's holder goes next: no hurry
    return true;
}
