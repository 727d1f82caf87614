#include "platform/sys/largebuffer.h"

#include <cstdlib>
#include <sys/mman.h>

namespace platform {

void* TakeLargeBuffer(size_t bytes) {
    const size_t size = (bytes + kLargeBufferUnit - 1) / kLargeBufferUnit * kLargeBufferUnit;
    void* buffer = std::aligned_alloc(kLargeBufferUnit, size);
    // Only a hint: without huge pages the buffer works the same with small ones.
    if (buffer) ::madvise(buffer, size, MADV_HUGEPAGE);
    return buffer;
}

void ReleaseLargeBuffer(void* buffer) {
    std::free(buffer);
}

} // namespace platform
