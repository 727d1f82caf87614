// A store file table whose reads count the bytes asked of them, for tests that show how much of a
// file the store reads.
#pragma once

#include "store/storeos.h"

#include <cstdint>

struct CountedReads {
    static inline uint64_t bytes = 0;
    static bool Read(void* f, uint64_t at, void* into, uint32_t n, uint32_t* got) {
        bytes += n;
        return DefaultStoreOs().read(f, at, into, n, got);
    }
};
