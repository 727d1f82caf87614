// CUniStdioFile: a line-oriented text file that recognises how the file it reads is encoded
// and hands every line to the program in the program's code page. Invariants:
// 1. Open detects the encoding from the byte-order mark: FF FE is UTF-16LE, EF BB BF is UTF-8
//    (the mark stays consumed), anything else is ANSI read from the first byte.
// 2. ReadString returns one line without its line feed, converted to ANSI. An ANSI or UTF-8
//    line longer than 511,999 bytes, or a UTF-16 line longer than 29,999 characters, comes
//    back in several pieces, the last of which ends the line. A UTF-16 line loses a CR right
//    before its LF, as the ANSI and UTF-8 lines do in text mode.
// 3. WriteString writes an ANSI text in the write mode: ANSI bytes as they are, UTF-8
//    without a mark, or UTF-16LE preceded once by the mark FF FE (only at the start of the
//    file). Callers add their own "\n".
// 4. ReadLines gives the rest of the file as whole lines, as ReadString would give them but
//    never in pieces; an ANSI or UTF-8 file is read and converted in one go.
#pragma once

#include "platform/mfc/afx.h"

#include <string>
#include <string_view>
#include <vector>

class CUniStdioFile : public CStdioFile {
public:
    enum Mode { modeUtf16 = 0, modeAnsi = 1, modeUtf8 = 2 };

    // The encoding the first bytes of a file announce (invariant 1) and the length of the mark
    // that announces it (0 for ANSI).
    static Mode ModeOfMark(std::string_view start, size_t& markLength);

    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    using CStdioFile::ReadString;
    BOOL ReadString(CString& line) override;
    // Appends the rest of the file's lines (invariant 4); false when nothing was left to read.
    BOOL ReadLines(std::vector<CString>& lines);
    void WriteString(const char* text) override;

    int m_readMode = modeAnsi;
    int m_bomWritten = 0;
    int m_writeMode = modeUtf16;

protected:
    BOOL ReadAnsiLine(std::string& line);
    BOOL ReadWideLine(std::u16string& line);
    BOOL WriteWide(const std::u16string& text);

private:
    void DetectEncoding();
};
