// XProgress: the modal progress dialog of the cloud transfers; it runs one worker function on a
// worker thread and closes with its result. Invariants:
// 1. States: opening -> running (busy, worker thread) -> cancelling (cancel set, "Abbrechen"
//    disabled) -> finished (the worker posted 53353) -> closed with the worker's result.
//    Cancelling never closes the dialog while the worker runs: it ends only with the result.
// 2. The worker never touches a window: SetText, SetPos and SetBarPos called on the worker
//    thread store the values and post one message; the dialog shows them on the user-interface
//    thread. The worker reads the cancel flag through IsCancelled.
// 3. The dialog is never destroyed under a running worker: WM_DESTROY raises cancel and waits up
//    to 5 s, and the dialog object's destructor waits for the worker however long it takes.
// 4. A status set before the dialog opens is shown when it opens; a run's status is forgotten
//    when its dialog closes.
// 5. When no worker thread can start, the dialog closes at once with 0.
#pragma once

#include "ui/newdialog.h"
#include "ui/workerprogress.h"

#include <atomic>
#include <mutex>

constexpr UINT kProgressTemplate = 24715;
constexpr int kProgressHeading = 49170;
constexpr int kProgressStatus = -16297;
constexpr int kProgressBar = 49175;
constexpr UINT kProgressDone = 53353; // "Fertig": the worker has returned

class XProgress : public CNewDialog {
    DECLARE_DYNAMIC(XProgress)
public:
    using WorkerFunction = int (*)(void* parameter, XProgress* dialog);

    explicit XProgress(CWnd* parent);
    ~XProgress() override;

    // Runs `worker` with `parameter` in the modal dialog titled `title`; the worker's result, or
    // IDCANCEL when the dialog was cancelled before the worker started.
    int Run(WorkerFunction worker, void* parameter, const CString& title);

    // Any thread: the status line (invariants 2 and 4).
    void SetText(const CString& text);
    // Any thread: the bar's range becomes 0..count and its position 0; nothing before the
    // dialog has opened.
    void SetPos(int count);
    // Any thread: the bar's position within the range of SetPos.
    void SetBarPos(int position);
    // The user asked to stop; workers poll it between steps.
    bool IsCancelled() const { return m_progress.IsCancelled(); }
    bool IsBusy() const { return m_progress.IsRunning(); }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;

    const CString& Title() const { return m_title; }
    const CString& Status() const { return m_status; }
    bool ShowsCancel() const { return m_showCancel; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnWorkerProgress(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Worker side: asks the dialog to show the stored values (one message waits at a time).
    void Notify();
    void Finish();

    WorkerFunction m_worker = nullptr;
    void* m_parameter = nullptr;
    int m_result = 0;
    CString m_title;
    CString m_status;
    bool m_showCancel = true;
    std::atomic<HWND> m_target{nullptr}; // the window workers post to; null once it closes
    std::atomic<bool> m_notePending{false};
    std::atomic<int> m_count{0};
    std::atomic<int> m_position{0};
    std::atomic<bool> m_rangeChanged{false};
    std::atomic<bool> m_positionChanged{false};
    std::atomic<bool> m_textChanged{false};
    std::mutex m_textMutex;
    CString m_pendingText;      // under m_textMutex
    CWorkerProgress m_progress; // last: joined before anything the worker touches goes
};
