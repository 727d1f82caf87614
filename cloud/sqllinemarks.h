// CSqlLineMarks: the marks of an "item" line of the online data service, found sixteen bytes at
// a time. Invariants:
// 1. The marks are the tab between parts, the colon of ":=", the two bytes that start an escape
//    ("\" and "&") and, with kLineFeed, the line feed that ends the line; Next hands out each
//    one once, in order, and nothing else.
// 2. No byte outside [begin, end) is read: the last bytes are looked at in a copy.
// 3. MarkBits (vector compares where the machine has them) and MarkBitsPlain give the same
//    bits for every input.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

template <bool kLineFeed> class CSqlLineMarks {
public:
    static constexpr int kWidth = 16;

    CSqlLineMarks(const char* begin, const char* end) : m_next(begin), m_end(end) {}

    // The next mark, null after the last one.
    const char* Next() {
        while (m_bits == 0) {
            if (m_next >= m_end) return nullptr;
            if (m_end - m_next >= kWidth) {
                m_bits = MarkBits(m_next);
            } else {
                // The zero bytes behind the last ones are no marks.
                char tail[kWidth] = {};
                std::memcpy(tail, m_next, size_t(m_end - m_next));
                m_bits = MarkBits(tail);
            }
            m_block = m_next;
            m_next += kWidth;
        }
        const char* mark = m_block + std::countr_zero(m_bits);
        m_bits &= m_bits - 1;
        return mark;
    }

    static bool IsMark(char c) {
        return c == '\t' || c == ':' || c == '\\' || c == '&' || (kLineFeed && c == '\n');
    }

    // Bit i set when byte i of the kWidth bytes at p is a mark.
    static uint32_t MarkBits(const char* p) {
#if defined(__SSE2__)
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto equal = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        __m128i marks =
            _mm_or_si128(_mm_or_si128(equal('\t'), equal(':')), _mm_or_si128(equal('\\'), equal('&')));
        if constexpr (kLineFeed) marks = _mm_or_si128(marks, equal('\n'));
        return uint32_t(_mm_movemask_epi8(marks));
#else
        return MarkBitsPlain(p);
#endif
    }
    static uint32_t MarkBitsPlain(const char* p) {
        uint32_t bits = 0;
        for (int i = 0; i < kWidth; ++i) bits |= uint32_t(IsMark(p[i])) << i;
        return bits;
    }

private:
    const char* m_next;
    const char* const m_end;
    const char* m_block = nullptr; // the bytes m_bits belongs to
    uint32_t m_bits = 0;
};
