// FindText: where a text first stands in a larger one (a reply of the online data service is
// searched whole before its lines are read). Rules:
// 1. The result is the offset of the first occurrence, npos when there is none; an empty needle
//    stands at 0. Bytes are compared as they are (no case folding, NUL is an ordinary byte).
// 2. No byte outside the two texts is read.
// 3. Sixteen places are tried at once where the machine has vector compares: a place is looked
//    at closer only when the needle's first and last bytes stand there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline size_t FindText(std::string_view text, std::string_view needle) {
    const size_t n = needle.size();
    if (n == 0) return 0;
    if (text.size() < n) return std::string_view::npos;
    const char* const p = text.data();
    const size_t last = text.size() - n; // the last place the needle fits
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i closing = _mm_set1_epi8(needle[n - 1]);
    for (; at <= last && last - at >= 15; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + n - 1));
        unsigned places = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, closing))));
        while (places) {
            const size_t place = at + size_t(std::countr_zero(places));
            if (std::memcmp(p + place, needle.data(), n) == 0) return place;
            places &= places - 1;
        }
    }
#endif
    for (; at <= last; ++at) {
        const void* found = std::memchr(p + at, needle[0], last - at + 1);
        if (!found) break;
        at = size_t(static_cast<const char*>(found) - p);
        if (std::memcmp(p + at, needle.data(), n) == 0) return at;
    }
    return std::string_view::npos;
}
