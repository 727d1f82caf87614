// File operations the program's helpers need beyond CFile. Invariants:
// 1. MoveToTrash follows the freedesktop trash: the file moves into "files/" of the user's
//    trash ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash) beside an "info/<name>.trashinfo"
//    with its original path and the deletion time, so the desktop's trash can restore it.
//    The info file is claimed first with an exclusive create, so two programs trashing
//    files of the same name never overwrite each other's entries.
// 2. CreateNewFile creates an empty file only when no entry of that name exists (exclusive
//    create); a name taken meanwhile by another program copy is reported, never truncated.
// 3. WriteNewFile writes the file whole (WholeFileWrite): a reader never sees a torn file, and
//    a link planted under the target's name is never followed (without replace the name must
//    be free; with it the entry itself is replaced, never the file a link points to).
// 4. MakePrivateFolder makes a folder of a name nobody could know before (mkdtemp), readable
//    only by the user, so nothing planted there in advance can be written through.
// 5. Folders made here are private to the user (0700, narrowed further by the umask); a folder
//    that exists keeps its mode (a user who shares it with a group has widened it himself).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Moves a file or folder to the user's trash; false (last error set) when it cannot.
bool MoveToTrash(const std::string& path);
// Makes the folder and every missing folder above it (see 5); false (last error set) when one
// cannot be made or the path names something that is not a folder.
bool CreateFolders(const std::string& path);
// Whether the file can be written (or, when missing, made in its folder); false with the
// reason as last error (ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT ...).
bool CanWriteFile(const std::string& path);
// The user's trash folder (without a trailing "/").
std::string TrashFolder();
// Creates an empty file exclusively; false with ERROR_FILE_EXISTS when the name is taken,
// another code for every other failure.
bool CreateNewFile(const std::string& path);
// Writes bytes as the file path (see 3); creates the folder when it is missing. False (last
// error set) when the name is taken (without replace) or writing fails; nothing is left behind.
bool WriteNewFile(const std::string& path, const std::string& bytes, bool replace);
// Removes a file (a link itself, never what it points to); false (last error set) when it
// cannot. Below the data folder the file is reached through it (DataFolder).
bool RemoveFile(const std::string& path);
// Appends bytes to a file, made when missing (a log); false (last error set) when it cannot.
// Below the data folder the file is reached through it and never through a link.
bool AppendToFile(const std::string& path, const std::string& bytes);
// Writes all `size` bytes to the descriptor, retrying short and interrupted writes; false with
// errno set on failure (ENOSPC when the system accepts no more bytes).
bool WriteAll(int fd, const void* data, size_t size);
// Makes "<parent>/<prefix>XXXXXX" with six random characters (mode 0700, see 4); the new
// folder's program path without a trailing "/", or "" (last error set) when it cannot.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix);
// Whether the path names a regular file (a link is followed).
bool IsRegularFile(const std::string& path);
// Whether the path names a FIFO, a device node or a socket itself (a link is not followed): an
// entry that holds no bytes of a file, which no open below the data folder reads (DataFolder).
bool IsSpecialFile(const std::string& path);

} // namespace platform
