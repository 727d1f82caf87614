#include "ui/csvwriter.h"

#include "platform/sys/filepath.h"

#include <cstdio>

namespace {
constexpr size_t kFlushSize = 1 << 20;
}

CCsvWriter::~CCsvWriter() {
    if (!m_open) return;
    m_file.Abort();
    std::remove(platform::ToFsPath(m_tempPath.str()).c_str());
}

bool CCsvWriter::Open(const char* path) {
    if (m_open || !path || !*path) return false;
    m_path = path;
    m_tempPath = m_path + ".tmp";
    m_failed = false;
    m_lineStarted = false;
    m_buffer.clear();
    m_open = m_file.Open(m_tempPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) != FALSE;
    return m_open;
}

void CCsvWriter::AddField(const char* text) {
    if (m_lineStarted) m_buffer += ';';
    m_lineStarted = true;
    m_buffer += '"';
    for (const char* p = text; p && *p; ++p) {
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
    try {
        if (!m_buffer.empty()) m_file.Write(m_buffer.data(), UINT(m_buffer.size()));
    } catch (CFileException* e) {
        e->Delete();
        m_failed = true;
    }
    m_buffer.clear();
    return !m_failed;
}

bool CCsvWriter::Close() {
    if (!m_open) return false;
    bool ok = Flush();
    try {
        if (ok) m_file.Flush();
        m_file.Close();
    } catch (CFileException* e) {
        e->Delete();
        ok = false;
        m_file.Abort();
    }
    m_open = false;
    if (ok && platform::ReplaceFileWith(m_path.str(), m_tempPath.str())) return true;
    std::remove(platform::ToFsPath(m_tempPath.str()).c_str());
    return false;
}
