// Index sorts: they order positions, never the data. Each returns a permutation (entry i names
// the element that comes i-th) that holds every position 0..n-1 exactly once, or null.
// Invariants:
// 1. One order for every input size: keys ascending, and among equal keys the later element
//    first (the order that inserting the elements one by one gives). Texts compare without
//    regard to case by the 1252 table first and byte for byte second; trailing numbers fall
//    back to the text byte for byte.
// 2. The sorts are O(n log n) whatever the distribution of the keys (one outlier, all equal).
// 3. Memory exhaustion gives null; nothing throws.
#pragma once

#include "platform/mfc/afx.h"

#include <memory>

using SortPermutation = std::unique_ptr<int[]>;

// Null when n is below 2 or memory runs out.
SortPermutation SortIndexInts(const int* keys, int n);
SortPermutation SortIndexUInts(const unsigned int* keys, int n);
// Null when there are fewer than 2 texts or memory runs out.
SortPermutation SortIndexStrings(const CStringArray& texts);
// By the number at the end of each text, then the text itself.
SortPermutation SortIndexTrailingNumbers(const CStringArray& texts);

// The positions 0..n-1 ordered by key(i) ascending, ties the later position first; key must
// give a 32-bit unsigned order value. Empty on memory exhaustion.
template <class KeyAt> SortPermutation SortIndexByUInt32(int n, KeyAt key);
SortPermutation SortPackedKeys(unsigned long long* packed, int n);

template <class KeyAt> SortPermutation SortIndexByUInt32(int n, KeyAt key) {
    if (n <= 0) return nullptr;
    std::unique_ptr<unsigned long long[]> packed(new (std::nothrow) unsigned long long[size_t(n)]);
    if (!packed) return nullptr;
    // The key in the high half, the reversed position in the low half: one integer sort gives
    // both the key order and the later-first order of ties.
    for (int i = 0; i < n; ++i) packed[i] = (unsigned long long)(unsigned)key(i) << 32 | unsigned(n - 1 - i);
    return SortPackedKeys(packed.get(), n);
}
