/*
 * Shows a mailbox operation in a modal dialog and returns its outcome once the dialog has closed.
 * OnInitDialog starts the job as a folder list when m_folders is set, else as a fetch; the worker
 * sends progress straight to the controls and posts IDOK when it ends. OnOK takes the outcome from
 * the job and turns it into the dialog's return value, and the two free functions at the end empty
 * the caller's container unless that value was IDOK.
 */
#include "intake/imapprogressdlg.h"

#include "core/translationtable.h"
#include "platform/win/types.h"

namespace {
constexpr DWORD kWorkerWaitMs = 5000;

constexpr UINT kWaitingText = 2990;    // "Warten auf den Server... (%d von %d Sekunden)"
constexpr UINT kFoldersHeading = 2993; // "<h1>Ordner des Postfachs abrufen..."
constexpr UINT kFoldersCaption = 2994; // "Ordner des Postfachs abrufen"

// Sends the bar's range and position and the waiting line from the worker; a window that is
// gone takes nothing.
class BarProgress : public IFetchProgress {
public:
    BarProgress(HWND bar, HWND waiting) : m_bar(bar), m_waiting(waiting) {}
    void SetRange(int count) override { ::SendMessage(m_bar, PBM_SETRANGE32, 0, LPARAM(count)); }
    void SetPos(int position) override { ::SendMessage(m_bar, PBM_SETPOS, WPARAM(position), 0); }
    void SetWaiting(int seconds, int limitSeconds) override {
        // After 12 of 60 seconds the line reads "Warten auf den Server... (12 von 60 Sekunden)"; 0
        // seconds gives an empty text, which clears it. The local text may go afterwards, since
        // SendMessage returns only when the window has handled it.
        const CString text = seconds > 0 ? FormatTextNew(kWaitingText, seconds, limitSeconds) : CString();
        ::SendMessage(m_waiting, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LPCTSTR(text)));
    }

private:
    HWND m_bar;
    HWND m_waiting;
};
// Invariant 4: runs the dialog; a worker still running afterwards is stopped and waited for a
// while. True when the dialog ended with OK.
bool Run(ImapProgressDlg& dlg) {
    const bool ok = dlg.DoModal() == IDOK;
    // After OnCancel the worker may still be winding down. Whether the wait succeeds does not
    // matter, because the worker holds its own state.
    if (dlg.GetJob().IsRunning()) {
        dlg.GetJob().Cancel();
        dlg.GetJob().Wait(kWorkerWaitMs);
    }
    return ok;
}
} // namespace

ImapProgressDlg::ImapProgressDlg(CImapAccount& account, CMailFetchResult& result, CWnd* parent)
    : CNewDialog(kImapProgressTemplate, parent), m_account(account), m_result(&result) {}

ImapProgressDlg::ImapProgressDlg(CImapAccount& account, CStringArray& folders, CWnd* parent)
    : CNewDialog(kImapProgressTemplate, parent), m_account(account), m_folders(&folders) {}

BOOL ImapProgressDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (m_job.IsRunning()) return TRUE;
    HWND self = m_hWnd;
    HWND bar = ::GetDlgItem(m_hWnd, kBar);
    auto progress = std::make_shared<BarProgress>(bar, ::GetDlgItem(m_hWnd, kWaiting));
    // Captures the window handle, not the dialog object, because the callback runs on the worker
    // and could outlast the dialog; posting does not make the worker wait for the window.
    auto done = [self](BOOL) { ::PostMessage(self, WM_COMMAND, IDOK, 0); };
    BOOL started = FALSE;
    if (m_folders) {
        CString heading = "<h1>Ordner des Postfachs abrufen...";
        LoadText(heading, kFoldersHeading);
        SetDlgItemText(kHeading, heading);
        CString caption = "Ordner des Postfachs abrufen";
        LoadText(caption, kFoldersCaption);
        SetWindowText(caption);
        m_folders->RemoveAll();
        started = m_job.StartFolderList(m_account, progress, done);
    } else {
        m_result->Clear();
        started = m_job.Start(m_account, progress, done);
    }
    if (!started) EndDialog(IDCANCEL);
    return TRUE;
}

void ImapProgressDlg::OnOK() {
    if (m_job.IsRunning()) return; // Enter while the fetch runs
    const BOOL ok = m_folders ? m_job.TakeFolders(*m_folders) : m_job.TakeResult(*m_result, m_complete);
    EndDialog(ok ? IDOK : IDCANCEL);
}

void ImapProgressDlg::OnCancel() {
    // Stopped first, so that an IDOK the worker posted a moment earlier can no longer take a
    // result.
    m_job.Cancel();
    if (CWnd* button = GetDlgItem(IDCANCEL)) button->EnableWindow(FALSE);
    EndDialog(IDCANCEL);
}

BOOL RunImapProgressDlg(CImapAccount& account, CMailFetchResult& result, CWnd* parent,
                        BOOL* listingComplete) {
    if (listingComplete) *listingComplete = FALSE;
    ImapProgressDlg dlg(account, result, parent);
    const bool ok = Run(dlg);
    if (!ok) {
        result.Clear();
        return FALSE;
    }
    if (listingComplete) *listingComplete = dlg.IsListingComplete();
    return TRUE;
}

BOOL RunImapFolderListDlg(CImapAccount& account, CStringArray& folders, CWnd* parent) {
    ImapProgressDlg dlg(account, folders, parent);
    const bool ok = Run(dlg);
    if (!ok) folders.RemoveAll();
    return ok ? TRUE : FALSE;
}
