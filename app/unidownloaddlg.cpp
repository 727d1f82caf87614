/*
 * Shows a job's progress in a dialog that starts the job by itself. OnInitDialog prepares the
 * texts and posts the start command, OnStart hands the job to m_progress, and the worker's
 * messages then redraw the bar; OK and Cancel are left to m_progress as well.
 */
#include "app/unidownloaddlg.h"

#include "core/webaddresses.h"

BEGIN_MESSAGE_MAP(CUniDownloadDlg, CNewDialog)
ON_COMMAND(kDownloadStart, OnStart)
ON_MESSAGE(WM_WORKER_PROGRESS, OnWorkerProgress)
END_MESSAGE_MAP()

CUniDownloadDlg::CUniDownloadDlg(CWnd* parent, CWorkerProgress::Job job)
    : CNewDialog(kDownloadTemplate, parent), m_job(std::move(job)) {}

BOOL CUniDownloadDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    CString heading;
    GetDlgItemText(kDownloadHeading, heading);
    heading.Replace("<big>", "<h1>");
    heading.Replace("</big>", "</h1>");
    SetDlgItemText(kDownloadHeading, BrandCompanyName(heading));
    if (!m_strLine.IsEmpty()) SetDlgItemText(kDownloadLine, BrandCompanyName(m_strLine));
    if (CWnd* bar = GetDlgItem(kDownloadBar)) bar->SendMessage(PBM_SETRANGE32, 0, kDownloadRange);
    // Posted so that the job starts only after this initialisation has returned.
    PostMessage(WM_COMMAND, kDownloadStart, 0);
    return TRUE;
}

void CUniDownloadDlg::OnStart() {
    // A repeated start command must not run the job a second time, even after it has finished.
    if (m_progress.IsRunning() || m_progress.IsFinished()) return;
    if (!m_progress.Start(m_hWnd, m_job)) EndDialog(IDCANCEL);
}

LRESULT CUniDownloadDlg::OnWorkerProgress(WPARAM, LPARAM) {
    m_progress.Show(this, kDownloadBar, 0, kDownloadRange);
    return 0;
}

void CUniDownloadDlg::OnOK() {
    m_progress.EndDialogWhenDone(this);
}

void CUniDownloadDlg::OnCancel() {
    m_progress.CancelFromDialog(this);
}
