// Backup and restore of the data folder as ZIP archives. Invariants:
// 1. A backup holds "backupinfo.txt", "daten/<name>" for the record files, texts and settings
//    and "pdf/<name>" for the documents, named with the program's folder names whatever the
//    folders are spelled on disk. A record file is copied first as a store reads it, in its turn
//    behind the operations other program copies had begun (they wait for it, without counting
//    the wait, and none fails because of it), under a lock of all its blocks with what a writer
//    that died left in its journal finished (CStoreFile::CopySettled; varbase.h, invariant 12),
//    so that the archive holds every record in the version the next start reads.
// 2. Every file left out of a backup is named to the caller with the reason that kept it out
//    (an error code, put into words in one place: LeftOutReasonText); a backup is "written" only
//    when the archive is complete (a cancelled or failed write leaves an old archive as it was).
//    A record file that is a store and could not be copied for any reason (its lock not had in
//    time, a link on the way, its journal in the way, a read failing, the folder for its copy not
//    to be made) fails the whole backup with its name and reason: an archive without the book is
//    none. So does a folder of the data that is there but cannot be listed (a link, no folder): a
//    backup that cannot see the files is no backup of them.
//    The backup and the restore share one rule of names (BackupEntryTarget): a file packs only
//    under an entry that a restore puts back at the same place, so a file whose name the rule
//    or the archive refuses (a backslash or a line end in it, a control byte the archive's
//    names cannot hold, a name that is no 1252 text) costs that file alone, left out and named
//    like one that could not be read, by its name as shown in program text (a character that
//    1252 lacks written as "\U+XXXX": two such files never read alike, nor like a file packed).
//    A colon, a tab or a leading space is part of a name like any letter.
// 3. A restore accepts only the entries BackupEntryTarget places (no absolute, empty or ".."
//    component, nothing outside the program's folders (so no drive either), no links or other
//    special entries, no deeper folders, no foreign names), refuses the whole archive when one
//    entry is refused, checks the sizes against the free space, and extracts into a staging
//    folder inside the base folder. The live files are replaced only after every entry was
//    extracted whole and checked, all of them or none (restorestage.h); any failure before that
//    removes the staging folder and leaves the live data unchanged.
// 4. Before anything is extracted, every entry is judged by what its kind of file can hold: a
//    record file must start with a store header and claim no more bytes than that header's
//    store can hold nor than kMaxPackRatio times its packed size (or kSmallStore), a settings or
//    text file must be text within the settings file's limit, a document no more than
//    kMaxPackRatio times its packed size (or kSmallDocument), the information file no more than
//    kMaxInfoBytes. An extraction writes no more than its entry claimed, and all of them
//    together leave kSpaceMargin free. So an archive that claims gigabytes of nothing is
//    refused at once, and none fills the disk.
// 5. An extracted record file must pass the store's check (CStoreFile::CheckFile): every block
//    free or part of a whole record, and ids left for new records. A torn record is no power
//    cut's leftover in an archive: the backup copies a store without the blocks its store never
//    hands out (zeroed in its copy and said in the store's log), and packs a record file over
//    kSmallStore uncompressed (one of mostly free blocks would pack beyond kMaxPackRatio), so
//    its own archives pass.
// 6. Logs (IsLogFile: the stores' "-log.txt", the scan log, the online service's files) hold
//    whatever their writers wrote and grow without a cap: a backup packs the last
//    kMaxPackedLogBytes of each (from a line start). A restore takes a log as it is, whatever
//    its bytes, when it claims no more than kMaxPackedLogBytes or than kMaxPackRatio times its
//    packed size, and never more than kMaxRestoredLogBytes; it leaves any other out (the live log
//    stays), so logs are bounded like documents.
// 7. Nothing here is shown to the user: the results carry the texts (archive texts escaped
//    where they go into markup is the caller's duty) and the options page shows them.
#pragma once

#include "app/restorenotice.h"
#include "app/restorestage.h"
#include "core/mystringarray.h"
#include "core/univaluemap.h"
#include "platform/mfc/afx.h"

#include <vector>

class CWnd;
class CWorkerProgress;

constexpr UINT IDS_WRONG_BACKUP = 250;
constexpr UINT IDS_BACKUP_FILTER = 251;
constexpr UINT IDS_BACKUP_DONE = 253;
constexpr UINT IDS_RESTORE_NOINFO = 255;
constexpr UINT IDS_BACKUP_SAVE_FILTER = 354;
constexpr UINT IDS_BACKUP_INCOMPLETE = 2960;
constexpr UINT IDS_BACKUP_FAILED = 2961;
constexpr UINT IDS_RESTORE_REFUSED = 2962;
constexpr UINT IDS_DATA_IN_USE = 2963;
constexpr UINT IDS_AUTOBACKUP_FAILED = 2964;
constexpr UINT IDS_RESTORE_CANCELLED = 2969;
constexpr UINT IDS_RESTORE_MOVE_FAILED = 2970;
// The restore's end as it happens: the program ends and starts again by itself.
constexpr UINT IDS_RESTORE_DONE_RESTART = 29683;
constexpr UINT IDS_RESTORE_FINISH_AT_START = 29684;

