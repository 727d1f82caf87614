// Large working buffers of many megabytes that are filled once and dropped: memory of whole huge
// pages where the system offers them, so that filling one costs a page fault per two megabytes
// instead of one per four kilobytes. Invariants:
// 1. A buffer is given back only by ReleaseLargeBuffer; failure to take one returns nullptr.
// 2. The memory's content is undefined until written; it is never shared with another process.
#pragma once

#include <cstddef>

namespace platform {

// The size of the huge pages asked for; buffers of a multiple of it use them best.
constexpr size_t kLargeBufferUnit = size_t(2) << 20;

void* TakeLargeBuffer(size_t bytes);
void ReleaseLargeBuffer(void* buffer);

} // namespace platform
