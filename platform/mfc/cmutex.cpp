/*
 * Blocks without limit for INFINITE, since try_lock_for would take that value as about 49.7 days.
 */
#include "platform/mfc/cmutex.h"

#include <chrono>

BOOL CMutex::Lock(DWORD timeoutMs) {
    if (timeoutMs == INFINITE) {
        m_mutex.lock();
        return TRUE;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(timeoutMs)) ? TRUE : FALSE;
}

BOOL CMutex::Unlock() {
    m_mutex.unlock();
    return TRUE;
}
