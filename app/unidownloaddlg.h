// CUniDownloadDlg: one network job (the update query or the installer download) on a worker
// thread behind a progress bar. Invariants:
// 1. The job starts through the deferred command 49173 that the dialog posts to itself when it
//    is initialised, so the dialog is on the screen first.
// 2. The dialog ends only after the job has stored its result: IDOK when it succeeded, else
//    IDCANCEL. "Abbrechen" cancels the job (its transfer stops within a progress callback)
//    and waits for its end; the worker is joined before anything it touches goes.
#pragma once

#include "ui/newdialog.h"
#include "ui/workerprogress.h"

constexpr UINT kDownloadTemplate = 24600;
constexpr int kDownloadHeading = 49170;
constexpr int kDownloadLine = 49158;
constexpr int kDownloadBar = 49175;
constexpr int kDownloadStart = 49173;
constexpr int kDownloadRange = 1000;

class CUniDownloadDlg : public CNewDialog {
public:
    CUniDownloadDlg(CWnd* parent, CWorkerProgress::Job job);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool WasCancelled() const { return m_progress.WasCancelled(); }

    CString m_strLine; // replaces the second line when set

protected:
    afx_msg void OnStart();
    afx_msg LRESULT OnWorkerProgress(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CWorkerProgress::Job m_job;
    CWorkerProgress m_progress; // last: joined before the job's data goes
};
