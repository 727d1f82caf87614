// UebernahmeDlg: takes over the data of the previous version from its program folder: the
// record file (as "zulauf3.vdt"), "data.ini", the documents and the invoice groups.
// Invariants:
// 1. The take-over starts only for a folder holding "zulauf.exe", after the question, and only
//    while no other program copy holds the data folder (the lock stays until the restart).
// 2. The worker copies everything into a staging folder inside the base folder (the record
//    file under its shared lock); the live files are replaced by renames on the user-interface
//    thread after the stores let go of them, and only when the record file and "data.ini"
//    were copied. Every file that could not be copied is listed to the user.
// 3. The program restarts only after the files were moved into place; a cancelled or failed
//    take-over leaves the live data as they were.
// 4. The worker reports through CWorkerProgress; the dialog joins it before it goes.
#pragma once

#include "app/backupzip.h"
#include "ui/newdialog.h"
#include "ui/workerprogress.h"

constexpr UINT kTakeOverTemplate = 265;
constexpr UINT kTakeOverHintTemplate = 266;
constexpr int kTakeOverFolder = 1131;
constexpr int kTakeOverBrowse = 1010;
constexpr int kTakeOverStart = 3;
constexpr int kTakeOverBar = 1036;
constexpr int kTakeOverLabel = 1257;
constexpr int kTakeOverHintCheck = 1250;
constexpr UINT IDS_TAKEOVER_RESTART = 351;
constexpr UINT IDS_TAKEOVER_PROGRAM = 352;
constexpr UINT IDS_TAKEOVER_INCOMPLETE = 2965;
constexpr UINT IDS_TAKEOVER_QUESTION = 2972;
constexpr UINT IDS_TAKEOVER_QUESTION_BUTTONS = 2973;

// What the worker copied: staged files, the files it could not copy, and whether the record
// file or "data.ini" failed (then nothing may be moved into place).
struct TakeOverResult {
    RestoreStage stage;
    CStringArray leftOut;
    bool essentialFailed = false;
};
// The copy of the take-over (worker side, no windows); false when cancelled or essential files
// failed.
bool CopyPreviousVersion(const CString& oldFolder, TakeOverResult& result, CWorkerProgress* progress);
// The live file of a file staged at `relative` below a take-over's staging folder (only what
// CopyPreviousVersion stages), else "".
CString TakeOverLivePlace(const CString& relative);
// The folder the previous version was installed in ("" when none is found).
CString FindPreviousVersion();

class UebernahmeDlg : public CNewDialog {
public:
    explicit UebernahmeDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    CString m_strFolder;
    TakeOverResult m_result;

protected:
    afx_msg void OnBrowse();
    afx_msg void OnStart();
    afx_msg LRESULT OnWorkerProgress(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CWorkerProgress m_progress; // last: joined before the result goes
};

class UebernahmeHinweisDlg : public CNewDialog {
public:
    explicit UebernahmeHinweisDlg(CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    // "Nein" (and closing) takes the check box too: it counts whatever the answer.
    void OnCancel() override;
    int m_nDontShowAgain = 0;
};

// The hint at start-up (CzulaufApp::s_takeOverHint): true for "JA".
bool RunTakeOverHint(CWnd* parent, bool& dontShowAgain);
// Command 33017: the dialog, the move into place, the messages and the restart.
bool RunTakeOverCommand(CWnd* page);
