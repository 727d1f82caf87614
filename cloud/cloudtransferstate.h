// CCloudTransferState: the state of the cloud drive's background file transfers, one per
// process, and the local folder of the cloud drive's files. Invariants:
// 1. The pending names are touched only under the state's lock (waiting at most 1000 ms); a
//    caller that does not get the lock leaves the list as it is.
// 2. busy and stop are flags polled across threads: a transfer sets busy while it runs and
//    looks at stop between steps; WaitIdle raises stop, waits at most 10 s for busy to fall and
//    lowers stop again only when it did.
// 3. The program's exit waits for the transfers through WaitIdle; with nothing busy it returns
//    at once and leaves stop at 0.
#pragma once

#include "core/mystringarray.h"

#include <atomic>
#include <mutex>

class CCloudTransferState {
public:
    static constexpr DWORD kLockWaitMs = 1000;
    static constexpr DWORD kIdleWaitMs = 10000;
    static constexpr DWORD kIdleStepMs = 200;

    // Waits for a running transfer to stop (invariant 2).
    void WaitIdle();
    // Adds a name under the lock; false when the lock was not obtained.
    bool AddPending(const CString& name);
    // The pending names under the lock; false (and `names` empty) when the lock was not obtained.
    bool GetPending(CMyStringArray& names);

    std::atomic<int> busy{0};
    std::atomic<int> stop{0};
    std::timed_mutex lock;
    CMyStringArray pendingNames;
};

// Builds the process-wide state on first use, resets it and returns it.
CCloudTransferState* InitCloudTransferState();
// WaitIdle, then under the lock the pending names are removed; busy and stop become 0.
void ResetCloudTransferState();
// "<base>files" for an empty name, else "<base>files/<name>": the cloud drive's local files.
CString GetCloudFilesPath(const CString& name);
