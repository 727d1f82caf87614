// Free helpers on the class library's arrays. Invariants:
// 1. Searches return -1 when nothing matches; text comparisons ignore case by the 1252 table.
// 2. SplitString of a text with n separators gives n + 1 pieces, empty ones included, and
//    JoinStrings(..., TRUE) with the same separator gives the text back.
// 3. Index reads outside an array give the empty value, never an exception.
#pragma once

#include "platform/mfc/collections.h"

#include <vector>

int FindString(const CStringArray& array, const char* text);
int FindStringNoCase(const CStringArray& array, const char* text);
CString GetStringOrEmpty(const CStringArray& array, int index);
CString JoinStrings(const CStringArray& array, const char* separator, BOOL keepEmpty);
// Replaces the array's contents by the pieces of `text`; returns their count.
int SplitString(CStringArray& array, const char* text, const char* separator);
template <class... Args> int AddFormatted(CStringArray& array, CFormatText format, const Args&... args) {
    CString s;
    s.Format(format, args...);
    return int(array.Add(s));
}
// Writes every element as one CR LF line, replacing the file as a whole
// (platform::WriteWholeFile), so a failure leaves the old file; FALSE on any failure.
BOOL WriteTextFileLines(const CStringArray& array, const char* path);

int FindValue(const CDWordArray& array, DWORD value);

template <class T> T* PtrVectorGetAt(const std::vector<T*>& vector, int index) {
    return index >= 0 && size_t(index) < vector.size() ? vector[size_t(index)] : nullptr;
}

// Releases every non-null element with free() (plain records, no destructors) and empties.
void DeletePtrArrayElements(CPtrArray& array);
