/*
 * Writes texts in a 36-character alphabet and reads them back, in two schemes. EncodeScrambled
 * builds a hex text led by its offset and then shifts each character by its position; the two
 * decoders undo the position shift first and the running shift after it. Encoder and decoders
 * advance that shift through NextShift with the plain byte, so one wrongly decoded byte can spoil
 * those after it. ScrambleText uses only the alphabet and the position shift.
 */
#include "core/textscrambler.h"

#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The program's own order of the 36 characters; changing it makes every stored secret
// unreadable.
constexpr char kAlphabet[] = "yqwuta68sbfemcrdgoin30pk1h9vxz724lj5";
constexpr int kSize = 36;
// The extra one is the terminating zero; an alphabet with a character too many or too few does not
// compile.
static_assert(sizeof(kAlphabet) == kSize + 1);

// Character to alphabet position, -1 for characters outside it.
const std::array<int, 256>& ReverseAlphabet() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t;
        t.fill(-1);
        for (int i = 0; i < kSize; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
        return t;
    }();
    return table;
}

int AlphabetValue(char c) {
    return ReverseAlphabet()[static_cast<unsigned char>(c)];
}

// The % operator keeps the sign in C++, so kSize is added before the second one: -5 gives 31, a
// valid alphabet index.
int Mod36(long long v) {
    return int(((v % kSize) + kSize) % kSize);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The running shift after the byte c.
int NextShift(int n, unsigned char c) {
    if (n < 6) return n + 1;
    return c == 'A' || c == 'E' || c == 'a' || c == 'e' ? n - 1 : n + 1;
}

// One generator per thread, so concurrent calls need no lock.
int RandomOffset() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 48)(generator);
}

// Inverse of v = ((n + c - 1) mod 255) + 1: the byte for the pair value h at shift n. The
// wrapped difference 0 is the byte 0xFF (the encoder never produces a zero byte).
unsigned char DecodeByte(long long h, long long n) {
    long long c = h - n;
    if (c < 0) c = 254 - ((-c - 1) % 255);
    if (c == 0) c = 255;
    return static_cast<unsigned char>(c);
}

} // namespace

// With offset 5 the text "a" (97) gives 5 + 97 = 102, so the hex text is "0566" before the
// position shift.
CString EncodeScrambled(const CString& text, int offset) {
    if (offset == 0)
        offset = RandomOffset();
    else if (offset < 1 || offset > 99)
        offset = offset < 1 ? 1 : 99;
    std::string hex = CString::FormatToStd("%02d", offset);
    int n = offset;
    for (char ch : text.view()) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == 0) break;
        int v = n + c;
        // The wrapped value starts at 1, so 256 becomes 1 and the pair always fits two hex digits.
        if (v >= 256) v = (v - 256) % 255 + 1;
        hex += CString::FormatToStd("%02x", v);
        n = NextShift(n, c);
    }
    for (size_t i = 0; i < hex.size(); ++i) hex[i] = kAlphabet[Mod36(HexDigitValue(hex[i]) + (long long)i)];
    return CString(std::move(hex));
}

void DecodeScrambled(const CString& scrambled, CString& out) {
    std::string_view s = scrambled.view();
    std::string bytes;
    if (s.size() > 2) {
        std::vector<int> values(s.size() + 1, 0); // a final 0 completes an odd length
        for (size_t i = 0; i < s.size(); ++i) {
            int p = AlphabetValue(s[i]);
            // A character outside the alphabet counts as digit 0, so damaged input still gives a
            // usable number.
            values[i] = p < 0 ? 0 : Mod36(p - (long long)i);
        }
        // The first two characters are the decimal offset, which is the shift for the first byte.
        long long n = values[0] * 10 + values[1];
        for (size_t i = 2; i < s.size(); i += 2) {
            unsigned char c = DecodeByte(16LL * values[i] + values[i + 1], n);
            if (c == 0) break;
            bytes += char(c);
            n = NextShift(int(n), c);
        }
    }
    out = CString(std::move(bytes));
}

CString DecodeScrambledAlt(const CString& scrambled) {
    static const char kHex[] = "0123456789abcdef";
    std::string s = scrambled.str();
    if (s.size() < 3) return CString();
    for (size_t i = 0; i < s.size(); ++i) {
        int p = AlphabetValue(s[i]);
        if (p < 0) continue;
        int v = Mod36(p - (long long)i);
        // Values from 16 up are no hex digits; such a character stays as it was, and strtol stops
        // at it unless it happens to be one itself.
        if (v < 16) s[i] = kHex[v];
    }
    // Completes the last pair, so that s[i + 1] below is a real character.
    if (s.size() % 2) s += '0';
    char pair[3] = {s[0], s[1], 0};
    long long n = std::atoi(pair);
    std::string bytes;
    for (size_t i = 2; i < s.size(); i += 2) {
        pair[0] = s[i];
        pair[1] = s[i + 1];
        unsigned char c = DecodeByte(std::strtol(pair, nullptr, 16), n);
        bytes += char(c);
        n = NextShift(int(n), c);
    }
    return CString(std::move(bytes));
}

CString ScrambleText(const CString& text, int flag) {
    // Lower-casing comes first because the alphabet holds no capitals.
    std::string s = CString(text).MakeLower().str();
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (flag) {
            // Letters count as 0 to 25 and digits as 26 to 35, so "b" is 1 and "0" is 26; the
            // position is added before the alphabet lookup. The other branch subtracts it and maps
            // back the same way.
            int v = c >= 'a' && c <= 'z' ? c - 'a' : c >= '0' && c <= '9' ? c - '0' + 26 : -1;
            if (v >= 0) s[i] = kAlphabet[Mod36(v + (long long)i)];
        } else {
            int p = AlphabetValue(c);
            if (p < 0) continue;
            int v = Mod36(p - (long long)i);
            s[i] = v < 26 ? char('a' + v) : char('0' + v - 26);
        }
    }
    return CString(std::move(s));
}
