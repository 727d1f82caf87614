// Fresh memory that is about to be filled whole: its pages are made present in one call, which
// costs less than a page fault for each page on its first write. Invariants:
// 1. Only the whole pages inside the block are touched; the content of the block never changes.
// 2. A system that cannot do it leaves the pages to fault in as they are written.
#pragma once

#include <cstddef>

namespace platform {

void MakePagesPresent(void* block, size_t bytes);

} // namespace platform
