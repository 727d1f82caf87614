// The bitmap formats of a scanned page: sizes and offsets read from a bitmap info header in
// memory, the height of a page whose length was unknown, and the file header in front of it.
// Invariants:
// 1. A header is one of the four known sizes (12, 40, 108, 124 bytes); any other gives 0.
// 2. Every function reads only `available` bytes from `header` and answers 0 (or false) when
//    the header, its colour table or the numbers in it do not fit: a device's numbers never
//    reach memory unchecked.
// 3. FixDibHeight leaves a header with a height alone; for a height of 0 it computes a top-
//    down (negative) height from the total bytes received.
#pragma once

#include <cstddef>
#include <cstdint>

// The header's size when it is one of the known ones, else 0.
uint32_t GetDibHeaderSize(const void* header, size_t available);
// The whole bitmap's size (header, colour table, pixels, profile); 0 when unknown.
uint32_t GetDibSize(const void* header, size_t available);
// Where the pixels start, counted from the header's start; 0 when unknown.
uint32_t GetDibBitsOffset(const void* header, size_t available);
// Fills a missing height from `totalSize` bytes of header and pixels (see 3).
bool FixDibHeight(void* header, size_t available, uint32_t totalSize);
// Writes the 14-byte "BM" file header for the bitmap whose info header follows it.
bool FillDibFileHeader(const void* header, size_t available, void* fileHeader);
