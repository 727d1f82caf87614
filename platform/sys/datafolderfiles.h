// What the backup, the restore and the take-over need of the file system beyond CFile: a
// consistent copy of a record file that other program copies write, the presence of other
// program copies on one data folder, free space, renames and the user's download folder.
// Invariants:
// 1. CopyUnderSharedLock reads the source under a shared lock over the whole file (the lock
//    kind the record stores' writers wait for), so no writer changes it while it is copied;
//    the copy is written whole (WholeFileWrite) and the lock is held only while it is read.
// 2. Every running program copy holds a shared lock on one byte far behind any data of its
//    presence file; TakeAlone turns it into an exclusive lock only when no other copy holds
//    it, and the exclusive lock keeps new copies from taking theirs until it is let go.
// 3. Every failure sets the last error; nothing here shows anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Copies `from` to `to` under a shared lock of `from` (invariant 1); waits for the lock up to
// waitMs, retrying every 100 ms.
bool CopyUnderSharedLock(const std::string& from, const std::string& to, unsigned waitMs = 10000);
// Free bytes for an unprivileged user in the file system of the folder; 0 when unknown.
uint64_t FreeBytes(const std::string& folder);
// Renames in one step, replacing an existing target. `from` is taken as it stands; of `to` only
// the folder may be found in another spelling.
bool RenameFile(const std::string& from, const std::string& to);
// Removes a folder with everything in it (links are removed, never followed).
bool RemoveTree(const std::string& folder);
// Puts every change of the file system that holds the folder on the disk (the data of files,
// their names, the folders): what was written and renamed there before survives a power cut.
bool SyncFileSystemOf(const std::string& folder);
// What an entry names itself (a link is not followed; FolderHandle::KindOf).
enum class EntryKind { Missing, File, Folder, Link, Other };
// The files of `folder` matching the wildcard `pattern` that no program path reaches (a name that
// is no 1252 text, or that holds a "\"), as their names are shown in program text
// (cp1252::FromUtf8Shown: two of them never read alike, and each holds a "\", so none reads like a
// name a program path reaches): a listing of the folder leaves them out, a backup names them as
// files it could not read.
std::vector<std::string> UnreachableFiles(const std::string& folder, const std::string& pattern);
// Whether `path` lies inside `folder` once the links of both are followed: false when either
// is missing or `path` leads out of `folder` (also to `folder` itself).
bool LiesInside(const std::string& path, const std::string& folder);
// The user's download folder ($XDG_DOWNLOAD_DIR or the user-dirs file, else ~/Downloads),
// made when missing; without a trailing "/", "" when there is no home folder.
std::string UserDownloadFolder();

class PresenceLock {
public:
    PresenceLock() = default;
    ~PresenceLock();
    PresenceLock(const PresenceLock&) = delete;
    PresenceLock& operator=(const PresenceLock&) = delete;

    // Opens (creates) the presence file and takes the shared lock; false when it cannot.
    bool Hold(const std::string& path);
    // Opens (creates) the presence file and takes the exclusive lock at once, without the
    // shared one first (two copies that both held theirs could never turn them); false while
    // another copy holds its lock.
    bool HoldAlone(const std::string& path);
    // Turns the shared lock into the exclusive one; false (ERROR_LOCK_VIOLATION) while another
    // copy holds its lock, and the shared lock stays then.
    bool TakeAlone();
    // Back from exclusive to shared.
    void LetOthersIn();
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    bool HoldAs(const std::string& path, bool exclusive);

    int m_fd = -1;
};

} // namespace platform
