// CWorkerProgress: one job on a worker thread behind a dialog's progress bar, shared by the
// backup, restore, take-over and download dialogs. Invariants:
// 1. The worker never sends to a window and never blocks on the user-interface thread: it
//    stores its progress and current item here and posts WM_WORKER_PROGRESS to the dialog
//    (at most one such message waits at a time); the dialog reads the values in Show.
// 2. When the job returns, its result is stored first and then WM_COMMAND IDOK (or the done
//    command the dialog chose) is posted to the dialog; IsFinished turns true only after the
//    result is in place.
// 3. Cancel only raises a flag that the job polls (through Report and IsCancelled); the owner
//    then waits for the job's IDOK, or CancelAndWait joins it. The helper's destructor waits
//    for a running job however long it takes, so everything the job touches (declared before
//    the helper in its owner) outlives it.
#pragma once

#include "core/backgroundcall.h"
#include "platform/mfc/afx.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class CDialog;
class CWnd;

class CWorkerProgress {
public:
    using Job = std::function<int(CWorkerProgress& progress)>;

    CWorkerProgress() = default;
    CWorkerProgress(const CWorkerProgress&) = delete;
    CWorkerProgress& operator=(const CWorkerProgress&) = delete;

    // User-interface thread: starts the job for the dialog; false when no thread could start.
    // The job's end is posted as WM_COMMAND doneCommand.
    bool Start(HWND dialog, Job job, UINT doneCommand = IDOK);
    void Cancel() { m_cancelled = true; }
    // Cancels and waits up to timeoutMs for the job's end; true when it has ended.
    bool CancelAndWait(DWORD timeoutMs = 5000);
    bool IsRunning() const { return m_call.busy; }
    bool IsFinished() const { return m_finished; }
    bool WasCancelled() const { return m_cancelled; }
    int Result() const { return m_result; }
    // The owner dialog's OnOK (the job's end arrives as IDOK): ends the dialog once the job has
    // ended, with IDOK when it succeeded and was not cancelled; does nothing while it runs.
    void EndDialogWhenDone(CDialog* dialog);
    // The owner dialog's OnCancel: before the job started the dialog ends at once; while it runs
    // the job is cancelled and "Abbrechen" disabled (the end follows as IDOK).
    void CancelFromDialog(CDialog* dialog);
    // Puts the progress into the bar (range 0..range) and the item into the label (0: none).
    void Show(CWnd* dialog, int barId, int labelId, int range);

    // Worker thread: the share done; false when the user cancelled.
    bool Report(uint64_t done, uint64_t total);
    void SetItem(const CString& item);
    bool IsCancelled() const { return m_cancelled; }
    const std::atomic<bool>* CancelFlag() const { return &m_cancelled; }
    // The share done in thousandths.
    int Permille() const { return m_permille; }

private:
    static int Run(void* self, const std::atomic<bool>* cancel);
    void Notify();

    HWND m_dialog = nullptr;
    UINT m_doneCommand = IDOK;
    Job m_job;
    std::atomic<int> m_permille{0};
    std::atomic<bool> m_notePending{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_result{0};
    std::mutex m_itemMutex;
    CString m_item;
    CBackgroundCall m_call; // last: destroyed (and joined) first
};
