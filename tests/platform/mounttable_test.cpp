// The mount of the data folder and whether its locks reach the other computers: mount tables as
// the system writes them, for the shares that carry byte-range locks and those that keep them on
// the client, bind and nested mounts, escaped blanks, broken lines and a table that is missing.
#include "platform/sys/mounttable.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The lines every table below starts with: the root file system and a few of the system's own.
const std::string kSystem = "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
                            "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
                            "24 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw,size=8000000k,mode=755\n";

// Builds one line in the mountinfo format: ids, device, root, mount point, mount options, an
// optional field, a lone dash, then type, source and file system options. Nothing is escaped here,
// so callers write blanks in a path as \040 themselves. Root differs from "/" only for bind
// mounts, which is why it comes last with a default.
std::string Line(const std::string& mountPoint, const std::string& type, const std::string& source,
                 const std::string& options, const std::string& root = "/") {
    return "97 22 0:63 " + root + " " + mountPoint + " rw,relatime shared:70 - " + type + " " + source + " " +
           options + "\n";
}

// The lock options here and in kNfs3 say local_lock=none, so locks go to the server and no reason
// is expected.
const std::string kNfs4 = "rw,vers=4.2,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,"
                          "retrans=2,sec=sys,clientaddr=192.168.1.20,local_lock=none,addr=192.168.1.5";
const std::string kNfs3 =
    "rw,vers=3,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,"
    "sec=sys,mountaddr=192.168.1.5,mountvers=3,mountport=20048,mountproto=udp,"
    "local_lock=none,addr=192.168.1.5";
// Has no nobrl, so the cases can append it, or the lookalike nobrlx, to change just that one
// option.
const std::string kCifs = "rw,vers=3.1.1,cache=strict,username=anna,uid=1000,forceuid,gid=1000,forcegid,"
                          "addr=192.168.1.5,file_mode=0755,dir_mode=0755,soft,nounix,serverino,mapposix,"
                          "rsize=4194304,wsize=4194304,bsize=1048576,echo_interval=60,actimeo=1";

