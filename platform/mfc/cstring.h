// CString: the class library's text, a byte string in Windows-1252 as the stored files hold
// it. Invariants:
// 1. The bytes never contain the terminating NUL; GetLength() is the byte count and
//    operator LPCTSTR always yields a NUL-terminated buffer.
// 2. Case operations use the 1252 tables, never the C locale.
// 3. Format() accepts CString arguments directly (they pass as their character pointer), so
//    the printf rules apply to "%s" with a CString as they do with a char pointer.
// 5. Format() runs only a format the code spells out (a CFormatText made from a literal at
//    compile time). A text read at run time (string table, language file) becomes a format
//    only through the translation layer's FormatText, which checks its conversions against the
//    German text first: a translation with other conversions would read past the arguments.
// 4. GetBuffer(n) hands out at least n + 1 writable bytes; ReleaseBuffer(-1) takes the length
//    up to the first NUL, ReleaseBuffer(k) takes k bytes.
#pragma once

#include "platform/win/types.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class CString;
struct CheckedFormatAccess;

// A printf format for CString::Format: a literal in the code (the constructor runs at compile
// time, so a run-time text does not convert), or a text the translation layer checked.
class CFormatText {
public:
    consteval CFormatText(const char* literal) : m_text(literal) {}
    const char* GetString() const { return m_text; }

private:
    friend struct CheckedFormatAccess; // the translation layer, after checking the conversions
    struct Checked {};
    CFormatText(Checked, const char* text) : m_text(text) {}
    const char* m_text;
};

class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    CString(const char* s, int length)
        : m_s(s ? std::string(s, length > 0 ? size_t(length) : 0) : std::string()) {}
    CString(char c, int count = 1) : m_s(count > 0 ? size_t(count) : 0, c) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* s) {
        m_s = s ? s : "";
        return *this;
    }
    CString& operator=(char c) {
        m_s.assign(1, c);
        return *this;
    }

    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const;
    void SetAt(int i, char c);
    char operator[](int i) const { return GetAt(i); }
    operator LPCTSTR() const { return m_s.c_str(); }
    LPCTSTR GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string_view view() const { return m_s; }

    CString& operator+=(const CString& s) {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char* s) {
        if (s) m_s += s;
        return *this;
    }
    CString& operator+=(char c) {
        m_s += c;
        return *this;
    }
    void Append(const char* s, int n) {
        if (s && n > 0) m_s.append(s, size_t(n));
    }
    void AppendChar(char c) { m_s += c; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    friend CString operator+(char a, const CString& b) { return CString(a + b.m_s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
    // Byte-wise order (unsigned bytes), as the class library's Compare does in the C locale.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_s < a.m_s; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b.m_s < a.m_s); }
    friend bool operator>=(const CString& a, const CString& b) { return !(a.m_s < b.m_s); }

    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;
    int Collate(const char* s) const { return Compare(s); }
    int CollateNoCase(const char* s) const { return CompareNoCase(s); }

    int Find(char c, int start = 0) const;
    int Find(const char* s, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* chars) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* chars) const;
    CString SpanExcluding(const char* chars) const;
    CString Tokenize(const char* separators, int& start) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char c);
    int Insert(int index, char c);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& Trim(char c);
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(char c);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char c);
    CString& TrimRight(const char* chars);
    void Truncate(int length);

    template <class... Args> void Format(CFormatText format, const Args&... args) {
        m_s = FormatToStd(format, args...);
    }
    template <class... Args> void AppendFormat(CFormatText format, const Args&... args) {
        m_s += FormatToStd(format, args...);
    }

    // Loads a string-table entry; the resource loader registers itself here (false when the
    // entry does not exist; the text is then left empty).
    BOOL LoadString(UINT id);
    using StringLoader = bool (*)(UINT id, std::string& out);
    static void SetStringLoader(StringLoader loader);

    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    void Preallocate(int length) {
        if (length > 0) m_s.reserve(size_t(length));
    }
    void FreeExtra() { m_s.shrink_to_fit(); }

    // Turns an argument of Format into what printf expects: a CString passes as its pointer.
    template <class T> static decltype(auto) PassArg(const T& v) {
        if constexpr (std::is_same_v<T, CString>)
            return v.GetString();
        else if constexpr (std::is_same_v<T, std::string>)
            return v.c_str();
        else
            return (v);
    }
    template <class... Args> static std::string FormatToStd(CFormatText format, const Args&... args) {
        return FormatRaw(format.GetString(), PassArg(args)...);
    }

private:
    static std::string FormatRaw(const char* format, ...);
    static std::string FormatRawV(const char* format, va_list args);

    std::string m_s;
};

typedef CString CStringA;

// Puts the `iSubString`-th part of `lpszFullString` (parts separated by `chSep`, counted
// from 0) into `rString`; FALSE and an empty string when there is no such part. Resource
// strings use it for their first line (a command's status text before its tooltip).
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, char chSep = '\n');

namespace std {
template <> struct hash<CString> {
    size_t operator()(const CString& s) const noexcept { return hash<string>()(s.str()); }
};
} // namespace std
