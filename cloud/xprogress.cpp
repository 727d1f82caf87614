/*
 * Runs a worker function behind a modal dialog and returns its result. Run stores the arguments
 * and enters the modal loop, OnInitDialog starts the worker, and the worker's SetText, SetPos and
 * SetBarPos calls leave values in shared members that OnWorkerProgress shows on the user-interface
 * thread. The worker's end arrives as a command, on which Finish joins the thread and closes the
 * dialog.
 */
#include "cloud/xprogress.h"

#include <chrono>
#include <thread>

IMPLEMENT_DYNAMIC(XProgress, CNewDialog)

BEGIN_MESSAGE_MAP(XProgress, CNewDialog)
ON_MESSAGE(WM_WORKER_PROGRESS, OnWorkerProgress)
ON_WM_DESTROY()
END_MESSAGE_MAP()

XProgress::XProgress(CWnd* parent) : CNewDialog(kProgressTemplate, parent) {}

XProgress::~XProgress() = default;

int XProgress::Run(WorkerFunction worker, void* parameter, const CString& title) {
    m_worker = worker;
    m_parameter = parameter;
    m_title = title;
    m_result = 0;
    m_showCancel = true;
    int answer = int(DoModal());
    m_status.Empty(); // the next run starts without this run's status
    return answer;
}

BOOL XProgress::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (!m_title.IsEmpty()) SetDlgItemText(kProgressHeading, "<h1>" + m_title);
    if (!m_status.IsEmpty()) SetDlgItemText(kProgressStatus, m_status);
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(m_showCancel ? SW_SHOW : SW_HIDE);
    m_count = 0;
    m_position = 0;
    // Set before the worker starts: while the target is null, SetPos and SetBarPos drop their
    // values and Notify posts nothing.
    m_target = m_hWnd;
    WorkerFunction worker = m_worker;
    void* parameter = m_parameter;
    bool started =
        worker && m_progress.Start(
                      m_hWnd, [this, worker, parameter](CWorkerProgress&) { return worker(parameter, this); },
                      kProgressDone);
    if (!started) EndDialog(0);
    return TRUE;
}

void XProgress::Notify() {
    HWND target = m_target;
    // The exchange gives the old flag, so only the first call since the last handled message
    // posts: 100 quick SetBarPos calls cost one message, and the bar jumps to the last value.
    if (target && !m_notePending.exchange(true)) ::PostMessage(target, WM_WORKER_PROGRESS, 0, 0);
}

void XProgress::SetText(const CString& text) {
    if (m_progress.IsRunning()) {
        {
            std::lock_guard<std::mutex> hold(m_textMutex);
            m_pendingText = text;
        }
        // Raised after the text is stored, so the handler that sees the flag finds this text or a
        // newer one.
        m_textChanged = true;
        Notify();
        return;
    }
    m_status = text;
    if (m_hWnd) SetDlgItemText(kProgressStatus, text);
}

void XProgress::SetPos(int count) {
    if (!m_target) return;
    m_count = count;
    m_position = 0;
    m_rangeChanged = true;
    m_positionChanged = true;
    Notify();
}

void XProgress::SetBarPos(int position) {
    if (!m_target) return;
    m_position = position;
    m_positionChanged = true;
    Notify();
}

LRESULT XProgress::OnWorkerProgress(WPARAM, LPARAM) {
    // Cleared before the values are read: a value stored while this handler runs then posts a
    // message of its own and is not left unshown.
    m_notePending = false;
    if (m_rangeChanged.exchange(false))
        SendDlgItemMessage(kProgressBar, PBM_SETRANGE32, 0, LPARAM(int(m_count)));
    if (m_positionChanged.exchange(false))
        SendDlgItemMessage(kProgressBar, PBM_SETPOS, WPARAM(int(m_position)), 0);
    if (m_textChanged.exchange(false)) {
        {
            std::lock_guard<std::mutex> hold(m_textMutex);
            m_status = m_pendingText;
        }
        SetDlgItemText(kProgressStatus, m_status);
    }
    return 0;
}

BOOL XProgress::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kProgressDone) {
        Finish();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void XProgress::Finish() {
    if (!m_progress.IsFinished()) return;
    m_progress.CancelAndWait(); // only joins: the worker has returned
    m_result = m_progress.Result();
    EndDialog(m_result);
}

void XProgress::OnOK() {
    // Enter does not close the dialog: only the worker's end or "Abbrechen" does.
}

void XProgress::OnCancel() {
    // The worker may have returned while its command still waits in the queue; its result then
    // counts, not the cancel.
    if (m_progress.IsFinished()) {
        Finish();
        return;
    }
    if (!m_progress.IsRunning()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_progress.Cancel();
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
}

void XProgress::OnDestroy() {
    m_target = nullptr; // workers stop posting to the window that goes
    if (m_progress.IsRunning()) m_progress.CancelAndWait(5000);
    CNewDialog::OnDestroy();
}
