// RestoreStage: files that a restore or a take-over prepared in a staging folder inside the
// base folder, moved over the live files so that a kill or a power cut at any moment leaves the
// live data old or new, whole, never a mix. Invariants:
// 1. A staging folder is a private folder ".restore-XXXXXX" or ".takeover-XXXXXX" in the base
//    folder, made and worked in only by the copy that holds the data folder alone.
// 2. Before the first live file is touched, the staged files and their names are on disk (their
//    file system synced), and then the list of moves is written whole as "moves" into the
//    staging folder: from that moment on the moves are decided.
// 3. A move renames an existing live file to its name with ".restore-old" appended, then the
//    staged file to the live name (where the two lie on different file systems: a whole copy,
//    then the staged file removed). A staged file that is gone has been moved: so a staging
//    folder that is dropped (Discard) loses its list first, and that removal is synced before
//    any staged file goes; a list that cannot be removed keeps the folder for the next start.
// 4. A move that fails undoes the moves before it, last first: the new live file goes back to its
//    staged name, then the old one to the live name. When the undo went through, it is synced,
//    the staging folder is dropped (3) and the live data are as before; when it did not, the
//    list stays for the next start (leftForNextStart).
// 5. At the next start (FinishInterrupted, while that copy holds the data folder alone) a staging
//    folder with its list is finished: every staged file still there is moved and the old
//    files are removed. One without the list is removed whole.
// 6. When every move is done, the file system is synced, the old files are removed and it is
//    synced again; the staging folder with its list goes last, so an old file is never left
//    behind without the list that names it.
#pragma once

#include "platform/mfc/afx.h"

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

    // Removes the staging folder (nothing is moved).
    void Discard();
    // Moves every staged file into place (invariants 2 to 4 and 6); false with the reason in
    // error; the live data are then as before, unless leftForNextStart is set.
    bool MoveIntoPlace(CString& error);

    // Whether the base folder holds a staging folder (a restore or take-over was interrupted, or
    // runs in another copy).
    static bool AnyLeft(const CString& baseFolder);
    // Finishes or removes every staging folder of the base folder (invariant 5).
    static void FinishInterrupted(const CString& baseFolder);

    // The file operations of the moves, for tests that end the process at the n-th rename, fail
    // one or record them all for a power cut after each. A member left nullptr, or no table:
    // the file system's.
    struct FileOperations {
        bool (*rename)(const std::string& from, const std::string& to);
        bool (*writeWhole)(const std::string& path, std::string_view bytes); // synced, as WriteWholeFile
        bool (*remove)(const std::string& path);
        bool (*removeTree)(const std::string& folder);
        bool (*sync)(const std::string& folder); // the folder's whole file system
    };
    static void SetFileOperations(const FileOperations* operations);

private:
    bool WriteMoveList();
    // Undoes the moves before `failed` and the part of it that was done (invariant 4).
    bool Undo(size_t failed, bool oldMoved);
};
