/*
 * Wraps the std::string m_s in an interface with int indexes, where -1 means not found. Searches
 * and slices leave the text alone and return indexes or new strings, while the Make, Trim,
 * Replace, Insert and Delete methods edit it in place. Slices clamp their positions to the text,
 * whereas GetAt and SetAt throw on a bad index. GetBuffer hands out the storage of m_s itself, so
 * ReleaseBuffer has to follow to fit the length to what was written.
 */
#include "platform/mfc/cstring.h"
#include "platform/win/resources.h"

#include "platform/mfc/exceptions.h"
#include "platform/sys/codepage.h"

#include <cstdio>
#include <cstring>

namespace {

CString::StringLoader g_loader = nullptr;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

char CString::GetAt(int i) const {
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    return m_s[size_t(i)];
}

void CString::SetAt(int i, char c) {
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    m_s[size_t(i)] = c;
}

int CString::Compare(const char* s) const {
    int r = std::strcmp(m_s.c_str(), s ? s : "");
    // strcmp promises no more than a sign, so the result is brought to -1, 0 or 1. The comparison
    // ends at the first NUL.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const {
    return cp1252::CompareNoCase(m_s, s ? s : "");
}

int CString::Find(char c, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    size_t p = m_s.find(c, size_t(start));
    return p == std::string::npos ? -1 : int(p);
}

int CString::Find(const char* s, int start) const {
    // Unlike the search for a character, start may equal the length: an empty s is then found at
    // the end.
    if (!s || start < 0 || start > GetLength()) return -1;
    size_t p = m_s.find(s, size_t(start));
    return p == std::string::npos ? -1 : int(p);
}

int CString::ReverseFind(char c) const {
    size_t p = m_s.rfind(c);
    return p == std::string::npos ? -1 : int(p);
}

int CString::FindOneOf(const char* chars) const {
    if (!chars || !*chars) return -1;
    size_t p = m_s.find_first_of(chars);
    return p == std::string::npos ? -1 : int(p);
}

CString CString::Mid(int first) const {
    // The full length is at least what remains after first; the other overload cuts it back.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    first = Clamp(first, 0, GetLength());
    // Must follow the clamping of first, as it depends on what is left: Mid(4, 10) of "abcdef"
    // takes 2 characters, and a first beyond the end gives an empty string.
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(size_t(first), size_t(count)));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    count = Clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - size_t(count)));
}

CString CString::SpanIncluding(const char* chars) const {
    size_t n = std::strspn(m_s.c_str(), chars ? chars : "");
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* chars) const {
    size_t n = std::strcspn(m_s.c_str(), chars ? chars : "");
    return CString(m_s.substr(0, n));
}