constexpr const char* kBackupInfoName = "backupinfo.txt";

// Where an archive entry goes (invariant 3).
struct BackupEntryPlace {
    enum Kind { Refused, Skipped, Info, Data, Pdf };
    Kind kind = Refused;
    CString name; // the file name (program text) for Data and Pdf
};
// `entry` is the stored name as UTF-8; "\" counts as a separator.
BackupEntryPlace BackupEntryTarget(const std::string& entry);

// Appends every file of folder matching pattern (no subfolders); a missing folder adds none.
// False (last error set) when the folder is there but cannot be listed.
bool AddFilesOfFolder(CMyStringArray& files, const CString& folder, const char* pattern);
// The data files (*.vdt, *.txt, *.ini) and then the documents (*.pdf, *.xml), each folder with
// the files no program path reaches (platform::UnreachableFiles), which a backup leaves out.
// False when a folder could not be listed (invariant 2), with the folder and why in `error`.
bool CollectBackupFiles(CMyStringArray& files, CString* error = nullptr);
// The lines of "backupinfo.txt" for this program, computer and moment.
CString MakeBackupInfo();

// A file that is not in the archive, and why: an error code of platform/sys/lasterror.h.
struct LeftOutFile {
    CString path;
    DWORD reason = 0;
};

struct BackupOutcome {
    bool written = false;
    bool cancelled = false;
    std::vector<LeftOutFile> leftOut; // files that are not in the archive
    CString error;                    // why the archive could not be written
};

// Why a file was left out, in words: a link, no regular file, a name the archive cannot carry,
// or a file that could not be read (with the system's words for it when there are any).
CString LeftOutReasonText(DWORD reason);
// The left-out files for a message (markup): each name whole, escaped, with its reason.
CString LeftOutMarkup(const std::vector<LeftOutFile>& files);

// Writes the backup (see invariants 1 and 2); with a parent through the progress dialog, with
// ask set after the save dialog. True when the archive was written (possibly with files left
// out: see outcome). keepUnreadable: a record file that no store opens (damaged) is packed as it
// is instead of left out (the automatic backup before a restore, which replaces it).
bool CreateBackupZip(CMyStringArray& files, CString archivePath, bool ask, CWnd* parent,
                     BackupOutcome* outcome = nullptr, bool keepUnreadable = false);
// Writes "backup/AutoBackup.zip" (or the first free "AutoBackupN.zip") without any dialog;
// its path, or empty when it failed or left a file out. Before a restore (`restore`, its files
// staged) only a file left out that one of its moves replaces counts: a file it leaves alone
// (one whose name no archive entry holds) stays as it is; and a damaged record file, which the
// user restores to replace it, is packed as it is, so that it never stops the restore and is
// not lost.
CString CreateAutoBackup(BackupOutcome* outcome = nullptr, const RestoreStage* restore = nullptr);
// The open dialog for a backup archive; empty when cancelled.
CString AskBackupFileName();
// Whether the information names this program and a version of its hundred (300 to 399 for 306).
bool IsOwnBackup(const CUniValueMap& info);
// The key lines of the archive's "backupinfo.txt"; false without a readable one.
bool ReadBackupInfo(const char* archive, CUniValueMap& info);
// The same of an information file on disk (a restored one).
bool ReadBackupInfoFile(const CString& path, CUniValueMap& info);

// Worker side of invariants 3 to 6: false with the reason in error (the stage is then empty).
bool ExtractBackupToStage(const CString& archive, RestoreStage& stage, CString& error,
                          CWorkerProgress* progress);
// User-interface thread: moves the staged files over the live ones (after the stores let go
// of their files), all or none; false with the files that could not be moved (the live data
// are then as before, unless stage.leftForNextStart: the next start finishes the moves).
bool MoveStagedFiles(RestoreStage& stage, CString& error);
// The start-up, before anything reads the data folder: finishes, removes or sets aside what an
// interrupted restore or take-over left (RestoreStage::FinishInterrupted, with the places
// ExtractBackupToStage and the take-over write) while no other copy works on the data; a copy
// that starts at the same moment waits until the first has done it. Each outcome is written to
// the main store's log; the notices are for the start to show once its main window is there.
std::vector<RestoreNotice> FinishInterruptedRestore();
// The extraction alone (with a parent through the progress dialog); false with the reason.
bool RestoreBackupZipStaged(const char* archive, CWnd* parent, RestoreStage& stage, CString& error);
// Extracts (with a parent through the progress dialog) and moves into place.
bool RestoreBackupZip(const char* archive, CWnd* parent, CString* error = nullptr);
