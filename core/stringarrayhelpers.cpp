/*
 * Searches, joins, splits, writes and empties arrays through free functions that keep no state of
 * their own. SplitString and JoinStrings work in opposite directions, and the searches share the
 * convention of returning the first matching index.
 */
#include "core/stringarrayhelpers.h"

#include "platform/sys/codepage.h"
#include "platform/sys/wholefilewrite.h"
#include "platform/win/crlf.h"

#include <cstdlib>
#include <cstring>

// Ignores case just like FindStringNoCase, although the name does not say so.
int FindString(const CStringArray& array, const char* text) {
    return FindStringNoCase(array, text);
}

int FindStringNoCase(const CStringArray& array, const char* text) {
    if (!text) return -1;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (cp1252::CompareNoCase(array.GetAt(i).view(), text) == 0) return int(i);
    return -1;
}

CString GetStringOrEmpty(const CStringArray& array, int index) {
    return index >= 0 && index < array.GetSize() ? array.GetAt(index) : CString();
}

// With keepEmpty the position decides about the separator, so "", "a" joined by ";" gives ";a".
// Without it, the text built so far decides, so "", "a", "", "b" gives "a;b" with no leading or
// doubled separator.
CString JoinStrings(const CStringArray& array, const char* separator, BOOL keepEmpty) {
    const char* sep = separator ? separator : "";
    CString result;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        const CString& item = array.GetAt(i);
        if (keepEmpty) {
            if (i > 0) result += sep;
        } else {
            if (item.IsEmpty()) continue;
            if (!result.IsEmpty()) result += sep;
        }
        result += item;
    }
    return result;
}

int SplitString(CStringArray& array, const char* text, const char* separator) {
    // The array is emptied before the text is read, so `text` must not point into one of its own
    // elements.
    array.RemoveAll();
    std::string_view s = text ? text : "";
    std::string_view sep = separator ? separator : "";
    if (sep.empty()) {
        array.Add(CString(s));
        return 1;
    }
    // For "a;;b" the hits at 1 and 2 add "a" and "", and the rest from 3 adds "b" after the loop:
    // three pieces.
    size_t p = 0;
    for (size_t hit; (hit = s.find(sep, p)) != std::string_view::npos; p = hit + sep.size())
        array.Add(CString(s.substr(p, hit - p)));
    array.Add(CString(s.substr(p)));
    return int(array.GetSize());
}

BOOL WriteTextFileLines(const CStringArray& array, const char* path) {
    if (!path || !*path) return FALSE;
    std::string bytes;
    // An element with line breaks inside becomes several lines in the file, and an empty array
    // writes an empty file.
    for (const CString& line : array) bytes += WithCrLf(line.GetString()) + "\r\n";
    return platform::WriteWholeFile(path, bytes) ? TRUE : FALSE;
}

int FindValue(const CDWordArray& array, DWORD value) {
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (array.GetAt(i) == value) return int(i);
    return -1;
}

void DeletePtrArrayElements(CPtrArray& array) {
    for (void* p : array) std::free(p);
    array.RemoveAll();
}
