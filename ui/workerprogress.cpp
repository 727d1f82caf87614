/*
 * Runs a job through CBackgroundCall and shares its state with a dialog through atomics and one
 * string behind a mutex. On the worker thread the job's Report and SetItem calls post a notice,
 * which the dialog answers with Show on its own thread. The command posted at the end leads to
 * EndDialogWhenDone, which joins the thread and closes the dialog.
 */
#include "ui/workerprogress.h"

#include "core/privatemessages.h"
#include "platform/mfc/cdialog.h"
#include "platform/mfc/cwnd.h"

bool CWorkerProgress::Start(HWND dialog, Job job, UINT doneCommand) {
    if (m_call.busy) return false;
    m_dialog = dialog;
    m_doneCommand = doneCommand;
    m_job = std::move(job);
    m_permille = 0;
    m_cancelled = false;
    m_finished = false;
    m_result = 0;
    return m_call.Start(Run, this) != FALSE;
}

int CWorkerProgress::Run(void* self, const std::atomic<bool>*) {
    auto* p = static_cast<CWorkerProgress*>(self);
    int result = p->m_job(*p);
    p->m_result = result;
    p->m_finished = true;
    ::PostMessage(p->m_dialog, WM_COMMAND, p->m_doneCommand, 0);
    return result;
}

bool CWorkerProgress::CancelAndWait(DWORD timeoutMs) {
    // Without this test the join in EndDialogWhenDone would set the flag, and a successful job
    // would end as IDCANCEL.
    if (!m_finished) m_cancelled = true; // a job that has ended is only joined
    m_call.CancelAndWait(timeoutMs);
    return !m_call.busy;
}

void CWorkerProgress::Notify() {
    // exchange returns the old value, so only the call that turns the flag from false to true
    // posts a message.
    if (!m_notePending.exchange(true)) ::PostMessage(m_dialog, WM_WORKER_PROGRESS, 0, 0);
}

bool CWorkerProgress::Report(uint64_t done, uint64_t total) {
    // 1 of 3 gives 333; a done above total is held at 1000, and a total of 0 counts as 0.
    int permille = total == 0 ? 0 : int(std::min<uint64_t>(1000, done * 1000 / total));
    if (permille != m_permille.exchange(permille)) Notify();
    return !m_cancelled;
}

void CWorkerProgress::SetItem(const CString& item) {
    {
        std::lock_guard<std::mutex> lock(m_itemMutex);
        m_item = item;
    }
    Notify();
}

void CWorkerProgress::Show(CWnd* dialog, int barId, int labelId, int range) {
    // Cleared before the values are read, so a change arriving during Show posts a new message
    // instead of being lost.
    m_notePending = false;
    // At 333 thousandths a range of 200 gives position 66.
    if (CWnd* bar = dialog->GetDlgItem(barId))
        bar->SendMessage(PBM_SETPOS, WPARAM(int64_t(m_permille) * range / 1000), 0);
    if (!labelId) return;
    CString item;
    {
        std::lock_guard<std::mutex> lock(m_itemMutex);
        item = m_item;
    }
    CString shown;
    dialog->GetDlgItemText(labelId, shown);
    if (shown != item) dialog->SetDlgItemText(labelId, item);
}

void CWorkerProgress::EndDialogWhenDone(CDialog* dialog) {
    if (!m_finished) return;
    CancelAndWait(); // joins the thread; the job has ended already
    dialog->EndDialog(m_result && !m_cancelled ? IDOK : IDCANCEL);
}

void CWorkerProgress::CancelFromDialog(CDialog* dialog) {
    // The job may have ended while its command still waits in the queue; its own result then
    // decides how the dialog ends.
    if (m_finished) {
        EndDialogWhenDone(dialog);
        return;
    }
    if (!m_call.busy) {
        dialog->EndDialog(IDCANCEL);
        return;
    }
    Cancel();
    if (CWnd* button = dialog->GetDlgItem(IDCANCEL)) button->EnableWindow(FALSE);
}
