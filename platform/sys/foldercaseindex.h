// FolderCaseIndex: finds the entry of a folder that matches a name without regard to case
// (a data folder copied from Windows says "PDF" where the program asks for "pdf") without
// listing the folder for every missing name. Invariants:
// 1. Each folder's index maps the case-folded name (1252 table) to the folder's entries of that
//    name; an answer is the first of them in name order, as a listing would give it.
// 2. An index is used only while the folder's identity (device, inode) and modification time
//    are those it was made or last brought up to date with; otherwise the folder is listed
//    anew. A lookup in an unchanged folder is one hash lookup. Modification times move in
//    clock ticks, so a folder changed within the last tick is listed only once that tick is
//    over (a wait of at most 20 ms): a change after the listing always moves the time.
// 3. A change this process makes (a file created, a temporary file made or renamed away) is
//    bracketed by Before and After: when the index was current just before, After adds the
//    created name, drops the removed one and takes the folder's new time, so filling a folder
//    never lists it again. Changes made without them only make the folder listed anew.
//    A change another program makes in that same instant can go unseen until the folder
//    changes again; it can at most hide a case variant, and the program claims new names with
//    exclusive creates, so no file is ever overwritten for it.
// 4. Folders are keyed by their names on disk (UTF-8), answers are program texts (1252). At
//    most kMaxFolders indexes are kept; beyond that all are dropped and made again on demand.
// 5. Thread-safe: one lock guards all indexes.
#pragma once

#include <string>

struct stat;

namespace platform {

class FolderCaseIndex {
public:
    // The folder's state before a change this process is about to make in it.
    struct Stamp {
        bool valid = false;
        unsigned long long dev = 0, ino = 0;
        long long mtimeSec = 0;
        long mtimeNsec = 0;
        bool operator==(const Stamp& other) const;
    };

    // The entry of `fsFolder` that equals `name` (program text) without regard to case, ""
    // when there is none; `folderStat` is the folder's stat, taken just now by the caller.
    static std::string Find(const std::string& fsFolder, const struct stat& folderStat,
                            const std::string& name);
    static Stamp Before(const std::string& fsFolder);
    // `createdFsName` now exists in the folder and `removedFsName` no longer does (names on
    // disk, "" for none).
    static void After(const std::string& fsFolder, const Stamp& before, const std::string& createdFsName,
                      const std::string& removedFsName = std::string());
    // The folder of a name on disk ("." for a bare name) and the name without it.
    static std::string FolderOf(const std::string& fsPath);
    static std::string NameOf(const std::string& fsPath);
    // How many times a folder was listed (for tests and benchmarks).
    static unsigned long long ListingCount();
};

} // namespace platform
