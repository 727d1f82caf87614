/*
 * Holds three independent text helpers: a saturating integer reader, a splitter and a fast decimal
 * writer. The first two take string views and stay within their length, so the text needs no
 * terminating zero; the writer fills a buffer that the caller provides.
 */
#include "core/numbertext.h"

#include <array>
#include <cstdint>

int LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capped one above INT32_MAX so that -2147483648 stays exact after negation. The cap in
        // each round also keeps value * 10 far inside int64.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int(value);
}

std::vector<CString> SplitText(std::string_view text, char separator) {
    std::vector<CString> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last separator is added even when empty, so an empty text gives one empty
    // piece.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

char* AppendDigits(char* out, uint64_t value, int width) {
    // Lists format millions of these: the length comes from the bit length without a loop, and
    // the digits are written two at a time from the end.
    static constexpr auto kPowers = [] {
        std::array<uint64_t, 20> powers{};
        powers[0] = 1;
        for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // floor(bits * log10(2)) is the digit count or one less; 1233 / 4096 approximates log10(2).
    const int bits = 64 - __builtin_clzll(value | 1);
    // Setting the lowest bit above keeps zero away from __builtin_clzll, which is undefined for
    // it. The guess is at most 19, the last index of kPowers.
    const int guess = (bits * 1233) >> 12;
    // Both 999 and 1000 have 10 bits and a guess of 3; comparing with kPowers[3] = 1000 gives 3
    // and 4 digits.
    int digits = guess + (value >= kPowers[guess] ? 1 : 0);
    // Only the value 0 gets here with no digits; it still prints as "0".
    if (digits == 0) digits = 1;
    for (int pad = width - digits; pad > 0; --pad) *out++ = '0';
    char* const end = out + digits;
    char* p = end;
    // 12345 writes "45", then "23", and leaves 1 for the single-digit branch. The digits end
    // exactly at the start of their field because the count was exact.
    while (value >= 100) {
        const unsigned pair = unsigned(value % 100) * 2;
        value /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (value >= 10) {
        *--p = kPairs[value * 2 + 1];
        *--p = kPairs[value * 2];
    } else {
        *--p = char('0' + value);
    }
    return end;
}
