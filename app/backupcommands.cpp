/*
 * Runs the options page's backup and restore dialogs around the functions that pack and unpack the
 * archive, and turns their outcome into messages. A backup collects the files, packs them and
 * reports what was left out. A restore asks first, then takes the data folder, stages the archive,
 * backs up the current data and only then moves the staged files into place. Live record files
 * stay untouched until that last step, so each earlier failure can simply stop.
 */
#include "app/backupcommands.h"

#include "app/backupzip.h"
#include "app/programpresence.h"
#include "app/restoreinfodlg.h"
#include "cloud/xcloudstore.h"
#include "core/markupescape.h"
#include "core/translationtable.h"
#include "frame/newframe.h"
#include "platform/mfc/afxwin.h"
#include "ui/htmlmessagebox.h"

namespace {

CString Text(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

} // namespace

bool RunBackupCommand(CWnd* page) {
    CMyStringArray files;
    BackupOutcome outcome;
    if (!CollectBackupFiles(files, &outcome.error)) {
        HtmlMessageBox(Text(IDS_BACKUP_FAILED) + PlainToMarkup(outcome.error), 0x30);
        return false;
    }
    // With ask set, the name is only the save dialog's suggestion.
    bool written = CreateBackupZip(files, "zulauf3.zip", true, page, &outcome);
    if (written && outcome.leftOut.empty()) {
        HtmlMessageBoxId(IDS_BACKUP_DONE, 0x80);
        return true;
    }
    // An incomplete archive stays on disk but counts as failure; a cancelled dialog or packing
    // leaves the error empty and ends silently.
    if (written)
        HtmlMessageBox(Text(IDS_BACKUP_INCOMPLETE) + LeftOutMarkup(outcome.leftOut), 0x30);
    else if (!outcome.error.IsEmpty())
        HtmlMessageBox(Text(IDS_BACKUP_FAILED) + PlainToMarkup(outcome.error), 0x30);
    return false;
}

bool RunRestoreCommand(CWnd* page) {
    CString archive = AskBackupFileName();
    if (archive.IsEmpty()) return false;
    CUniValueMap info;
    if (!ReadBackupInfo(archive, info)) {
        if (HtmlMessageBoxId(IDS_RESTORE_NOINFO, 0x131) != IDOK) return false;
    } else {
        // Program ids must match, and versions must agree after division by 100: 310 accepts 399
        // but not 400.
        if (!IsOwnBackup(info)) {
            HtmlMessageBoxId(IDS_WRONG_BACKUP, 0x30);
            return false;
        }
        RestoreInfoDlg dlg(page, info);
        if (dlg.DoModal() != IDOK) return false;
    }
    // From here each early return must let other copies in again.
    if (!TakeDataFolderAlone()) {
        HtmlMessageBoxId(IDS_DATA_IN_USE, 0x30);
        return false;
    }
    // The archive is extracted and checked first: one that is refused leaves no automatic
    // backup behind.
    RestoreStage stage;
    CString error;
    if (!RestoreBackupZipStaged(archive, page, stage, error)) {
        LetOtherCopiesIn();
        HtmlMessageBox(Text(IDS_RESTORE_REFUSED) + PlainToMarkup(error), 0x30);
        return false;
    }
    BackupOutcome autoOutcome;
    // Passing the stage makes a left-out file fatal only if the restore would replace it.
    CString autoBackup = CreateAutoBackup(&autoOutcome, &stage);
    if (autoBackup.IsEmpty()) {
        // A failed extraction discards its own stage; here it succeeded, so the staged files must
        // be removed.
        stage.Discard();
        CString why = autoOutcome.leftOut.empty() ? PlainToMarkup(autoOutcome.error)
                                                  : LeftOutMarkup(autoOutcome.leftOut);
        HtmlMessageBox(Text(IDS_AUTOBACKUP_FAILED) + why, 0x30);
        LetOtherCopiesIn();
        return false;
    }
    if (!MoveStagedFiles(stage, error)) {
        if (!stage.leftForNextStart) {
            LetOtherCopiesIn();
            HtmlMessageBox(Text(IDS_RESTORE_MOVE_FAILED) + PlainToMarkup(error), 0x30);
            return false;
        }
        // Neither done nor undone: the restart finishes the moves.
        HtmlMessageBox(Text(IDS_RESTORE_FINISH_AT_START) + EscapeMarkup(autoBackup) + "<br><br>" +
                           PlainToMarkup(error),
                       0x30);
    } else {
        // With the cloud drive in use the restored data goes up into the cloud before the
        // restart; the restart happens whatever the transfer's outcome.
        if (IsCloudEnabled()) GetCloudStore().EnableService(AfxGetMainWnd());
        HtmlMessageBoxId(IDS_RESTORE_DONE_RESTART, 0x40);
    }
    // Posted, so this function returns before the exit is handled.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_APP_EXIT_RESTART, 0);
    return true;
}
