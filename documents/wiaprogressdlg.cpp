/*
 * Runs a transfer on a worker thread while a modal dialog shows its progress. The worker reports
 * through PostProgress and finally posts kCmdDone, on which the dialog joins it and closes.
 * Cancelling only raises a counter that the transfer's progress function must poll, so the dialog
 * stays open until the transfer returns.
 */
#include "documents/wiaprogressdlg.h"

#include "core/translationtable.h"
#include "platform/mfc/cprogressctrl.h"

namespace WiaWrap {
namespace {

constexpr UINT kMsgProgress = WM_APP + 41; // wParam status, lParam percent
constexpr int kCmdDone = 0x7F41;           // posted by the worker at its end
constexpr UINT kCancelText = 29070;        // "Abbrechen"
constexpr UINT kWaitText = 144;            // "Warten..."

} // namespace

CProgressDlg::CProgressDlg(CWnd* parent, std::function<long()> transfer)
    : CNewDialog(kProgressTemplate, parent), m_transfer(std::move(transfer)) {}

CProgressDlg::~CProgressDlg() {
    // A transfer still running sees the raised count at its next progress report; Join waits for
    // that.
    m_cancel.fetch_add(1);
    Join();
}

void CProgressDlg::Join() {
    if (m_worker.joinable()) m_worker.join();
}

BOOL CProgressDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    SendDlgItemMessage(kProgressBar, PBM_SETRANGE32, 0, 100);
    SetDlgItemText(IDCANCEL,
                   LoadedText(kCancelText).IsEmpty() ? CString("Abbrechen") : LoadedText(kCancelText));
    // Set before the thread starts, because the worker posts to this handle.
    m_window = m_hWnd;
    PostProgress(1, 0);
    m_worker = std::thread([this] {
        // The result is stored before the end is posted, so Result() is final once DoModal has
        // returned.
        m_result = m_transfer ? m_transfer() : 0;
        ::PostMessage(m_window.load(), WM_COMMAND, kCmdDone, 0);
    });
    return TRUE;
}

void CProgressDlg::PostProgress(long status, long percent) {
    if (HWND window = m_window.load()) ::PostMessage(window, kMsgProgress, WPARAM(status), LPARAM(percent));
}

void CProgressDlg::OnCancel() {
    m_cancel.fetch_add(1);
    // The caption comes from the string table as it stands.
    CString wait;
    if (!wait.LoadString(kWaitText)) wait = "...";
    SetDlgItemText(IDCANCEL, wait);
}

BOOL CProgressDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kCmdDone && lParam == 0) {
        // The worker's post is its last action, so this wait is short.
        Join();
        m_window = nullptr;
        EndDialog(8);
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

LRESULT CProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgProgress) {
        static const UINT texts[5] = {0, 29071, 29072, 0, 29073};
        // Statuses 0 and 3 have no text and move only the bar. A negative status becomes a huge
        // WPARAM and fails the range check.
        const UINT id = wParam < 5 ? texts[wParam] : 0;
        if (id != 0) {
            CString text;
            FormatText(text, id, int(lParam));
            SetDlgItemText(kProgressText, text);
        }
        SendDlgItemMessage(kProgressBar, PBM_SETPOS, WPARAM(lParam), 0);
        return 0;
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}

} // namespace WiaWrap
