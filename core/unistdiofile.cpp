/*
 * Reads and writes text lines as ANSI, UTF-8 or UTF-16 on top of CStdioFile. Open probes the first
 * bytes to set the read mode, and ReadString and ReadLines branch on it. WriteString branches on
 * m_writeMode instead, which Open leaves as it is, so the two directions may use different
 * encodings.
 */
#include "core/unistdiofile.h"
#include "core/texthelpers.h"
#include "platform/sys/codepage.h"

namespace {
constexpr size_t kMaxAnsiPiece = 511999;
constexpr size_t kMaxWidePiece = 29999;
} // namespace

BOOL CUniStdioFile::Open(const char* path, UINT flags, CFileException* error) {
    // Reset before the base class opens, so an object opened a second time carries over no
    // encoding or mark state from the previous file.
    m_readMode = modeAnsi;
    m_bomWritten = 0;
    if (!CStdioFile::Open(path, flags, error)) return FALSE;
    bool writeOnly = (flags & modeWrite) && !(flags & modeReadWrite);
    // A file opened for writing only is not probed and keeps modeAnsi.
    if (!writeOnly) DetectEncoding();
    return TRUE;
}

CUniStdioFile::Mode CUniStdioFile::ModeOfMark(std::string_view start, size_t& markLength) {
    if (start.substr(0, 2) == "\xFF\xFE") {
        markLength = 2;
        return modeUtf16;
    }
    if (start.substr(0, 3) == "\xEF\xBB\xBF") {
        markLength = 3;
        return modeUtf8;
    }
    markLength = 0;
    return modeAnsi;
}

void CUniStdioFile::DetectEncoding() {
    char mark[3] = {};
    try {
        // n keeps the zero padding of mark out of the comparison when the file is shorter than
        // three bytes.
        const UINT n = Read(mark, sizeof mark);
        size_t markLength = 0;
        m_readMode = ModeOfMark(std::string_view(mark, n), markLength);
        // Three bytes were read, so the position goes back to 2 after FF FE and to 0 when there is
        // no mark.
        Seek(LONGLONG(markLength), begin);
    } catch (CException* e) {
        // An unreadable start reads as ANSI; the next read reports the fault.
        e->Delete();
    }
}

BOOL CUniStdioFile::ReadAnsiLine(std::string& line) {
    if (!ReadLinePiece(line, kMaxAnsiPiece)) return FALSE;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return TRUE;
}

BOOL CUniStdioFile::ReadWideLine(std::u16string& line) {
    line.clear();
    unsigned char unit[2];
    while (line.size() < kMaxWidePiece && Read(unit, 2) == 2) {
        // Low byte first: 41 00 gives 0x0041. A single byte left at the end of the file ends the
        // loop and is dropped.
        char16_t c = char16_t(unit[0] | unit[1] << 8);
        line += c;
        if (c == u'\n') break;
    }
    // The LF is still in the line here, so a blank line is not taken for the end of the file.
    if (line.empty()) return FALSE;
    if (line.back() == u'\n') {
        line.pop_back();
        if (!line.empty() && line.back() == u'\r') line.pop_back();
    }
    return TRUE;
}

BOOL CUniStdioFile::ReadString(CString& text) {
    text.Empty();
    if (!IsOpen()) return FALSE;
    if (m_readMode == modeUtf16) {
        std::u16string wide;
        if (!ReadWideLine(wide)) return FALSE;
        text = WideToAnsi(wide);
        return TRUE;
    }
    std::string bytes;
    if (!ReadAnsiLine(bytes)) return FALSE;
    text = m_readMode == modeUtf8 ? Utf8ToAnsi(CString(std::move(bytes))) : CString(std::move(bytes));
    return TRUE;
}

BOOL CUniStdioFile::ReadLines(std::vector<CString>& lines) {
    if (!IsOpen()) return FALSE;
    if (m_readMode == modeUtf16) {
        const size_t before = lines.size();
        std::u16string wide;
        while (ReadWideLine(wide)) lines.push_back(WideToAnsi(wide));
        return lines.size() > before;
    }
    std::string bytes;
    char block[65536];
    for (UINT n; (n = Read(block, sizeof block)) > 0;) bytes.append(block, n);
    if (bytes.empty()) return FALSE;
    // Converted as a whole, so a multi-byte character that spans two blocks is not split.
    if (m_readMode == modeUtf8) bytes = cp1252::FromUtf8(bytes);
    const bool text = !(m_openFlags & typeBinary); // CR LF reads as LF in text mode
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        // next is fixed before end steps back over a CR. With "a\r\nb" in text mode the LF is at
        // 2, so next is 3 and the line is "a". A final LF adds no empty line.
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        else if (text && end > start && bytes[end - 1] == '\r')
            --end;
        lines.emplace_back(bytes.data() + start, int(end - start));
        start = next;
    }
    return TRUE;
}

BOOL CUniStdioFile::WriteWide(const std::u16string& text) {
    try {
        // The mark belongs before the first text of the file only, not into an appended one.
        std::string bytes;
        if (!m_bomWritten && GetPosition() == 0) bytes = "\xFF\xFE";
        // Set even when no mark was written, so going back to position 0 later adds none.
        m_bomWritten = 1;
        bytes.reserve(bytes.size() + text.size() * 2);
        for (char16_t c : text) {
            bytes += char(c & 0xFF);
            bytes += char(c >> 8);
        }
        Write(bytes.data(), UINT(bytes.size()));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CUniStdioFile::WriteString(const char* text) {
    if (!IsOpen() || !text) return;
    switch (m_writeMode) {
    case modeAnsi:
        CStdioFile::WriteString(text);
        break;
    case modeUtf8:
        CStdioFile::WriteString(AnsiToUtf8(CString(text)));
        break;
    default:
        WriteWide(AnsiToWide(CString(text)));
        break;
    }
}
