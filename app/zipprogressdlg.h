// ZipProgressDlg: the progress of one backup or restore job, run on a worker thread while the
// dialog is shown. Invariants:
// 1. The job starts when the dialog is initialised and reports through CWorkerProgress; the
//    dialog ends only after the job has stored its result: IDOK when it succeeded, IDCANCEL
//    when it failed or was cancelled.
// 2. "Abbrechen" (and Escape) cancels the job and waits for its end; the dialog is never
//    destroyed while the job runs (its destructor joins the worker).
// 3. A restore job shows the heading "Daten wiederherstellen".
#pragma once

#include "ui/newdialog.h"
#include "ui/workerprogress.h"

constexpr UINT kZipProgressTemplate = 267;
constexpr int kZipProgressBar = 1036;
constexpr int kZipProgressFile = 1259;
constexpr int kZipProgressRange = 100;
constexpr UINT IDS_RESTORE_HEADING = 353;

class ZipProgressDlg : public CNewDialog {
public:
    ZipProgressDlg(CWnd* parent, bool restore, CWorkerProgress::Job job);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool WasCancelled() const { return m_progress.WasCancelled(); }

protected:
    afx_msg LRESULT OnWorkerProgress(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool m_restore;
    CWorkerProgress::Job m_job;
    CWorkerProgress m_progress; // last: joined before the job's data goes
};
