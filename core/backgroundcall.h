// CBackgroundCall: runs one job on a worker thread with a cancel flag that the job polls.
// Invariants:
// 1. States: idle (busy false) -> running (Start) -> idle when the job returns. Start while
//    running is refused and changes nothing.
// 2. The worker stores the result before it clears busy, so an owner that sees busy false
//    finds the result in place. The flags and the result are atomics.
// 3. CancelAndWait raises cancel and waits a bounded time (5 s); a job that outlives the
//    wait keeps running, cancel stays raised, and a new Start is refused until it ends.
// 4. The helper never goes away under its job: the destructor raises cancel and waits for
//    the job however long it takes. An owner therefore keeps everything the job touches
//    alive until its helper is destroyed (declare the helper after that data).
// 5. While the user-interface thread waits for the job, it serves the messages other threads
//    send to its windows, so a job that waits for a window (a message box) cannot deadlock
//    with its owner.
#pragma once

#include "platform/win/types.h"

#include <atomic>
#include <thread>

struct CBackgroundCall {
    using Function = int (*)(void* argument, const std::atomic<bool>* cancel);

    CBackgroundCall() = default;
    ~CBackgroundCall();
    CBackgroundCall(const CBackgroundCall&) = delete;
    CBackgroundCall& operator=(const CBackgroundCall&) = delete;

    BOOL Start(Function job, void* jobArgument);
    // Asks the job to stop and waits for it at most timeoutMs, looking every 50 ms.
    void CancelAndWait(DWORD timeoutMs = 5000);

    Function function = nullptr;
    void* argument = nullptr;
    std::atomic<bool> cancel{false};
    std::atomic<bool> busy{false};
    std::atomic<int> result{0};

private:
    static void ThreadProc(CBackgroundCall* call);
    std::thread m_thread;
};
