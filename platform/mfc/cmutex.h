// CMutex: the class library's mutex as the cloud code uses it: a lock that one thread may take
// several times and that is always waited for with a time limit. Invariants:
// 1. Lock(ms) waits at most ms milliseconds; TRUE means the calling thread holds the mutex once
//    more and must call Unlock as often as Lock succeeded. A thread that already holds it gets
//    it again at once (a merge that calls another merge under the same lock).
// 2. Lock(INFINITE) waits without limit; a timeout of 0 tries once.
// 3. CMutexLock takes the mutex in its constructor (with the given limit) and gives it back in
//    its destructor when it got it; callers test it before they touch what it guards.
#pragma once

#include "platform/win/types.h"

#include <mutex>

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

class CMutex {
public:
    CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    BOOL Lock(DWORD timeoutMs = INFINITE);
    BOOL Unlock();

private:
    std::recursive_timed_mutex m_mutex;
};

class CMutexLock {
public:
    CMutexLock(CMutex& mutex, DWORD timeoutMs) : m_mutex(mutex), m_held(mutex.Lock(timeoutMs)) {}
    ~CMutexLock() {
        if (m_held) m_mutex.Unlock();
    }
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;
    explicit operator bool() const { return m_held; }

private:
    CMutex& m_mutex;
    BOOL m_held;
};
