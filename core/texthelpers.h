// The small text, code-page and path helpers used everywhere. Invariants:
// 1. Texts are 1252 byte strings (CString); UTF-8 texts travel in a CString too, UTF-16
//    texts as std::u16string. Conversions never fail: what 1252 lacks becomes "?".
// 2. EscapeCString and UnescapeCString are inverse: UnescapeCString(EscapeCString(t)) == t
//    for every byte string t.
// 3. Path helpers write "/" and accept "\" and "/" as separators.
// 4. ParseTrailingNumber never overflows: a number beyond the int range reads as INT_MAX.
// 5. The computer name, the Windows version code and the two DPI factors are cached on
//    first use (user-interface thread); the computer name is read again while it is empty.
#pragma once

#include "platform/mfc/afx.h"

#include <string>
#include <string_view>
#include <vector>

// Code pages.
std::u16string AnsiToWide(const CString& text);
CString WideToAnsi(std::u16string_view text);
std::u16string Utf8ToWide(const CString& text);
CString WideToUtf8(std::u16string_view text);
CString AnsiToUtf8(const CString& text);
CString Utf8ToAnsi(const CString& text);
void ConvertUtf8ToAnsi(CString& text);

// Backslash escaping of the line protocol: \t \n \r \" \' \\ and \xhh for every other
// control byte, 127 and every byte from 128 on.
CString EscapeCString(const CString& text);
CString UnescapeCString(const CString& text);
// A name taken from the disk, as a log line or a notice quotes it: in double quotes, every
// control byte shown as \xhh, and ", \, $ and ` behind a "\". No part of it ends the line
// or the quotes, so a shell that ever read the line would take the name as one plain word.
CString QuoteName(const CString& name);

// One-line text helpers.
CString IntToString(int value);
template <class... Args> CString FormatNew(CFormatText format, const Args&... args) {
    CString s;
    s.Format(format, args...);
    return s;
}
CString ReplaceNew(const CString& text, const char* find, const char* replace);
CString CopyText(const CString& text);
// True when `lowerTerm` (already lower-cased) occurs in `text` lower-cased with the 1252
// table, as text.MakeLower().Find(lowerTerm) >= 0 would say, without copying the text.
bool ContainsLowered(std::string_view text, std::string_view lowerTerm);
void MakeLowerAnsi(CString& text);
CString MakeLinkMarkup(const CString& text);

// Path texts.
CString AddTrailingBackslash(const CString& path);
CString GetFileExtension(const CString& name);
CString GetNameBeforeDot(const CString& name);
CString MakeZipFileName(const CString& name);

int GetIntAtOrZero(const std::vector<int>& values, int index);
// The number at the end of a text ("Rechnung 2024-17" gives 17, "abc" gives 0).
int ParseTrailingNumber(const CString& text);

// Files and shell.
bool DeleteFileQuiet(const char* path);
// Opens the file or address with the desktop's program for it; true whatever it answers.
bool OpenDocument(const CString& path);

// System and display.
CString GetComputerNameCached();
// 4 (2000 and older), 5 (XP, 2003), 6 (Vista), 7, 8 (8 and 8.1), 10 (anything newer).
int WindowsVersionCodeFor(int major, int minor);
int GetWindowsVersionCode();
int ScaleFontSize(int size);
int ScalePixels(int value, int minimum);
// Forgets the cached DPI factors so that a test can change the screen resolution.
void ResetDpiFactorsForTest();
