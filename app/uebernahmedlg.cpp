/*
 * Copies the previous program's data into a staging folder and then swaps it in for the live
 * files. UebernahmeDlg settles the source folder, takes the data folder for itself and runs
 * CopyPreviousVersion on a worker, which fills m_result with the planned moves and the files left
 * out. RunTakeOverCommand reads that result once the dialog has closed, moves the files, and then
 * either lets other program copies in again or posts the restart. TakeOverLivePlace maps a staged
 * path back to its live file and has to match what CopyPreviousVersion stages.
 */
#include "app/uebernahmedlg.h"

#include "app/programpresence.h"
#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "core/programfolders.h"
#include "core/registryvalues.h"
#include "core/translationtable.h"
#include "frame/newframe.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/ddx.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/fileops.h"
#include "store/storejournal.h"
#include "ui/htmlmessagebox.h"
#include "ui/newcheckbox.h"

#include "app/kennwortdlg.h"

namespace {

const char* const kPreviousKey =
    "HKEY_CURRENT_USER/Software/Quandor/Rechnungszulaufsbuch/Rechnungszulaufsbuch";
const char* const kPreviousDefault = "c:\\quandor\\zulaufsbuch";
// The data files a take-over writes, by their names in this program's data folder.
const char* const kStore = "zulauf3.vdt";
// These two files have the same names in the old folder; the record file is "zulauf.vdt" there and
// gets its new name while it is copied.
const char* const kSettings = "data.ini";
const char* const kGroups = "regruppen.txt";

CString WithSeparator(CString folder) {
    if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\") folder += "/";
    return folder;
}

// An empty folder has to be refused first: WithSeparator leaves it empty, and the test would then
// look for "zulauf.exe" in the current directory.
bool HoldsPreviousProgram(const CString& folder) {
    return !folder.IsEmpty() && FileExists(WithSeparator(folder) + "zulauf.exe");
}

} // namespace

CString FindPreviousVersion() {
    CString folder = ReadRegistryValue(kPreviousKey, "Path");
    if (HoldsPreviousProgram(folder)) return folder;
    return HoldsPreviousProgram(kPreviousDefault) ? CString(kPreviousDefault) : CString();
}

// Journals are asked for first, before the path is judged by its parts. After that "pdf/a.pdf"
// gives the document's path, while "pdf/x/a.pdf" (second slash), "a.pdf" (no slash) and
// "daten/other.txt" (not one of the three data files) give "".
CString TakeOverLivePlace(const CString& relative) {
    const int slash = relative.Find('/');
    const CString folder = relative.Left(slash), name = relative.Mid(slash + 1);
    if (CString journal = RestoreStage::JournalPlace(relative, TakeOverLivePlace); !journal.IsEmpty())
        return journal;
    if (slash < 0 || name.Find('/') >= 0) return CString();
    if (folder == "pdf") return GetPdfFolderPath(name);
    for (const char* data : {kStore, kSettings, kGroups})
        if (folder == "daten" && name == data) return GetDataFilePath(name);
    return CString();
}