// Two steps are tested together: FindMount chooses the table line that covers the folder, and
// LocalLockReason judges its type and options. For NFS, local_lock=all, local_lock=posix and
// nolock keep byte-range locks on the client, while local_lock=flock concerns whole-file locks
// only and gives no reason. For CIFS and SMB 3 it is nobrl, compared as a whole option. FUSE types
// are reported by their type name, except fuseblk, which stands for a local disk.
TEST(MountTable, TheDataFoldersMountDecidesWhetherLocksReachTheServer) {
    // The deepest mount at or above this path wins. With mounts on /srv and /srv/buero the answer
    // is /srv/buero, while /srv/buero2 only shares leading characters and .../daten/archiv lies
    // below the folder, so neither counts. Of two mounts on the same point the later line wins, as
    // it covers the earlier one.
    const std::string folder = "/srv/buero/zulauf3/daten";
    const struct Case {
        const char* what;
        // Broken lines must be skipped without spoiling the rest. A line with empty options has
        // too few fields after the dash, so /srv/buero/zulauf3 is passed over and /srv is found.
        // In the last case the cut after 40 characters falls right behind "shared:70 ", so the
        // line ends before its dash and nothing is found.
        std::string table;
        const char* mountPoint; // "" when no mount is found
        // The option or file system type that keeps locks on this computer, or "" when nothing
        // does, which is also the answer when no mount was found.
        const char* reason;
    } cases[] = {
        {"a local disk", kSystem, "/", ""},
        {"a local disk of its own", kSystem + Line("/srv", "xfs", "/dev/sdb1", "rw,attr2,inode64"), "/srv",
         ""},
        {"NFSv4", kSystem + Line("/srv/buero", "nfs4", "server:/buero", kNfs4), "/srv/buero", ""},
        {"NFSv3 with the lock service", kSystem + Line("/srv/buero", "nfs", "server:/buero", kNfs3),
         "/srv/buero", ""},
        {"NFSv3 with nolock",
         kSystem + Line("/srv/buero", "nfs", "server:/buero", "rw,vers=3,nolock,proto=tcp,local_lock=all"),
         "/srv/buero", "nolock"},
        {"NFS with local_lock=all",
         kSystem + Line("/srv/buero", "nfs4", "server:/buero", "rw,vers=4.1,local_lock=all"), "/srv/buero",
         "local_lock=all"},
        {"NFS with local_lock=posix",
         kSystem + Line("/srv/buero", "nfs", "server:/buero", "rw,vers=3,local_lock=posix"), "/srv/buero",
         "local_lock=posix"},
        {"NFS with local_lock=flock (only whole-file locks stay local)",
         kSystem + Line("/srv/buero", "nfs", "server:/buero", "rw,vers=3,local_lock=flock"), "/srv/buero",
         ""},
        {"SMB 3 through CIFS", kSystem + Line("/srv/buero", "cifs", "//server/buero", kCifs), "/srv/buero",
         ""},
        {"CIFS with nobrl", kSystem + Line("/srv/buero", "cifs", "//server/buero", kCifs + ",nobrl"),
         "/srv/buero", "nobrl"},
        {"SMB 3 with nobrl", kSystem + Line("/srv/buero", "smb3", "//server/buero", "rw,nobrl,vers=3.0"),
         "/srv/buero", "nobrl"},
        {"a CIFS option that only starts like nobrl",
         kSystem + Line("/srv/buero", "cifs", "//server/buero", kCifs + ",nobrlx"), "/srv/buero", ""},
        {"sshfs",
         kSystem + Line("/srv/buero", "fuse.sshfs", "anna@server:/buero", "rw,user_id=1000,group_id=1000"),
         "/srv/buero", "fuse.sshfs"},
        {"another FUSE file system", kSystem + Line("/srv", "fuse", "gvfsd-fuse", "rw,user_id=1000"), "/srv",
         "fuse"},
        {"a disk of this computer through FUSE",
         kSystem + Line("/srv", "fuseblk", "/dev/sdc1", "rw,user_id=0,group_id=0,allow_other"), "/srv", ""},
        {"a bind mount of a folder of an NFS share without locks",
         kSystem + Line("/mnt/nfs", "nfs", "server:/export", "rw,vers=3,nolock,local_lock=all") +
             Line("/srv/buero", "nfs", "server:/export", "rw,vers=3,nolock,local_lock=all", "/buero"),
         "/srv/buero", "nolock"},
        {"a local folder bound over a share's folder",
         kSystem + Line("/srv", "cifs", "//server/share", kCifs + ",nobrl") +
             Line("/srv/buero", "ext4", "/dev/nvme0n1p2", "rw,errors=remount-ro", "/home/buero"),
         "/srv/buero", ""},
        {"the folder below a mount nested in a share",
         kSystem + Line("/srv", "nfs4", "server:/srv", kNfs4) +
             Line("/srv/buero", "fuse.sshfs", "anna@nas:/buero", "rw,user_id=1000"),
         "/srv/buero", "fuse.sshfs"},
        {"a nested mount beside the folder does not count",
         kSystem + Line("/srv", "nfs4", "server:/srv", kNfs4) +
             Line("/srv/buero2", "fuse.sshfs", "anna@nas:/b2", "rw") +
             Line("/srv/buero/zulauf3/daten/archiv", "fuse.sshfs", "anna@nas:/a", "rw"),
         "/srv", ""},
        {"a share mounted over another one: the later counts",
         kSystem + Line("/srv/buero", "cifs", "//old/buero", kCifs + ",nobrl") +
             Line("/srv/buero", "cifs", "//new/buero", kCifs),
         "/srv/buero", ""},
        {"lines without the separator or with too few fields are passed over",
         "22 1 259:2 / / rw,relatime - ext4\n"
         "97 22 0:63 / /srv/buero rw shared:70 fuse.sshfs anna@server:/buero rw\n"
         "98 22 0:64 / /srv/buero\n" +
             Line("/srv/buero/zulauf3", "fuse.sshfs", "x", "") + Line("/srv", "nfs4", "server:/srv", kNfs4),
         "/srv", ""},
        {"no table", "", "", ""},
        {"no line ends and stray blanks", "  \n\n" + Line("/srv", "cifs", "//s/srv", "nobrl").substr(0, 40),
         "", ""},
    };
    for (const Case& c : cases) {
        const platform::MountEntry mount = platform::FindMount(c.table, folder);
        // Looks at the first character: for "" that is the terminating 0, so found must be false.
        EXPECT_EQ(mount.found, *c.mountPoint != 0) << c.what;
        EXPECT_EQ(mount.mountPoint, c.mountPoint) << c.what;
        EXPECT_EQ(platform::LocalLockReason(mount), c.reason) << c.what;
    }
}

