/*
 * Finds the mount a folder lies on and tells from its type and options whether locks stay on this
 * computer. FindMountOfFolder resolves the folder, reads the table and hands both to FindMount,
 * which parses line by line and keeps the best match. LocalLockReason needs only the resulting
 * entry.
 */
#include "platform/sys/mounttable.h"

#include "platform/sys/filepath.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

// A table of many thousand mounts is still far below this.
constexpr size_t kMaxTableBytes = 16u << 20;

// A function's own, so that a setter running before main finds it made.
std::string& TableFile() {
    static std::string file = "/proc/self/mountinfo";
    return file;
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// Invariant 2.
std::string Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands. For "\134" the
        // sum is 64 + 24 + 4 = 92, the backslash itself.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// Whether `mountPoint` is `folder` or one of its parents, by whole components.
bool Holds(std::string_view mountPoint, std::string_view folder) {
    // The root needs its own case: it already ends in the slash that the last test looks for after
    // the mount point.
    if (mountPoint == "/") return !folder.empty() && folder[0] == '/';
    if (folder.substr(0, mountPoint.size()) != mountPoint) return false;
    // "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab", whose next character is no slash.
    return folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/';
}

// Invariant 1: the entry of one line, found false when the line is not one.
MountEntry ParseLine(std::string_view line) {
    MountEntry entry;
    const std::vector<std::string_view> fields = Fields(line);
    // The optional fields end at the "-"; type, source and super options follow it.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // Without optional fields the dash is field 6, so a line needs at least ten fields. If no dash
    // is found, the index is at or past the end and fails here too, which also makes fields 4 and
    // 5 certain to exist below.
    if (dash + 3 >= fields.size()) return entry;
    entry.found = true;
    entry.mountPoint = Unescape(fields[4]);
    entry.type = Unescape(fields[dash + 1]);
    entry.options = Unescape(fields[5]) + "," + Unescape(fields[dash + 3]);
    return entry;
}

bool HasOption(const std::string& options, std::string_view option) {
    size_t at = 0;
    while (at <= options.size()) {
        const size_t end = std::min(options.find(',', at), options.size());
        // Whole items are compared, so an option that merely begins with the name does not match.
        if (std::string_view(options).substr(at, end - at) == option) return true;
        at = end + 1;
    }
    return false;
}

} // namespace

MountEntry FindMount(std::string_view table, std::string_view folder) {
    MountEntry best;
    size_t at = 0;
    while (at < table.size()) {
        const size_t end = std::min(table.find('\n', at), table.size());
        MountEntry entry = ParseLine(table.substr(at, end - at));
        at = end + 1;
        if (!entry.found || !Holds(entry.mountPoint, folder)) continue;
        // Length alone can rank the candidates, as each is a leading part of the same folder: for
        // "/srv/data/x", "/srv/data" beats "/srv".
        if (!best.found || entry.mountPoint.size() >= best.mountPoint.size()) best = std::move(entry);
    }
    return best;
}

std::string LocalLockReason(const MountEntry& mount) {
    if (!mount.found) return std::string();
    if (mount.type == "fuse" || mount.type.rfind("fuse.", 0) == 0) return mount.type;
    if (mount.type == "cifs" || mount.type == "smb3")
        return HasOption(mount.options, "nobrl") ? "nobrl" : std::string();
    if (mount.type == "nfs" || mount.type == "nfs4")
        for (const char* option : {"nolock", "local_lock=all", "local_lock=posix"})
            if (HasOption(mount.options, option)) return option;
    return std::string();
}

MountEntry FindMountOfFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    // A folder that does not exist cannot be resolved and so has no mount.
    if (!::realpath(ToFsPath(folder).c_str(), resolved)) return MountEntry();
    std::ifstream in(TableFile(), std::ios::binary);
    if (!in) return MountEntry();
    std::string table;
    std::istreambuf_iterator<char> it(in), end;
    // Read to its end because files under /proc report no useful size; text beyond the limit is
    // left out.
    for (; it != end && table.size() < kMaxTableBytes; ++it) table += *it;
    return FindMount(table, resolved);
}

void SetMountTableFile(const std::string& path) {
    TableFile() = path;
}

} // namespace platform