// On false the stage is discarded, but leftOut and essentialFailed stay filled, as
// RunTakeOverCommand builds its message from them. Documents are still tried after an essential
// file has failed, so that the list names those failures too.
bool CopyPreviousVersion(const CString& oldFolder, TakeOverResult& result, CWorkerProgress* progress) {
    CString old = WithSeparator(oldFolder);
    result.stage.Discard();
    result.leftOut.RemoveAll();
    result.essentialFailed = false;
    CStringArray documents;
    FindFiles(old + "pdf/*.*", documents);
    // One step for each document plus the record file and the settings: 5 documents make 7 steps,
    // and the last one (k = 4) reports 4 + 3 = 7. The groups file is not counted.
    uint64_t steps = uint64_t(documents.GetSize()) + 2;
    result.stage.folder = platform::MakePrivateFolder(GetBaseFolder().GetString(), ".takeover-").c_str();
    if (result.stage.folder.IsEmpty() ||
        !platform::CreateFolders((result.stage.folder + "/daten").GetString()) ||
        !platform::CreateFolders((result.stage.folder + "/pdf").GetString())) {
        // Marked as an essential failure so that RunTakeOverCommand tells the user; with the flag
        // unset it would end silently like a cancel.
        result.leftOut.Add(GetBaseFolder());
        result.essentialFailed = true;
        result.stage.Discard();
        return false;
    }
    struct Copy {
        CString from, staged, live;
        bool essential, optional;
    };
    // Only a finished copy is entered in the moves, so a failed one never replaces a live file. A
    // missing optional file counts as done and is not listed. The lock is chosen by the ending of
    // the staged name, in either case of letters.
    auto copy = [&result](const Copy& c) {
        if (c.optional && !FileExists(c.from)) return true;
        bool ok = c.staged.Right(4).CompareNoCase(".vdt") == 0
                      ? platform::CopyUnderSharedLock(c.from.GetString(), c.staged.GetString())
                      : CopyFileBytes(c.from, c.staged);
        if (ok) {
            result.stage.moves.emplace_back(c.staged, c.live);
            return true;
        }
        result.leftOut.Add(c.from);
        if (c.essential) result.essentialFailed = true;
        return false;
    };
    const CString staged = result.stage.folder;
    copy({old + "daten/zulauf.vdt", staged + "/daten/" + kStore, GetDataFilePath(kStore), true, false});
    if (progress) progress->Report(1, steps);
    copy({old + "daten/" + kSettings, staged + "/daten/" + kSettings, GetDataFilePath(kSettings), true,
          false});
    if (progress) progress->Report(2, steps);
    for (INT_PTR k = 0; k < documents.GetSize(); ++k) {
        if (progress && progress->IsCancelled()) break;
        if (progress) progress->SetItem(documents[k]);
        copy({old + "pdf/" + documents[k], staged + "/pdf/" + documents[k], GetPdfFolderPath(documents[k]),
              false, false});
        if (progress) progress->Report(uint64_t(k) + 3, steps);
    }
    if (!progress || !progress->IsCancelled())
        copy({old + "daten/" + kGroups, staged + "/daten/" + kGroups, GetDataFilePath(kGroups), false, true});
    // Runs after the copies and only when both essential files are staged; a failure here blocks
    // the whole take-over just as a failed record file does.
    if (!result.essentialFailed && !result.stage.StageJournals()) {
        result.leftOut.Add(CStoreJournal::PathFor(GetDataFilePath(kStore)));
        result.essentialFailed = true;
    }
    if ((progress && progress->IsCancelled()) || result.essentialFailed) {
        result.stage.Discard();
        return false;
    }
    return true;
}

BEGIN_MESSAGE_MAP(UebernahmeDlg, CNewDialog)
ON_COMMAND(kTakeOverBrowse, OnBrowse)
ON_COMMAND(kTakeOverStart, OnStart)
ON_MESSAGE(WM_WORKER_PROGRESS, OnWorkerProgress)
END_MESSAGE_MAP()

UebernahmeDlg::UebernahmeDlg(CWnd* parent) : CNewDialog(kTakeOverTemplate, parent) {}

// Unlike FindPreviousVersion, this falls back to the default folder without testing it, so the
// field starts with a suggestion; OnStart does the test.
BOOL UebernahmeDlg::OnInitDialog() {
    m_strFolder = ReadRegistryValue(kPreviousKey, "Path");
    if (!m_strFolder.IsEmpty() && !HoldsPreviousProgram(m_strFolder)) m_strFolder.Empty();
    if (m_strFolder.IsEmpty()) m_strFolder = kPreviousDefault;
    CNewDialog::OnInitDialog(); // exchanges the folder into the field
    return TRUE;
}

void UebernahmeDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTakeOverFolder, m_strFolder);
}

void UebernahmeDlg::OnBrowse() {
    if (!UpdateData(TRUE)) return;
    CString program, filter, path = "zulauf.exe", name;
    LoadText(program, IDS_TAKEOVER_PROGRAM);
    filter.Format("%s|%s||", program.GetString(), "zulauf.exe");
    if (!OpenFileDialog(filter, path, name)) return;
    m_strFolder = GetFolderPart(path);
    UpdateData(FALSE);
}

