// FolderHandle: a folder opened once, and the entries inside it reached through it, so that
// work that checked a folder first does its renames and removals in that folder even when the
// name is given to something else meanwhile. Invariants:
// 1. Open takes a path as the user reaches the folder (links in it are followed, but not below
//    the data folder: DataFolder). OpenIn takes one entry of an open folder and opens it only
//    when that entry is itself a folder, never a link (ERROR_STOPPED_ON_SYMLINK for a link,
//    ERROR_FOLDER_IS_FILE and its kin for what else stands there, ERROR_FILE_NOT_FOUND for no
//    entry): a chain of OpenIn from a folder reaches only what lies inside it. Files are opened
//    as below the data folder (DataFolder, invariant 5): a FIFO or a device node is never read.
// 2. Every entry is named by one plain name inside its folder; the folder's path is never
//    looked up again after the open, so an entry renamed or replaced by a link in the folder
//    above does not move where the handle's operations go. A link inside the folder is
//    renamed or removed itself, never followed (KindOf, ReadFile, CopyFile, RemoveTree).
// 3. StillAt tells whether the handle's folder is still the entry it was opened as (the same
//    device and inode), so that a caller can tell a swap that happened since.
// 4. Names are program texts (1252); the system gets them as UTF-8. Failures set the last
//    error.
#pragma once

#include "platform/sys/datafolderfiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // Opens the folder at a program path (see 1).
    bool Open(const std::string& path);
    // Opens the folder `name` of `parent` (see 1).
    bool OpenIn(const FolderHandle& parent, const std::string& name);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The program path the folder was opened by (for messages; see 2).
    const std::string& Path() const { return m_path; }
    // The file system the folder lies on (its device number).
    unsigned long long Device() const { return m_dev; }

    // What the entry `name` is (a link is not followed).
    EntryKind KindOf(const std::string& name) const;
    // The names of the folder's entries (without "." and ".."), in no particular order; an entry
    // whose name has no spelling in program text is left out (no program name reaches it).
    std::vector<std::string> Names() const;
    // Whether this folder is still the entry `name` of `parent` (see 3).
    bool StillAt(const FolderHandle& parent, const std::string& name) const;

    // Renames the entry `from` to `to` in `toFolder` in one step, replacing a file there.
    bool Rename(const std::string& from, const FolderHandle& toFolder, const std::string& to) const;
    // Removes the entry `name` (a file or a link, not a folder).
    bool Remove(const std::string& name) const;
    // Removes the entry `name` with everything in it: a folder's entries first (links removed,
    // never followed), a file or a link itself.
    bool RemoveTree(const std::string& name) const;
    // The bytes of the file `name` (not through a link).
    bool ReadFile(const std::string& name, std::string& bytes) const;
    // Writes the file `name` whole (WholeFileWrite in this folder).
    bool WriteWhole(const std::string& name, std::string_view bytes) const;
    // Copies the file `from` (not through a link) whole to `to` in `toFolder` (WholeFileWrite).
    bool CopyFile(const std::string& from, const FolderHandle& toFolder, const std::string& to) const;
    // Puts every change of the folder's file system on the disk (SyncFileSystemOf).
    bool SyncFileSystem() const;

private:
    int m_fd = -1;
    unsigned long long m_dev = 0, m_ino = 0;
    std::string m_path;
};

} // namespace platform
