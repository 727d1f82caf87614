/*
 * Builds quoted rows in memory and hands them to the file in chunks of about 1 MiB; a failed write
 * is remembered until Close, which then aborts instead of committing.
 */
#include "ui/csvwriter.h"

#include "platform/sys/filepath.h"

namespace {
constexpr size_t kFlushSize = 1 << 20;
}

bool CCsvWriter::Open(const char* path) {
    if (m_open || !path || !*path) return false;
    m_failed = false;
    m_lineStarted = false;
    m_buffer.clear();
    m_open = m_file.Begin(platform::ToFsPath(path));
    return m_open;
}

void CCsvWriter::AddField(const char* text) {
    if (m_lineStarted) m_buffer += ';';
    m_lineStarted = true;
    m_buffer += '"';
    for (const char* p = text; p && *p; ++p) {
        // The text a"b is written as "a""b"; a null text gives the empty field "".
        if (*p == '"') m_buffer += '"';
        m_buffer += *p;
    }
    m_buffer += '"';
}

void CCsvWriter::EndLine() {
    m_buffer += "\r\n";
    m_lineStarted = false;
    if (m_buffer.size() >= kFlushSize) Flush();
}

bool CCsvWriter::Flush() {
    if (!m_open || m_failed) return false;
    if (!m_file.Write(m_buffer)) m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

bool CCsvWriter::Close() {
    if (!m_open) return false;
    // Flush goes first, so the last partial chunk is written before Commit.
    bool ok = Flush() && m_file.Commit();
    m_open = false;
    if (!ok) m_file.Abort();
    return ok;
}
