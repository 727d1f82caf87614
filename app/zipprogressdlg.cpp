/*
 * Starts a job on a worker when the dialog opens, draws its progress on each worker message, and
 * leaves both closing paths to m_progress.
 */
#include "app/zipprogressdlg.h"

#include "core/translationtable.h"

BEGIN_MESSAGE_MAP(ZipProgressDlg, CNewDialog)
ON_MESSAGE(WM_WORKER_PROGRESS, OnWorkerProgress)
END_MESSAGE_MAP()

ZipProgressDlg::ZipProgressDlg(CWnd* parent, bool restore, CWorkerProgress::Job job)
    : CNewDialog(kZipProgressTemplate, parent), m_restore(restore), m_job(std::move(job)) {}

BOOL ZipProgressDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (m_restore) {
        CString heading;
        LoadText(heading, IDS_RESTORE_HEADING);
        SetDlgItemText(1002, "<h1>" + heading);
        SetWindowText(heading);
    }
    if (CWnd* bar = GetDlgItem(kZipProgressBar)) {
        // The range is set before the job starts, so the first report already meets a bar that
        // counts to kZipProgressRange.
        bar->SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, kZipProgressRange));
        bar->SendMessage(PBM_SETPOS, 0, 0);
    }
    // Without a worker nothing would ever report an end, so the dialog closes itself as failed.
    if (!m_progress.Start(m_hWnd, m_job)) EndDialog(IDCANCEL);
    return TRUE;
}

LRESULT ZipProgressDlg::OnWorkerProgress(WPARAM, LPARAM) {
    m_progress.Show(this, kZipProgressBar, kZipProgressFile, kZipProgressRange);
    return 0;
}

void ZipProgressDlg::OnOK() {
    m_progress.EndDialogWhenDone(this);
}

void ZipProgressDlg::OnCancel() {
    m_progress.CancelFromDialog(this);
}
