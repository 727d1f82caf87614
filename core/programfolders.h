// The program's folders and the paths of the files in them. Invariants:
// 1. The base folder is the current directory at the first call, with "/" appended; it
//    never changes afterwards, even when a file dialog changes the current directory.
// 2. Data files lie in "daten/", documents in "pdf/", temporary files in "tmp/" and backups
//    in "backup/" below the base folder. A folder copied from Windows may spell these
//    differently ("Daten", "PDF"): when the lower-case folder does not exist and another
//    spelling does, the paths use the existing spelling.
// 3. The program folder holds the read-only program files (language files, manual): the
//    executable's folder, or the installed share folder "../share/zulauf3/" beside it when
//    that exists; the base folder when neither can be read.
// 4. The operations only build paths; they neither create nor test the files. Only
//    MakeProgramFolders creates something: the four sub-folders of a fresh base folder.
// 5. The first call opens the base folder (platform::DataFolder): every file the program opens,
//    makes, renames or removes below it is reached through that open folder and never through
//    a link, so neither a link planted in the folder nor the folder swapped for one afterwards
//    leads a write outside it.
#pragma once

#include "platform/mfc/afx.h"

CString GetBaseFolder();
CString GetBasePath(const CString& name);
CString GetProgramFolder();
CString GetProgramFilePath(const CString& name);
CString GetDataFilePath(const CString& name);
// "<base>tmp/<name>", or "<base>tmp" without a separator when the name is empty.
CString GetTempFolderPath(const CString& name);
// A folder of this program copy's own below "tmp/" (the data folder when "tmp/" is missing),
// "<prefix>" and six random characters, private to the user (platform::MakePrivateFolder):
// made on first use per prefix and made again when it went away. Two program copies on one
// data folder never share it. Empty (last error set) when it cannot be made.
CString GetPrivateTempFolder(const char* prefix);
// "<base>pdf/<name>", or "<base>pdf" without a separator when the name is empty.
CString GetPdfFolderPath(const CString& name);
// "<base>backup/<name>", also for an empty name (then ending in "/").
CString GetBackupFilePath(const CString& name);
// Makes the sub-folders of 2 that are missing (private to the user, see platform/sys/fileops.h).
// Returns the path of the first one that could not be made (last error set), else "".
CString MakeProgramFolders();
// The text of the calling thread's last error; empty when there is none for the code.
CString GetLastErrorText();

// Forgets both folders so that a test can start the program in a folder of its own.
void ResetProgramFoldersForTest();
// Makes `folder` the program folder until the next reset (a test's stand-in for the installed
// share folder).
void SetProgramFolderForTest(const CString& folder);
