/*
 * Stamps a file's modification time, in whole seconds, with one utimensat call.
 */
#include "platform/sys/filetimes.h"

#include "platform/sys/filepath.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

bool SetFileModifiedTime(const std::string& path, time_t when) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT makes the call ignore this entry's tv_sec.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, ToFsPath(path).c_str(), times, 0) == 0;
}

} // namespace platform
