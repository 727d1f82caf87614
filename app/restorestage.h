// RestoreStage: files that a restore or a take-over prepared in a staging folder inside the
// base folder, moved over the live files so that a kill or a power cut at any moment leaves the
// live data old or new, whole, never a mix. Invariants:
// 1. A staging folder is a private folder ".restore-XXXXXX" or ".takeover-XXXXXX" in the base
//    folder, made and worked in only by the copy that holds the data folder alone. An entry of
//    such a name that is a link, or no folder, was not made by the program.
// 2. Before the first live file is touched, the staged files and their names are on disk (their
//    file system synced), and then the list of moves is written whole as "moves" into the
//    staging folder: from that moment on the moves are decided. The list names each staged file
//    relative to the staging folder and each live file relative to the base folder, so that a
//    start that reaches the base folder by another path (another mount, a linked path) finishes
//    it all the same.
// 3. A move renames an existing live file to its name with ".restore-old" appended, then the
//    staged file to the live name (where the two lie on different file systems: a whole copy,
//    then the staged file removed). A staged file that is gone has been moved: so a staging
//    folder that is dropped (Discard) loses its list first, and that removal is synced before
//    any staged file goes; a list that cannot be removed keeps the folder for the next start.
// 4. A move that fails undoes the moves before it, last first: the new live file goes back to its
//    staged name, then the old one to the name it had. When the undo went through, it is synced,
//    the staging folder is dropped (3) and the live data are as before; when it did not, the
//    list stays for the next start (leftForNextStart).
// 5. At the next start (FinishInterrupted, while that copy holds the data folder alone) a staging
//    folder with its list is finished when the list passes 7: every staged file still there is
//    moved and the old files are removed. One without the list is removed whole (a link is
//    never followed by the removal).
// 6. When every move is done, the file system is synced, the old files are removed and it is
//    synced again; the staging folder with its list goes last, so an old file is never left
//    behind without the list that names it.
// 7. A start follows only a list that a restore or take-over of this base folder can have
//    written, so that no start renames, copies or removes anything outside the base folder
//    (whoever can write into a shared data folder can put a list there). Each staged file is
//    "daten/<name>", "pdf/<name>" or, for a restore, "backupinfo.txt" in the staging folder;
//    <name> is a plain name (IsPlainName); what is still there is a file, no link, in folders
//    that are no links. Each live file is the same name in the program's data folder, its documents folder or (the information) the base folder, each
//    folder a folder of the base folder and no link. A list written with absolute paths (as
//    earlier versions did) is read as "<P>/<stage>/<staged>" and "<P>/<live>" with one prefix P,
//    whatever path P is, and then checked the same way. A restore's data files end in .vdt, .txt or .ini and
//    its documents in .pdf or .xml; a take-over's data files are zulauf3.vdt, data.ini and regruppen.txt, its
//    documents any name; either stages beside a record file its journal (invariant 11). A staging
//    folder with one other entry, or one that is a link (1), is not followed at all: it is renamed
//    to "abgelehnt" followed by its name (so no start takes it up again) and nothing else is
//    touched.
// 8. The live file a move replaces is the file of the exact name, or where there is none one
//    whose name differs only in case (a data folder copied from Windows): each live folder is
//    listed once before the moves, so no move waits for the folder case index after the
//    renames before it. A name that a move placed is never taken for another move's variant.
// 9. Every staging folder a start met is reported (Outcome): finished, dropped, not finished
//    (a move failed; tried again at the next start) or refused (7). A refused list after which
//    the data folder holds a file moved aside, or whose sound entries name a staged file that is
//    gone, was cut short after moves: the data are then half restored (partlyMoved).
// 10. The moves of a restore and of a start work in folders opened once (MoveFolders): the base
//    folder by its path, the staging folder and every subfolder as an entry that is a folder and
//    no link, each file by its plain name in them. A folder swapped for a link or another folder
//    after it was checked is never followed: the moves stay in the folders that were checked,
//    and when one of them is no longer at its name after the renames, the run fails and says
//    so (a restore undoes its moves, a start leaves the list for the next start).
// 11. A record file ("<name>.vdt") that a move replaces takes its journal with it: an empty
//    journal is staged beside the staged record file and moved in right after it, in the same
//    list (StageJournals). The old journal goes to its old name with the old record file and is
//    removed with it (the automatic backup before a restore keeps both), or comes back with it
//    when the moves are undone; a kill or a power cut between the two moves is finished by the
//    next start before any store opens the file. So no entry written against the old file is
//    ever replayed into the new one, whose header may carry the old file's id (a backup of the
//    same book): storejournal.h, invariant 4. A journal is staged only as "<store>-journal"
//    beside a record file that the same kind of staging folder stages (JournalPlace).
#pragma once

