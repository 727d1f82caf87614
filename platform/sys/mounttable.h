// The mount that holds a folder, read from the system's mount table (/proc/self/mountinfo), and
// whether the byte-range locks taken on it reach the other computers that share it. The record
// files and the settings keep the writes of several computers apart only through those locks.
// Invariants:
// 1. A table line is "id parent major:minor root mount-point options [optional fields] - type
//    source super-options"; a line without the "-" or with fewer fields is passed over.
// 2. Paths and options are unescaped as the table escapes them: "\" and three octal digits is
//    one byte ("\040" a blank, "\011" a tab, "\012" a line feed, "\134" a backslash).
// 3. The mount of a folder is the line with the longest mount point that is the folder or one of
//    its parents, compared by whole path components; of equal mount points the later line wins
//    (it was mounted over the earlier one). The folder's symbolic links are resolved first.
// 4. A table that cannot be read or holds no mount of the folder gives no mount (found false),
//    and nothing is said about it.
// 5. Locks stay on this computer on FUSE file systems ("fuse" and "fuse.<name>", sshfs among
//    them; "fuseblk" is a disk attached to this computer), on SMB mounts ("cifs", "smb3") with
//    "nobrl", and on NFS mounts ("nfs", "nfs4") with "nolock", "local_lock=all" or
//    "local_lock=posix" ("local_lock=flock" keeps only whole-file locks local, not the
//    byte-range locks the program takes). Every other mount either carries them or is a disk
//    of this computer.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct MountEntry {
    bool found = false;
    std::string mountPoint; // as the system names it (UTF-8), unescaped
    std::string type;
    std::string options; // the mount's and the file system's options, joined by ","
};

// Invariants 1 to 3 over a table's text; `folder` is an absolute path without links.
MountEntry FindMount(std::string_view table, std::string_view folder);
// Invariant 5: the option or type that keeps locks on this computer, "" when none does.
std::string LocalLockReason(const MountEntry& mount);
// The mount of a folder (a program path) on this system, from the mount table file.
MountEntry FindMountOfFolder(const std::string& folder);
// Where FindMountOfFolder reads the table: "/proc/self/mountinfo" unless the tests' build of
// the program names a file of its own.
void SetMountTableFile(const std::string& path);

} // namespace platform
