/*
 * Reads lines through a 64 KB buffer laid over CFile and writes straight through to it. m_buf
 * holds bytes already fetched and m_pos the next one to hand out, so the file's own position runs
 * ahead of the logical one by the unread rest. Write and Seek first give that rest back through
 * DropReadBuffer, while Open, Close and Abort simply discard it.
 */
#include "platform/mfc/cstdiofile.h"

#include "platform/win/crlf.h"

#include <algorithm>

CStdioFile::CStdioFile(const char* path, UINT flags) {
    CFileException error;
    if (!Open(path, flags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

BOOL CStdioFile::Open(const char* path, UINT flags, CFileException* error) {
    m_buf.clear();
    m_pos = 0;
    return CFile::Open(path, flags, error);
}

void CStdioFile::Close() {
    m_buf.clear();
    m_pos = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_buf.clear();
    m_pos = 0;
    CFile::Abort();
}

void CStdioFile::DropReadBuffer() {
    // With 65536 bytes buffered and 100 used, this seeks back by 65436. The call must name CFile,
    // since this class's own Seek calls this method.
    if (m_pos < m_buf.size()) CFile::Seek(-LONGLONG(m_buf.size() - m_pos), current);
    m_buf.clear();
    m_pos = 0;
}

int CStdioFile::NextByte() {
    if (m_pos >= m_buf.size()) {
        m_buf.resize(65536);
        UINT n = CFile::Read(m_buf.data(), UINT(m_buf.size()));
        // Cut to what was read, so that size() marks the end of valid data.
        m_buf.resize(n);
        m_pos = 0;
        if (n == 0) return -1;
    }
    // The cast keeps byte 0xFF at 255, apart from the -1 that marks the end.
    return static_cast<unsigned char>(m_buf[m_pos++]);
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    char* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count && m_pos < m_buf.size()) out[done++] = m_buf[m_pos++];
    // The buffer is used up by now, so reading past it keeps the bytes in order.
    if (done < count) done += CFile::Read(out + done, count - done);
    return done;
}

void CStdioFile::Write(const void* buffer, UINT count) {
    DropReadBuffer();
    CFile::Write(buffer, count);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    DropReadBuffer();
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
    return CFile::GetPosition() - (m_buf.size() - m_pos);
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string s;
    int c = NextByte();
    if (c < 0) {
        line.Empty();
        return FALSE;
    }
    for (; c >= 0 && c != '\n'; c = NextByte()) s += char(c);
    // The CR goes only when an LF ended the line; one at the very end of the file stays.
    if (TextMode() && !s.empty() && s.back() == '\r' && c == '\n') s.pop_back();
    line = CString(std::move(s));
    return TRUE;
}

char* CStdioFile::ReadString(char* buffer, UINT maxChars) {
    if (!buffer || maxChars == 0) return nullptr;
    UINT n = 0;
    // One byte is kept for the closing NUL, so maxChars of 1 reads nothing and returns null.
    while (n + 1 < maxChars) {
        int c = NextByte();
        if (c < 0) break;
        if (c == '\r' && TextMode()) {
            // Looks one byte ahead. Stepping m_pos back returns a byte other than LF, even after a
            // refill, because NextByte has just advanced past it in the current buffer.
            int next = NextByte();
            if (next == '\n')
                c = '\n';
            else if (next >= 0)
                --m_pos;
        }
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n ? buffer : nullptr;
}

BOOL CStdioFile::ReadLinePiece(std::string& piece, size_t maxBytes) {
    piece.clear();
    const bool text = TextMode();
    while (piece.size() < maxBytes) {
        if (m_pos >= m_buf.size()) {
            if (NextByte() < 0) break;
            --m_pos; // the refilled buffer starts again at its first byte
        }
        // The run up to the line's end is copied at once, not byte by byte.
        const size_t end = std::min(m_buf.size(), m_pos + (maxBytes - piece.size()));
        size_t i = m_pos;
        while (i < end && m_buf[i] != '\n' && !(text && m_buf[i] == '\r')) ++i;
        piece.append(m_buf, m_pos, i - m_pos);
        m_pos = i;
        // Either the buffer or the size limit ended the run; the loop's condition decides which.
        if (i == end) continue;
        // An LF, or in text mode a CR, stands here, so the CR test needs no check of the mode.
        int c = NextByte();
        if (c == '\r') {
            int next = NextByte();
            if (next == '\n')
                c = '\n';
            else if (next >= 0)
                --m_pos;
        }
        piece += char(c);
        if (c == '\n') break;
    }
    return piece.empty() ? FALSE : TRUE;
}

void CStdioFile::WriteString(const char* text) {
    if (!text) AfxThrowInvalidArgException();
    std::string out = TextMode() ? WithCrLf(text) : std::string(text);
    Write(out.data(), UINT(out.size()));
}
