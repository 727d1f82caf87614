#include "platform/sys/memorypages.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace platform {

void MakePagesPresent(void* block, size_t bytes) {
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    if (!block || page == 0) return;
    const uintptr_t first = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(page - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void SetUpProgramHeap() {
    constexpr size_t kLargePage = 2 << 20;
    constexpr size_t kGrowth = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    mallopt(M_TOP_PAD, int(kGrowth));
    // A block larger than the free top of the heap makes it grow now, by the block and kGrowth;
    // freed, it joins the top again, and the heap's next blocks come from [block, break).
    const size_t freeTop = mallinfo2().keepcost;
    void* volatile probe = std::malloc(freeTop + kLargePage);
    const uintptr_t from = uintptr_t(static_cast<void*>(probe));
    std::free(probe);
    const uintptr_t end = uintptr_t(::sbrk(0));
    const uintptr_t first = (from + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    // Only a range inside the heap just grown: a block that came from elsewhere leaves it as is.
    if (from == 0 || end <= first || end - from > freeTop + kGrowth + 2 * kLargePage) return;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace platform