TEST(MountTable, EscapedMountPointsAreComparedByWholeComponents) {
    // The doubled backslashes put the octal escapes into the table as the system writes them: \040
    // is a blank, \011 a tab, \012 a line end, \134 a backslash, and \303\274 the two UTF-8 bytes
    // of the u umlaut. They must be decoded after the line is split into fields, otherwise the
    // blank in "Daten" paths would split one field into two.
    const std::string table =
        kSystem + Line("/media/anna/B\\303\\274ro", "ext4", "/dev/sdb1", "rw") +
        Line("/media/anna/B\\303\\274ro\\040Daten", "cifs", "//server/b\\040d", kCifs + ",nobrl") +
        Line("/media/anna/tab\\011and\\012line\\134slash", "fuse.sshfs", "a@b:/c", "rw");
    // Folders are given in plain, decoded form. "Datenbank" begins with the letters of the mounted
    // "Daten" but is another component, so only the root matches. A folder whose real name
    // contains the characters \040 is not decoded and falls back to the root as well.
    const struct {
        const char* folder;
        const char* mountPoint;
        const char* reason;
    } cases[] = {
        {"/media/anna/B\xC3\xBCro Daten/zulauf3", "/media/anna/B\xC3\xBCro Daten", "nobrl"},
        {"/media/anna/B\xC3\xBCro Daten", "/media/anna/B\xC3\xBCro Daten", "nobrl"},
        {"/media/anna/B\xC3\xBCro/Daten", "/media/anna/B\xC3\xBCro", ""},
        {"/media/anna/B\xC3\xBCro Datenbank", "/", ""},
        {"/media/anna/B\xC3\xBCro\\040Daten", "/", ""},
        {"/media/anna/tab\tand\nline\\slash/daten", "/media/anna/tab\tand\nline\\slash", "fuse.sshfs"},
    };
    for (const auto& c : cases) {
        const platform::MountEntry mount = platform::FindMount(table, c.folder);
        // The root line in kSystem covers any absolute path, so a folder outside the media mounts
        // gives "/" and not an empty mount point.
        EXPECT_EQ(mount.mountPoint, c.mountPoint) << c.folder;
        EXPECT_EQ(platform::LocalLockReason(mount), c.reason) << c.folder;
    }
}

// The folder's links are followed before its mount is looked up, and a table that cannot be read
// (no /proc) finds nothing and says nothing.
TEST(MountTable, TheSystemsTableForALinkedFolderAndAMissingTable) {
    TempDir dir;
    const std::string real = dir / "share";
    std::filesystem::create_directories(real + "/daten");
    // The folder is later asked for through this link, whose own path does not appear in the
    // table.
    std::filesystem::create_directory_symlink(real, dir / "link");
    // The temporary directory may itself lie behind a link. The table has to carry the fully
    // resolved path, because that is what the lookup compares.
    const std::string resolved = std::filesystem::canonical(real).string();
    const std::string table = dir / "mountinfo";
    {
        // The inner block closes the stream, so the table is completely written before it is read.
        std::ofstream out(table);
        out << kSystem << Line(resolved, "cifs", "//server/share", kCifs + ",nobrl");
    }
    // The setting applies to the whole process and stays until the next call, so the order of the
    // three parts of this test matters.
    platform::SetMountTableFile(table);
    // link/daten resolves to share/daten, which lies below the share's mount. Compared unresolved,
    // it would match only a mount further up and the nobrl would be missed.
    platform::MountEntry mount = platform::FindMountOfFolder(dir / "link/daten");
    EXPECT_EQ(mount.mountPoint, resolved);
    EXPECT_EQ(platform::LocalLockReason(mount), "nobrl");
    // The root line would cover this path too, so not finding it shows that the folder must exist
    // before the table is consulted.
    EXPECT_FALSE(platform::FindMountOfFolder(dir / "missing").found) << "a folder that is not there";

    // This path lies inside the temporary directory, where no such file was created, so opening
    // the table fails.
    platform::SetMountTableFile(dir / "proc/self/mountinfo");
    mount = platform::FindMountOfFolder(dir / "link/daten");
    EXPECT_FALSE(mount.found);
    // An entry that was not found must be accepted here and give no reason, so callers need not
    // test found first.
    EXPECT_EQ(platform::LocalLockReason(mount), "");

    // The system's own table knows the mount of every folder.
    platform::SetMountTableFile("/proc/self/mountinfo");
    // Systems without /proc skip this part. The setting stays on the system's path either way, so
    // later tests do not read the temporary table.
    if (std::filesystem::exists("/proc/self/mountinfo")) {
        // Only found is checked, since the mount point and its type depend on the computer running
        // the test.
        EXPECT_TRUE(platform::FindMountOfFolder(real).found);
    }
}

} // namespace