#include "platform/mfc/afx.h"
#include "platform/sys/folderhandle.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RestoreStage {
public:
    RestoreStage() = default;
    ~RestoreStage();
    RestoreStage(const RestoreStage&) = delete;
    RestoreStage& operator=(const RestoreStage&) = delete;

    CString folder;                                 // the staging folder inside the base folder
    std::vector<std::pair<CString, CString>> moves; // staged file -> live file
    bool leftForNextStart = false;                  // a failed move could not be undone (4)

    // A name a restore or take-over can stage (invariant 7), the one rule of names for the
    // backup, the restore and the start: no separator ("/" or "\\"), not "." or "..", no line
    // end (the list of moves is lines). Any other byte, a colon or a tab too, is an ordinary part
    // of a file name here.
    static bool IsPlainName(const CString& name);

    // Removes the staging folder (nothing is moved).
    void Discard();
    // Stages an empty journal right after every staged record file (invariant 11); false with
    // the last error set when one could not be written.
    bool StageJournals();
    // Moves every staged file into place (invariants 2 to 4 and 6); false with the reason in
    // error; the live data are then as before, unless leftForNextStart is set.
    bool MoveIntoPlace(CString& error);

    // The live file of a staged file (its path below the staging folder, "daten/x.vdt") for one
    // kind of staging folder; "" for a file that kind never stages (invariant 7).
    using LivePlace = std::function<CString(const CString& relative)>;
    struct Places {
        LivePlace restore, takeOver;
    };

    // The live place of a journal staged at `relative` ("daten/x.vdt-journal"): the journal of
    // the record file that `place` puts back from "daten/x.vdt"; "" for any other file
    // (invariant 11).
    static CString JournalPlace(const CString& relative, const LivePlace& place);

    // What a start did with one staging folder (invariant 9).
    struct Outcome {
        enum Kind { Finished, Dropped, NotFinished, Refused };
        Kind kind = Dropped;
        bool takeOver = false;    // a ".takeover-" folder, else a restore's
        CString folder;           // the staging folder's name in the base folder
        CString setAside;         // Refused: the folder's new name ("" when it could not be renamed)
        CString reason;           // NotFinished, Refused: why (plain text)
        bool partlyMoved = false; // Refused after moves were made (invariant 9)
        std::vector<std::pair<CString, CString>> moves; // Finished, NotFinished: the list followed
    };

    // Whether the base folder holds a staging folder (a restore or take-over was interrupted, or
    // runs in another copy).
    static bool AnyLeft(const CString& baseFolder);
    // Finishes, removes or sets aside every staging folder of the base folder (invariants 5
    // and 7), with the places a restore and a take-over of it write.
    static std::vector<Outcome> FinishInterrupted(const CString& baseFolder, const Places& places);

    // The file operations of the moves, for tests that end the process at the n-th rename, fail
    // one, swap a folder or record them all for a power cut after each. Each works on an entry
    // of a folder opened once (invariant 10). A member left nullptr, or no table: the file
    // system's.
    using Folder = platform::FolderHandle;
    struct FileOperations {
        bool (*rename)(const Folder& fromFolder, const std::string& from, const Folder& toFolder,
                       const std::string& to);
        bool (*writeWhole)(const Folder& folder, const std::string& name,
                           std::string_view bytes); // synced, as WriteWholeFile
        bool (*remove)(const Folder& folder, const std::string& name);
        bool (*removeTree)(const Folder& folder, const std::string& name);
        bool (*sync)(const Folder& folder); // the folder's whole file system
    };
    static void SetFileOperations(const FileOperations* operations);
};
