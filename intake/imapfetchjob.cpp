/*
 * Runs one mailbox operation at a time on a detached worker and hands its outcome back across
 * threads. Run builds a shared State, moves the connection into it and starts the thread; the
 * worker fills the state, marks it done under the mutex and then calls the callback. The owner
 * asks IsRunning or blocks in Wait, then collects with TakeResult or TakeFolders. A raised stop
 * flag overrides even a finished state: neither taker yields anything then.
 */
#include "intake/imapfetchjob.h"

#include "platform/win/uithread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// done, ok and complete are written and read under the mutex; stop is atomic because Cancel raises
// it without the lock while the worker reads it.
struct CImapFetchJob::State {
    explicit State(const CImapAccount& source) : account(source) {}
    CImapAccount account;
    bool folders = false; // a folder list instead of a fetch
    CMailFetchResult result;
    CStringArray names;
    std::atomic<bool> stop{false};
    std::shared_ptr<IFetchProgress> progress;
    std::function<void(BOOL)> onDone;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    BOOL ok = FALSE;
    BOOL complete = FALSE;
};

CImapFetchJob::~CImapFetchJob() {
    Cancel();
}

BOOL CImapFetchJob::IsRunning() const {
    if (!m_state) return FALSE;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return !m_state->done;
}

BOOL CImapFetchJob::Start(CImapAccount& account, std::shared_ptr<IFetchProgress> progress,
                          std::function<void(BOOL ok)> onDone) {
    return Run(account, false, std::move(progress), std::move(onDone));
}

BOOL CImapFetchJob::StartFolderList(CImapAccount& account, std::shared_ptr<IFetchProgress> progress,
                                    std::function<void(BOOL ok)> onDone) {
    return Run(account, true, std::move(progress), std::move(onDone));
}

BOOL CImapFetchJob::Run(CImapAccount& account, bool folders, std::shared_ptr<IFetchProgress> progress,
                        std::function<void(BOOL ok)> onDone) {
    if (IsRunning()) return FALSE;
    auto state = std::make_shared<State>(account);
    account.HandOverConnection(state->account);
    state->folders = folders;
    state->progress = std::move(progress);
    state->onDone = std::move(onDone);
    try {
        std::thread([state] {
            BOOL ok = state->folders
                          ? state->account.ListFolders(state->names, state->progress.get(), &state->stop)
                          : state->account.FetchMessages(state->result, state->progress.get(), &state->stop);
            if (state->stop) ok = FALSE;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->ok = ok;
                state->complete = state->account.IsListingComplete();
                state->done = true;
            }
            state->ended.notify_all();
            // Called after done is set and the lock released, so a callback that leads to
            // IsRunning or TakeResult finds the job ended and cannot deadlock on the mutex.
            if (!state->stop && state->onDone) state->onDone(ok);
        }).detach();
    } catch (...) {
        return FALSE;
    }
    m_state = std::move(state);
    return TRUE;
}

void CImapFetchJob::Cancel() {
    if (!m_state) return;
    // The flag goes up before the socket shuts, so a worker woken by the broken read already sees
    // that it was stopped.
    m_state->stop = true;
    m_state->account.Cancel();
}

BOOL CImapFetchJob::Wait(DWORD timeoutMs) {
    if (!m_state) return TRUE;
    // In slices: between them the messages the worker's progress may be sending to a window
    // are served, or a wait on the user-interface thread would hold the worker up.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        platform::win::ServePendingSends();
        std::unique_lock<std::mutex> lock(m_state->mutex);
        // With a time-out of 50 ms the slices end at about 20, 40 and 50 ms; with 0 the predicate
        // is still tested once, which makes the call a plain poll.
        auto slice = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        if (m_state->ended.wait_until(lock, slice, [this] { return m_state->done; })) return TRUE;
        if (std::chrono::steady_clock::now() >= end) return FALSE;
    }
}

BOOL CImapFetchJob::TakeResult(CMailFetchResult& result, BOOL& listingComplete) {
    listingComplete = FALSE;
    if (!m_state) return FALSE;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->done || !m_state->ok || m_state->stop) return FALSE;
    // Moved, not copied, so the entries can be taken once; TakeFolders copies its names instead.
    result = std::move(m_state->result);
    listingComplete = m_state->complete;
    return TRUE;
}

BOOL CImapFetchJob::TakeFolders(CStringArray& names) {
    names.RemoveAll();
    if (!m_state) return FALSE;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->done || !m_state->ok || m_state->stop || !m_state->folders) return FALSE;
    names.Copy(m_state->names);
    return TRUE;
}