void UebernahmeDlg::OnStart() {
    if (m_progress.IsRunning() || !UpdateData(TRUE)) return;
    if (!HoldsPreviousProgram(m_strFolder)) {
        FocusWithSelection(this, kTakeOverFolder);
        return;
    }
    if (HtmlQuestionBoxIds(IDS_TAKEOVER_QUESTION, IDS_TAKEOVER_QUESTION_BUTTONS, 0x131) != IDOK) return;
    // Taken after the folder check and the question, so the returns above have nothing to release.
    // From here on, a failure has to let the other copies in again.
    if (!TakeDataFolderAlone()) {
        HtmlMessageBoxId(IDS_DATA_IN_USE, 0x30);
        return;
    }
    for (int id : {kTakeOverBar, kTakeOverLabel})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
    for (int id : {kTakeOverStart, kTakeOverFolder, kTakeOverBrowse})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    if (CWnd* bar = GetDlgItem(kTakeOverBar)) bar->SendMessage(PBM_SETRANGE32, 0, 1000);
    // The worker gets its own copy of the folder; m_result is shared with it, so the dialog must
    // not touch that while the worker runs.
    CString folder = m_strFolder;
    if (!m_progress.Start(m_hWnd, [this, folder](CWorkerProgress& progress) {
            return CopyPreviousVersion(folder, m_result, &progress) ? 1 : 0;
        })) {
        LetOtherCopiesIn();
        EndDialog(IDCANCEL);
    }
}

LRESULT UebernahmeDlg::OnWorkerProgress(WPARAM, LPARAM) {
    m_progress.Show(this, kTakeOverBar, 0, 1000);
    return 0;
}

void UebernahmeDlg::OnOK() {
    m_progress.EndDialogWhenDone(this);
}

void UebernahmeDlg::OnCancel() {
    m_progress.CancelFromDialog(this);
}

UebernahmeHinweisDlg::UebernahmeHinweisDlg(CWnd* parent) : CNewDialog(kTakeOverHintTemplate, parent) {}

void UebernahmeHinweisDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_NewCheckBox(pDX, kTakeOverHintCheck, m_nDontShowAgain);
}

void UebernahmeHinweisDlg::OnCancel() {
    // In MFC only OK reads the fields by itself, so the check box is fetched here before the
    // dialog closes.
    UpdateData(TRUE);
    CNewDialog::OnCancel();
}

bool RunTakeOverHint(CWnd* parent, bool& dontShowAgain) {
    UebernahmeHinweisDlg dlg(parent);
    bool yes = dlg.DoModal() == IDOK;
    dontShowAgain = dlg.m_nDontShowAgain != 0;
    return yes;
}

bool RunTakeOverCommand(CWnd* page) {
    UebernahmeDlg dlg(page);
    int code = dlg.DoModal();
    CString text;
    if (code != IDOK) {
        // A plain cancel leaves this flag false and so ends without a message.
        if (dlg.m_result.essentialFailed) {
            LoadText(text, IDS_TAKEOVER_INCOMPLETE);
            HtmlMessageBox(text + FileListMarkup(dlg.m_result.leftOut), 0x30);
        }
        LetOtherCopiesIn();
        return false;
    }
    CString error;
    if (!MoveStagedFiles(dlg.m_result.stage, error)) {
        dlg.m_result.leftOut.Add(error);
        LoadText(text, IDS_TAKEOVER_INCOMPLETE);
        HtmlMessageBox(text + FileListMarkup(dlg.m_result.leftOut), 0x30);
        // Undone: the data are as before. Neither done nor undone: the restart finishes it.
        if (!dlg.m_result.stage.leftForNextStart) {
            LetOtherCopiesIn();
        } else if (CWnd* main = AfxGetMainWnd()) {
            main->PostMessage(WM_COMMAND, ID_APP_EXIT_RESTART, 0);
        }
        return false;
    }
    // Only files that are not essential can be listed here; the take-over stands without them, and
    // the restart still follows.
    if (dlg.m_result.leftOut.GetSize() > 0) {
        LoadText(text, IDS_TAKEOVER_INCOMPLETE);
        HtmlMessageBox(text + FileListMarkup(dlg.m_result.leftOut), 0x30);
    }
    HtmlMessageBoxId(IDS_TAKEOVER_RESTART, 0x80);
    // Posted, not sent, so this function returns and its dialog object is gone before the program
    // shuts down. The data folder is not released on this path.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_APP_EXIT_RESTART, 0);
    return true;
}
