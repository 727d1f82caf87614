#include "platform/sys/filelock.h"

#include <cerrno>
#include <fcntl.h>

namespace platform {

namespace {

off_t ToOffset(uint64_t v) {
    return v > uint64_t(INT64_MAX) ? off_t(INT64_MAX) : off_t(v);
}

short LockType(FileLockKind kind) {
    return kind == FileLockKind::Shared ? F_RDLCK : kind == FileLockKind::Exclusive ? F_WRLCK : F_UNLCK;
}

// The open file description's lock of a byte range (l_pid 0, as OFD locks want it).
struct flock RangeOf(FileLockKind kind, uint64_t position, uint64_t count) {
    struct flock fl {};
    fl.l_type = LockType(kind);
    fl.l_whence = SEEK_SET;
    fl.l_start = ToOffset(position);
    fl.l_len = ToOffset(count);
    fl.l_pid = 0;
    return fl;
}

} // namespace

bool LockFileRange(int fd, FileLockKind kind, uint64_t position, uint64_t count, bool wait) {
    struct flock fl = RangeOf(kind, position, count);
    int rc;
    while ((rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl)) != 0 && wait && errno == EINTR) {
    }
    // A held range is EAGAIN or EACCES depending on the system: one answer for the callers.
    if (rc != 0 && !wait && errno == EACCES) errno = EAGAIN;
    return rc == 0;
}

bool FileRangeLockedElsewhere(int fd, FileLockKind kind, uint64_t position, uint64_t count) {
    struct flock fl = RangeOf(kind, position, count);
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

} // namespace platform
