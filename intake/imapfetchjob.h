// CImapFetchJob: the mail fetch, or the list of the mailbox's folders, on a worker thread, for
// the progress dialog. Invariants:
// 1. The worker owns what it touches: at Start the account's settings are copied and its
//    connection handed over into a state that the worker and the job share; the caller's
//    account and result are never touched by the worker. The state lives until the last of the
//    two lets go, so a worker that outlives its dialog still works on live objects.
// 2. Cancel raises the stop flag and shuts the socket down, so the worker ends at once, even
//    inside a blocked read or a connect.
// 3. The result reaches the caller only through TakeResult after the worker ended; a
//    cancelled fetch yields nothing to merge.
// 4. The done callback runs on the worker after the result is in place, unless cancelled.
// 5. A folder list runs the same way; its names reach the caller through TakeFolders.
#pragma once

#include "intake/imapaccount.h"
#include "intake/mailfetchresult.h"

#include <functional>
#include <memory>

class CImapFetchJob {
public:
    CImapFetchJob() = default;
    ~CImapFetchJob();
    CImapFetchJob(const CImapFetchJob&) = delete;
    CImapFetchJob& operator=(const CImapFetchJob&) = delete;

    // Starts the fetch; false while one is running or when no thread can be started.
    BOOL Start(CImapAccount& account, std::shared_ptr<IFetchProgress> progress,
               std::function<void(BOOL ok)> onDone = nullptr);
    // Starts listing the account's folders (invariant 5); as Start.
    BOOL StartFolderList(CImapAccount& account, std::shared_ptr<IFetchProgress> progress,
                         std::function<void(BOOL ok)> onDone = nullptr);
    void Cancel();
    // Waits up to timeoutMs for the worker; true when it has ended.
    BOOL Wait(DWORD timeoutMs);
    BOOL IsRunning() const;
    // After the end: the fetch's result and whether its listing was complete; false when the
    // fetch failed, was cancelled or has not ended.
    BOOL TakeResult(CMailFetchResult& result, BOOL& listingComplete);
    // After the end of a folder list: the names; false when it failed, was cancelled or has not
    // ended.
    BOOL TakeFolders(CStringArray& names);

    struct State;

private:
    BOOL Run(CImapAccount& account, bool folders, std::shared_ptr<IFetchProgress> progress,
             std::function<void(BOOL ok)> onDone);

    std::shared_ptr<State> m_state;
};
