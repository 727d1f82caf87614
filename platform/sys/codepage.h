// Code-page conversions between Windows-1252 (every text inside the program), UTF-8 and
// UTF-16. They never fail:
// 1. 1252 -> Unicode maps every byte; the five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F,
//    0x90, 0x9D) map to the C1 code points of the same value, so any byte string survives a
//    round trip through UTF-8 or UTF-16.
// 2. Unicode -> 1252 writes "?" for a code point that 1252 lacks.
// 3. Invalid UTF-8 (bad lead or continuation bytes, overlong forms, surrogates, values above
//    U+10FFFF) and unpaired UTF-16 surrogates decode as U+FFFD, which becomes "?" in 1252.
#pragma once

#include <string>
#include <string_view>

namespace cp1252 {

char16_t ToUnicode(unsigned char c);
// The 1252 byte of a code point, or 0 when 1252 lacks it (the NUL character maps to 0 too).
unsigned char FromUnicode(char32_t u, bool* ok = nullptr);

std::u16string ToUtf16(std::string_view ansi);
std::string FromUtf16(std::u16string_view wide);
std::string ToUtf8(std::string_view ansi);
std::string FromUtf8(std::string_view utf8);
// The same for a name that is shown: a code point that 1252 lacks is written as "\U+XXXX" (at
// least four hexadecimal digits) instead of "?", so that names that differ only there never read
// alike (an invalid sequence reads as "\U+FFFD").
std::string FromUtf8Shown(std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view wide);

// Case mapping by the 1252 table (letters with diacritics, Š/š, Œ/œ, Ž/ž, Ÿ/ÿ included).
unsigned char ToLower(unsigned char c);
unsigned char ToUpper(unsigned char c);
void MakeLower(std::string& s);
void MakeUpper(std::string& s);
// Compares byte strings without regard to case (by the 1252 lower-case table); <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);

} // namespace cp1252
