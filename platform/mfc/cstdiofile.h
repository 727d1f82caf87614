// CStdioFile: a CFile with line reading and writing. In text mode (the default; typeBinary
// turns it off) CR LF becomes LF when lines are read and LF becomes CR LF when strings are
// written; a lone CR stays. Reads are buffered; Read, Write, Seek and GetPosition see the
// logical position.
#pragma once

#include "platform/mfc/cfile.h"

#include <string>

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(const char* path, UINT flags); // throws CFileException* on failure

    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;

    // The next line without its line break; FALSE at the end of the file when nothing was read.
    virtual BOOL ReadString(CString& line);
    // fgets: at most maxChars - 1 bytes, the line break kept (as LF in text mode); null at the end.
    char* ReadString(char* buffer, UINT maxChars);
    // At most maxBytes bytes of the current line into piece, the line feed kept (CR LF read as
    // LF in text mode); NUL bytes stay. FALSE at the end of the file when nothing was read.
    BOOL ReadLinePiece(std::string& piece, size_t maxBytes);
    virtual void WriteString(const char* text);

private:
    bool TextMode() const { return !(m_openFlags & typeBinary); }
    int NextByte(); // -1 at the end
    void DropReadBuffer();

    std::string m_buf;
    size_t m_pos = 0;
};
