/*
 * Converts text between Windows-1252 bytes, UTF-8 and UTF-16, and folds and compares case directly
 * on the bytes. Text passes through single code points: ToUnicode or a decoder yields one, and
 * FromUnicode or an append helper writes it. Malformed input does not stop a conversion but
 * becomes U+FFFD. The functions share only constants, so no call depends on an earlier one.
 */
#include "platform/sys/codepage.h"

#include <cstdio>

namespace cp1252 {
namespace {

// 0x80..0x9F; the undefined bytes keep their C1 code point.
const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Has no byte in the code page, so FromUnicode refuses it and malformed input ends as '?' in
// FromUtf8 and FromUtf16.
constexpr char32_t kReplacement = 0xFFFD;

// Does not check for surrogates; the decoders and ToUnicode never hand it one.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t u) {
    if (u < 0x10000) {
        out += char16_t(u);
    } else {
        // U+1F600 leaves 0xF600 here: the upper ten bits 0x3D give 0xD83D, the lower ten 0x200
        // give 0xDE00.
        u -= 0x10000;
        out += char16_t(0xD800 + (u >> 10));
        out += char16_t(0xDC00 + (u & 0x3FF));
    }
}

// Decodes one code point at s[i], advancing i. Invalid input yields U+FFFD for each maximal
// subpart of a sequence (the bounds of the second byte exclude overlong forms, surrogates and
// values above U+10FFFF), so one bad byte never swallows the valid text after it.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    // The caller must ensure i < s.size(). At least this byte is consumed, so the callers' loops
    // always move on.
    unsigned char c = s[i++];
    if (c < 0x80) return c;
    int need;
    char32_t u;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall through to the replacement, as do
    // stray continuation bytes and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF)
        need = 1, u = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        need = 2, u = c & 0x0F, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4)
        need = 3, u = c & 0x07, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else
        return kReplacement;
    for (int k = 0; k < need; ++k) {
        if (i >= s.size()) return kReplacement;
        unsigned char b = static_cast<unsigned char>(s[i]);
        // Leaves i on the offending byte, which the next call decodes afresh: E2 82 41 gives
        // U+FFFD, then 'A'.
        if (b < lo || b > hi) return kReplacement;
        // Only the second byte has narrowed bounds; later ones may be anything from 80 to BF.
        lo = 0x80, hi = 0xBF;
        u = (u << 6) | (b & 0x3F);
        ++i;
    }
    return u;
}

char32_t DecodeUtf16(std::u16string_view s, size_t& i) {
    char16_t c = s[i++];
    if (c < 0xD800 || c > 0xDFFF) return c;
    // A low surrogate with no high one before it.
    if (c >= 0xDC00) return kReplacement;
    // The second unit is consumed only if it completes the pair, so D83D followed by 'A' gives
    // U+FFFD and keeps the 'A'.
    if (i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        char32_t lo = s[i++];
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (lo - 0xDC00);
    }
    return kReplacement;
}

} // namespace

char16_t ToUnicode(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : char16_t(c);
}

// Returns 0 on failure, which is also the valid result for U+0000; only ok tells them apart. ok
// may be null.
unsigned char FromUnicode(char32_t u, bool* ok) {
    if (ok) *ok = true;
    // U+0080 to U+009F must go through the table: U+0081 is found there and gives 0x81, but U+0080
    // has no entry and fails.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == u) return static_cast<unsigned char>(0x80 + k);
    if (ok) *ok = false;
    return 0;
}

static unsigned char ToAnsiOrQuestion(char32_t u) {
    bool ok;
    unsigned char c = FromUnicode(u, &ok);
    return ok ? c : '?';
}

std::u16string ToUtf16(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi) out += ToUnicode(c);
    return out;
}

// Yields one byte per code point, so a surrogate pair becomes a single '?'.
std::string FromUtf16(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size();) out += char(ToAnsiOrQuestion(DecodeUtf16(wide, i)));
    return out;
}

std::string ToUtf8(std::string_view ansi) {
    std::string out;
    // The extra eighth is only an estimate; the string grows if needed, as 0x80 alone becomes
    // three bytes.
    out.reserve(ansi.size() + ansi.size() / 8);
    for (unsigned char c : ansi) AppendUtf8(out, ToUnicode(c));
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // A run of ASCII is the same in both: copied at once (most of a German text).
        size_t run = i;
        while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
        out.append(utf8.data() + i, run - i);
        i = run;
        // The run may have reached the end, where DecodeUtf8 must not be called.
        if (i < utf8.size()) out += char(ToAnsiOrQuestion(DecodeUtf8(utf8, i)));
    }
    return out;
}

// Keeps unmappable characters recognisable instead of writing '?': U+0416 comes out as the text
// \U+0416, a malformed sequence as \U+FFFD.
std::string FromUtf8Shown(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t u = DecodeUtf8(utf8, i);
        bool ok = false;
        const unsigned char c = FromUnicode(u, &ok);
        if (ok) {
            out += char(c);
            continue;
        }
        // The longest text, \U+10FFFF, takes nine characters and the terminator.
        char code[16];
        std::snprintf(code, sizeof code, "\\U+%04X", unsigned(u));
        out += code;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) AppendUtf16(out, DecodeUtf8(utf8, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size();) AppendUtf8(out, DecodeUtf16(wide, i));
    return out;
}

unsigned char ToLower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, not a letter. The sharp s, 0xDF, lies outside the range
    // because it has no capital in this code page.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    // The capital of 0xFF sits at 0x9F, outside the regular distance of 32; ToUpper mirrors this.
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

unsigned char ToUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

void MakeLower(std::string& s) {
    for (char& c : s) c = char(ToLower(static_cast<unsigned char>(c)));
}

void MakeUpper(std::string& s) {
    for (char& c : s) c = char(ToUpper(static_cast<unsigned char>(c)));
}

// Orders by lower-cased byte value, not by dictionary rules: 0xC4 folds to 0xE4 and sorts after
// 'z'. If one text is the start of the other, the shorter comes first.
int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int x = ToLower(static_cast<unsigned char>(a[i])), y = ToLower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace cp1252
