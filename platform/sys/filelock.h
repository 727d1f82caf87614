// File range locks, the one routine every lock of the program goes through (the class
// library's LockRange, the settings files' write lock). Invariants:
// 1. The locks are open-file-description locks: they belong to the open file, so two
//    descriptors conflict within one process as between two processes, and closing the
//    descriptor releases them.
// 2. A position or length beyond what the system's offset holds is cut to the largest offset;
//    a length of 0 reaches to the end of the file, however long it grows.
// 3. Without wait a held range fails at once (errno EAGAIN); with wait the call blocks until
//    the range is free, retrying when a signal interrupts it.
// 4. A lock of another kind over exactly a range the descriptor holds replaces the held one in
//    one step (an exclusive lock turned shared is never free meanwhile).
// 5. FileRangeLockedElsewhere only asks: it takes nothing, and the descriptor's own locks never
//    count.
#pragma once

#include <cstdint>

namespace platform {

enum class FileLockKind { Shared, Exclusive, Unlock };

// False with errno set when the lock cannot be taken (or dropped).
bool LockFileRange(int fd, FileLockKind kind, uint64_t position, uint64_t count, bool wait);
// Whether a lock of `kind` on the range would have to wait for a lock that another descriptor
// holds (an exclusive lock conflicts with any, a shared one with an exclusive one); false when
// the system cannot say.
bool FileRangeLockedElsewhere(int fd, FileLockKind kind, uint64_t position, uint64_t count);

} // namespace platform
