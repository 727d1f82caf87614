// ImapProgressDlg: the fetch's progress dialog (template 263) and RunImapProgressDlg. Invariants:
// 1. The fetch runs on the worker of a CImapFetchJob that owns copies of what it touches; the
//    caller's account and result are touched only on the user-interface thread, after the
//    dialog has ended.
// 2. The bar's range is 32-bit (PBM_SETRANGE32): counts above 65,535 never wrap.
// 3. The worker's end is posted as WM_COMMAND IDOK; the dialog then ends with IDOK only when
//    the fetch succeeded. An IDOK while the worker still runs (the Enter key) does nothing.
// 4. Cancel (the button or Escape) stops the worker, shuts its socket and ends with IDCANCEL;
//    nothing is merged then. RunImapProgressDlg waits up to 5000 ms for the worker; one that
//    is still running afterwards works on its own objects and is never waited for again.
// 5. While the server sends nothing, the line under the bar counts the seconds of silence
//    against the bound that ends the wait at the latest (the silence time-out, the answer's limit
//    or the folder list's deadline, whichever comes first); it is empty while data flows.
// 6. The folder list runs in the same dialog under its own caption and heading, with the same
//    worker, Cancel and waiting line (RunImapFolderListDlg); the bar stands still.
#pragma once

#include "intake/imapaccount.h"
#include "intake/mailfetchresult.h"
#include "intake/imapfetchjob.h"
#include "ui/newdialog.h"

constexpr UINT kImapProgressTemplate = 263;

class ImapProgressDlg : public CNewDialog {
public:
    static constexpr int kBar = 1036;
    static constexpr int kWaiting = 1037; // the line that says how long the server is silent

    static constexpr int kHeading = 1002;

    ImapProgressDlg(CImapAccount& account, CMailFetchResult& result, CWnd* parent);
    // Invariant 6: the folder list into `folders`.
    ImapProgressDlg(CImapAccount& account, CStringArray& folders, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Whether the finished fetch read the whole listing (the merge may then drop vanished
    // mails).
    BOOL IsListingComplete() const { return m_complete; }
    CImapFetchJob& GetJob() { return m_job; }

private:
    CImapAccount& m_account;
    CMailFetchResult* m_result = nullptr;
    CStringArray* m_folders = nullptr;
    CImapFetchJob m_job;
    BOOL m_complete = FALSE;
};

// Runs the progress dialog on the account (connected or not) and fills `result`; true when the
// fetch ended with success. `listingComplete` (may be null) receives invariant 3's flag.
BOOL RunImapProgressDlg(CImapAccount& account, CMailFetchResult& result, CWnd* parent,
                        BOOL* listingComplete = nullptr);
// Lists the account's folders under the progress dialog (invariant 6) into `folders`; true when
// the list came (the connection's errors have been shown then, a cancelled list shows none).
BOOL RunImapFolderListDlg(CImapAccount& account, CStringArray& folders, CWnd* parent);
