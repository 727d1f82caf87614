/*
 * Coordinates a background transfer with the threads that stop it or queue names for it, through
 * two polled flags and one timed lock. A reset first waits for the transfer and then empties the
 * list, and fetching the state through InitCloudTransferState includes such a reset.
 */
#include "cloud/cloudtransferstate.h"

#include "core/programfolders.h"

#include <chrono>
#include <thread>

void CCloudTransferState::WaitIdle() {
    if (!busy) return;
    stop = 1;
    auto start = std::chrono::steady_clock::now();
    // The steady clock keeps the limit right when the system time is changed.
    while (busy && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kIdleWaitMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleStepMs));
    if (!busy) stop = 0; // a transfer that outlived the wait still sees the request to stop
}

bool CCloudTransferState::AddPending(const CString& name) {
    std::unique_lock<std::timed_mutex> hold(lock, std::chrono::milliseconds(kLockWaitMs));
    if (!hold.owns_lock()) return false;
    pendingNames.Add(name);
    return true;
}

bool CCloudTransferState::GetPending(CMyStringArray& names) {
    // Emptied before the lock is tried, so that a failure does not leave the caller with names
    // from an earlier call.
    names.RemoveAll();
    std::unique_lock<std::timed_mutex> hold(lock, std::chrono::milliseconds(kLockWaitMs));
    if (!hold.owns_lock()) return false;
    names.Append(pendingNames);
    return true;
}

namespace {
CCloudTransferState& TheTransferState() {
    static CCloudTransferState state;
    return state;
}
} // namespace

CCloudTransferState* InitCloudTransferState() {
    ResetCloudTransferState();
    return &TheTransferState();
}

void ResetCloudTransferState() {
    CCloudTransferState& state = TheTransferState();
    state.WaitIdle();
    {
        std::unique_lock<std::timed_mutex> hold(state.lock, std::chrono::milliseconds(state.kLockWaitMs));
        if (hold.owns_lock()) state.pendingNames.RemoveAll();
    }
    state.busy = 0;
    state.stop = 0;
}

CString GetCloudFilesPath(const CString& name) {
    return name.IsEmpty() ? GetBasePath("files") : GetBasePath("files/" + name);
}
