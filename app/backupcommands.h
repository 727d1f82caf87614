// The options page's backup and restore commands: the dialogs and messages around the backup
// functions (backupzip.h). Invariants:
// 1. "erfolgreich" is shown only for a backup that holds every collected file; files left out
//    are listed instead, each by its whole name with the reason in words; a backup that fails
//    (a record file not copied, a folder not listed) says which file or folder and why.
// 2. A restore runs only while no other program copy holds the data folder, only after the
//    automatic backup of the current data succeeded (holding every file the restore replaces;
//    when it fails, its message says why), and restarts the program only when every file was
//    replaced.
// 3. Every text from an archive or the file system is escaped before it goes into a message.
#pragma once

#include "platform/mfc/afx.h"

class CWnd;

// Command 32898; true when the backup was written whole.
bool RunBackupCommand(CWnd* page);
// Command 32900; true when the data were replaced and the restart was posted.
bool RunRestoreCommand(CWnd* page);