// start carries the place from call to call, and -1 ends the loop. For "a,,b" split at "," from 0,
// the first call gives "a" and sets 2, the second skips the other comma, gives "b" and sets 5, and
// the third finds 5 beyond the length and sets -1. Empty tokens are therefore not reported.
CString CString::Tokenize(const char* separators, int& start) const {
    if (start < 0 || start >= GetLength() || !separators) {
        start = -1;
        return CString();
    }
    // Without separators the rest is one token; start then equals the length, so the next call
    // ends the loop.
    if (!*separators) {
        CString rest = Mid(start);
        start = GetLength();
        return rest;
    }
    size_t from = m_s.find_first_not_of(separators, size_t(start));
    if (from == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t to = m_s.find_first_of(separators, from);
    if (to == std::string::npos) to = m_s.size();
    start = int(to) + 1;
    return CString(m_s.substr(from, to - from));
}

CString& CString::MakeUpper() {
    cp1252::MakeUpper(m_s);
    return *this;
}
CString& CString::MakeLower() {
    cp1252::MakeLower(m_s);
    return *this;
}
CString& CString::MakeReverse() {
    m_s.assign(m_s.rbegin(), m_s.rend());
    return *this;
}

int CString::Replace(char from, char to) {
    int n = 0;
    for (char& c : m_s)
        if (c == from) c = to, ++n;
    return n;
}

int CString::Replace(const char* from, const char* to) {
    // An empty search text would match everywhere without moving on.
    if (!from || !*from) return 0;
    std::string f(from), t(to ? to : "");
    std::string out;
    int n = 0;
    size_t pos = 0;
    // The search goes on in the old text behind each hit, so inserted text is not searched again:
    // "a" replaced by "aa" turns "aba" into "aabaa" and counts 2.
    for (size_t hit; (hit = m_s.find(f, pos)) != std::string::npos; pos = hit + f.size(), ++n)
        out.append(m_s, pos, hit - pos).append(t);
    if (n == 0) return 0;
    out.append(m_s, pos);
    m_s.swap(out);
    return n;
}

int CString::Remove(char c) {
    size_t before = m_s.size();
    std::erase(m_s, c);
    return int(before - m_s.size());
}

int CString::Insert(int index, char c) {
    return Insert(index, std::string(1, c).c_str());
}

int CString::Insert(int index, const char* s) {
    index = Clamp(index, 0, GetLength());
    if (s) m_s.insert(size_t(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase itself stops at the end of the text, so a count that is too large needs no check.
    if (count > 0 && index < GetLength()) m_s.erase(size_t(index), size_t(count));
    return GetLength();
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char c) {
    return TrimRight(c).TrimLeft(c);
}
CString& CString::Trim(const char* chars) {
    return TrimRight(chars).TrimLeft(chars);
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char c) {
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == c) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char* chars) {
    size_t i = m_s.find_first_not_of(chars ? chars : "");
    // No character outside the set means that the whole text goes. With null or empty chars the
    // first character already counts as outside, and nothing is cut.
    m_s.erase(0, i == std::string::npos ? m_s.size() : i);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_s.empty() && IsSpace(m_s.back())) m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(char c) {
    while (!m_s.empty() && m_s.back() == c) m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    size_t i = m_s.find_last_not_of(chars ? chars : "");
    // The last kept index plus one is the new length; 0 when nothing is kept.
    m_s.erase(i == std::string::npos ? 0 : i + 1);
    return *this;
}

void CString::Truncate(int length) {
    if (length >= 0 && length < GetLength()) m_s.resize(size_t(length));
}

std::string CString::FormatRaw(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatRawV(format, args);
    va_end(args);
    return s;
}

std::string CString::FormatRawV(const char* format, va_list args) {
    if (!format) return std::string();
    char small[512];
    va_list copy;
    // Formatting uses up an argument list, so the first try runs on a copy and args stays fresh
    // for a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the NUL: 511 characters still fit, 512 need the second pass.
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string out(size_t(n), '\0');
    // The extra byte lets the closing NUL land on the string's own terminator.
    std::vsnprintf(out.data(), size_t(n) + 1, format, args);
    return out;
}

BOOL CString::LoadString(UINT id) {
    std::string text;
    // Without a loader of its own the program's string table answers.
    if (!(g_loader ? g_loader(id, text) : platform::res::LoadProgramString(id, text))) {
        m_s.clear();
        return FALSE;
    }
    m_s = std::move(text);
    return TRUE;
}

void CString::SetStringLoader(StringLoader loader) {
    g_loader = loader;
}

char* CString::GetBuffer(int minLength) {
    // Grows but does not shrink. Added room is filled with NULs and counts as length until
    // ReleaseBuffer is called; the pointer holds only until the string is next resized.
    if (minLength > GetLength()) m_s.resize(size_t(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(size_t(length > 0 ? length : 0));
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means up to the first NUL. A length beyond the current one changes
    // nothing.
    if (newLength < 0) newLength = int(std::strlen(m_s.c_str()));
    if (newLength < GetLength()) m_s.resize(size_t(newLength));
}

// Finds a field by stepping past one separator per round. In "a;b;;c" split at ';', index 2 is an
// empty field and still returns TRUE, while index 4 runs out of separators and returns FALSE with
// rString empty.
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, char chSep) {
    // Emptied before the source is read, so lpszFullString must not point into rString.
    rString.Empty();
    if (!lpszFullString || iSubString < 0) return FALSE;
    const char* part = lpszFullString;
    for (; iSubString > 0; --iSubString) {
        part = std::strchr(part, chSep);
        if (!part) return FALSE;
        ++part;
    }
    const char* end = std::strchr(part, chSep);
    rString = end ? CString(part, int(end - part)) : CString(part);
    return TRUE;
}
