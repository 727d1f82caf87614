#include "intake/imapprogressdlg.h"

#include "core/translationtable.h"
#include "platform/win/types.h"

namespace {
constexpr DWORD kWorkerWaitMs = 5000;

constexpr UINT kWaitingText = 2990; // "Warten auf den Server... (%d von %d Sekunden)"

// Sends the bar's range and position and the waiting line from the worker; a window that is
// gone takes nothing.
class BarProgress : public IFetchProgress {
public:
    BarProgress(HWND bar, HWND waiting) : m_bar(bar), m_waiting(waiting) {}
    void SetRange(int count) override { ::SendMessage(m_bar, PBM_SETRANGE32, 0, LPARAM(count)); }
    void SetPos(int position) override { ::SendMessage(m_bar, PBM_SETPOS, WPARAM(position), 0); }
    void SetWaiting(int seconds, int limitSeconds) override {
        const CString text = seconds > 0 ? FormatTextNew(kWaitingText, seconds, limitSeconds) : CString();
        ::SendMessage(m_waiting, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LPCTSTR(text)));
    }

private:
    HWND m_bar;
    HWND m_waiting;
};
} // namespace

ImapProgressDlg::ImapProgressDlg(CImapAccount& account, XJsonValue& result, CWnd* parent)
    : CNewDialog(kImapProgressTemplate, parent), m_account(account), m_result(result) {}

BOOL ImapProgressDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (m_job.IsRunning()) return TRUE;
    m_result.Clear();
    HWND self = m_hWnd;
    HWND bar = ::GetDlgItem(m_hWnd, kBar);
    auto progress = std::make_shared<BarProgress>(bar, ::GetDlgItem(m_hWnd, kWaiting));
    if (!m_job.Start(m_account, progress, [self](BOOL) { ::PostMessage(self, WM_COMMAND, IDOK, 0); }))
        EndDialog(IDCANCEL);
    return TRUE;
}

void ImapProgressDlg::OnOK() {
    if (m_job.IsRunning()) return; // Enter while the fetch runs
    EndDialog(m_job.TakeResult(m_result, m_complete) ? IDOK : IDCANCEL);
}

void ImapProgressDlg::OnCancel() {
    m_job.Cancel();
    if (CWnd* button = GetDlgItem(IDCANCEL)) button->EnableWindow(FALSE);
    EndDialog(IDCANCEL);
}

BOOL RunImapProgressDlg(CImapAccount& account, XJsonValue& result, CWnd* parent, BOOL* listingComplete) {
    if (listingComplete) *listingComplete = FALSE;
    ImapProgressDlg dlg(account, result, parent);
    const bool ok = dlg.DoModal() == IDOK;
    if (dlg.GetJob().IsRunning()) {
        dlg.GetJob().Cancel();
        dlg.GetJob().Wait(kWorkerWaitMs);
    }
    if (!ok) {
        result.Clear();
        return FALSE;
    }
    if (listingComplete) *listingComplete = dlg.IsListingComplete();
    return TRUE;
}
