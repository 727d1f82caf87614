// DataFolder: the data folder opened once when the program starts working on it, and every
// file below it reached through that open folder without following a link. The platform's file
// layer (CFile, the INI files, the whole-file write, the listings, the folder and file
// operations) calls these in place of the system calls that take a path. Invariants:
// 1. Hold opens the folder at a program path (links in that path are followed: it is the
//    folder the user starts the program in) and keeps it open until Release; its path is never
//    looked up again, so a folder renamed or swapped for a link afterwards does not move where
//    the files go.
// 2. A path lies below the data folder when it begins with the held folder's path and "/", or
//    when it is relative and the current directory is the held folder itself (the same device
//    and inode). Every other path goes to the system as given (files the user picked in a file
//    dialog, the user's own folders), and so does every path while no folder is held.
// 3. Below the data folder every name is reached from the open folder, one folder at a time,
//    and no link is followed on the way, neither a folder on the way nor the last name: the
//    call fails with ELOOP (ERROR_STOPPED_ON_SYMLINK as last error), and a ".." never leads
//    above the folder (EACCES). One openat2 call does it (RESOLVE_BENEATH |
//    RESOLVE_NO_SYMLINKS); where the system answers ENOSYS (a container's filter), the path is
//    walked name by name with O_NOFOLLOW. Mount points inside are crossed: a share may be
//    mounted there.
// 4. Renames, removals and new folders act on the last name itself: a link there is renamed
//    or removed, never followed, and nothing is created through one. A status is a question,
//    not an open: it describes what a last name that is a link points to, as stat(2) does (a
//    listing shows a link to a folder as a folder), while the folders on the way to it are
//    reached by the rule of 3; the open that follows is refused.
// 5. An open below the data folder never waits and keeps only what was asked for: it is made with
//    O_NONBLOCK (cleared again before the descriptor is handed out, unless the caller asked for
//    it), so a FIFO, whose open waits for a partner for ever, answers at once; then a file must be
//    a regular file and an O_DIRECTORY open a folder. Anything else (a FIFO, a device node, a
//    socket, a folder where a file is asked for, a file where a folder is) is closed again before
//    a byte is read or written and fails with an errno of our own that says what it is
//    (kErrnoEntryIsFifo ..., lasterror.h). O_PATH opens nothing and is not checked.
// 6. The functions take and give names on disk (UTF-8, as ToFsPath gives them) and answer like
//    the system calls they stand for (-1 or nullptr with errno set). Thread-safe: a call that
//    runs while the folder is released keeps the folder it started with open until it ends.
#pragma once

#include <string>

struct stat;

namespace platform {

class DataFolder {
public:
    // Opens the folder at a program path and routes the paths below it (see 1, 2); false (last
    // error set) when it cannot be opened, and nothing is routed then.
    static bool Hold(const std::string& path);
    static void Release();
    static bool IsHeld();
    // Makes every call walk the path name by name as without openat2 (true), or use openat2
    // again where the system has it (false): for tests of both ways.
    static void WalkForTest(bool walk);

    // open(2) (see 3 and 5).
    static int OpenFile(const std::string& fsPath, int flags, unsigned mode = 0666);
    // open(2) of a file that is a regular file wherever it lies (an archive the user picked):
    // below the data folder as OpenFile; elsewhere links are followed as given, but the open
    // never waits and anything but a regular file is refused as in 5.
    static int OpenRegularFile(const std::string& fsPath, int flags);
    // openat(2) of the entry `fsName` in an open folder, never through a link there (ELOOP), and
    // checked as every open below the data folder (see 5): for callers that hold a folder.
    static int OpenFileAt(int folder, const std::string& fsName, int flags, unsigned mode = 0666);
    // stat(2) (see 4).
    static int Stat(const std::string& fsPath, struct stat& st);
    // rename(2), unlink(2), mkdir(2) and rmdir(2) (see 4).
    static int Rename(const std::string& fsFrom, const std::string& fsTo);
    static int Unlink(const std::string& fsPath);
    static int MakeFolder(const std::string& fsPath, unsigned mode);
    static int RemoveFolder(const std::string& fsPath);
    // The errno an open below the data folder fails with for an entry of this mode (its st_mode,
    // a link not followed) when a folder or a file is asked for; 0 when it is what was asked for
    // (see 3 and 5).
    static int RefusalOf(unsigned mode, bool folderAsked);
    // A folder opened for reading (O_RDONLY | O_DIRECTORY, see 3 and 5): to list it (fdopendir)
    // or to sync it.
    static int OpenFolder(const std::string& fsPath);

    // The folder an entry lies in, opened by the rule above, and the entry's name in it: for
    // calls that take a folder and a name (openat, renameat, fstatat ...; the folder is opened
    // with O_PATH, so it is neither read nor synced through it). Elsewhere the folder is the
    // current directory (AT_FDCWD) and the name the whole path.
    class Place {
    public:
        Place() = default;
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        // False with errno set when the folder cannot be reached (a link on the way).
        bool Reach(const std::string& fsPath);
        int Folder() const { return m_folder; }
        const char* Name() const { return m_name.c_str(); }

    private:
        int m_folder = -100; // AT_FDCWD
        bool m_owned = false;
        std::string m_name;
    };
};

} // namespace platform
