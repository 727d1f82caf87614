#include "core/backgroundcall.h"

#include "platform/win/uithread.h"

#include <chrono>
#include <system_error>

void CBackgroundCall::ThreadProc(CBackgroundCall* call) {
    int value = call->function(call->argument, &call->cancel);
    call->cancel = false;
    call->result = value;
    call->busy = false; // last: whoever sees it false finds the result
}

namespace {
// One step of waiting for a worker: the messages it may be sending are served first.
void WaitStep(int ms) {
    platform::win::ServePendingSends();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

CBackgroundCall::~CBackgroundCall() {
    if (busy) cancel = true;
    while (busy) WaitStep(10);
    if (m_thread.joinable()) m_thread.join();
}

BOOL CBackgroundCall::Start(Function job, void* jobArgument) {
    if (busy || !job) return FALSE;
    if (m_thread.joinable()) m_thread.join(); // the previous job has ended; only its thread is left
    function = job;
    argument = jobArgument;
    result = 0;
    cancel = false;
    busy = true;
    try {
        m_thread = std::thread(ThreadProc, this);
    } catch (const std::system_error&) {
        busy = false;
        return FALSE;
    }
    return TRUE;
}

void CBackgroundCall::CancelAndWait(DWORD timeoutMs) {
    if (!busy) return;
    cancel = true;
    auto start = std::chrono::steady_clock::now();
    while (busy && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeoutMs))
        WaitStep(50);
    if (!busy) {
        cancel = false;
        if (m_thread.joinable()) m_thread.join();
    }
}
