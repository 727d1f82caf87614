// JsonReader: the recursive-descent reader of JSON text (ANSI, zero-terminated) into an
// XJsonValue. Invariants:
// 1. Every step advances the position past what it consumed and returns FALSE on anything it
//    does not accept; a failed read leaves the value filled as far as it got.
// 2. White space is tab, line feed, carriage return and blank, nothing else. Keywords match
//    by their letters in any case; what follows them is left to the enclosing container.
// 3. Integers and decimals (hundredths) saturate at the int32 limits instead of overflowing;
//    fraction digits beyond the second are rounded away one at a time, (f + 5) / 10 per step,
//    however many there are (2.1249 reads as 213).
// 4. Arrays and objects nest at most kMaxJsonDepth deep; deeper input fails the read, so
//    hostile input cannot exhaust the stack.
#pragma once

#include "core/xjsonvalue.h"

constexpr int kMaxJsonDepth = 512;

class JsonReader {
public:
    explicit JsonReader(const char* text) : m_pos(text) {}

    BOOL ReadValue(XJsonValue& value);
    BOOL ReadString(CString& target);
    BOOL ReadNumber(XJsonValue& value);
    // The value of a run of digits (saturated), advancing past it.
    int ReadDigits();
    BOOL ReadArray(XJsonValue& value);
    BOOL ReadObject(XJsonValue& value);
    // The ANSI character of a "\u" escape (the position is on the "u"), 0 for failure.
    char ReadUnicodeEscape();

    void SkipWhiteSpace();
    const char* Position() const { return m_pos; }

private:
    long long ReadMagnitude();
    BOOL ReadKeyword(const char* word, XJsonValue& value, int type, int number);
    BOOL ReadChild(XJsonValue& container, const char* name);

    const char* m_pos;
    int m_depth = 0;
};

// The binary form's reader over a buffer of known length: every count and terminator is
// checked against the bytes that remain.
class JsonBinaryReader {
public:
    JsonBinaryReader(const BYTE* cursor, const BYTE* end) : m_pos(cursor), m_end(end) {}
    BOOL ReadValue(XJsonValue& value);
    const BYTE* Position() const { return m_pos; }

private:
    BOOL ReadInt32(int& out);
    BOOL ReadText(CString& out);
    BOOL ReadChildren(XJsonValue& value, bool named);

    const BYTE* m_pos;
    const BYTE* m_end;
    int m_depth = 0;
};
