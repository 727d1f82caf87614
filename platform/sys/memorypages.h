// Fresh memory costs a page fault per 4 KB page on its first write, which the start-up pays for
// every array of a list of 100,000 invoices. Two helpers make that cheaper:
// - MakePagesPresent: a fresh block about to be filled whole has its pages made present in one
//   call.
// - SetUpProgramHeap: the heap takes blocks up to 4 MB (a list's row arrays, a sort's scratch,
//   bitmaps), grows by 32 MB at a time and keeps up to that much freed at its top, and the part
//   it grows into first is backed by 2 MB pages where the system offers them.
// Invariants:
// 1. Only the whole pages inside the block are touched; the content of the block never changes.
// 2. A system that cannot do either leaves the pages to fault in as they are written; no block
//    ever changes its content or address because of them.
#pragma once

#include <cstddef>

namespace platform {

void MakePagesPresent(void* block, size_t bytes);
// Called once, early in the program's start, before the first large allocations.
void SetUpProgramHeap();

} // namespace platform
