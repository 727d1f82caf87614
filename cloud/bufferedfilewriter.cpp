#include "cloud/bufferedfilewriter.h"

#include <cstring>
#include <new>

CBufferedFileWriter::CBufferedFileWriter(CFile* file) : m_file(file) {
    m_buffer.reset(new (std::nothrow) BYTE[kCapacity]);
    if (m_buffer) m_capacity = kCapacity;
}

CBufferedFileWriter::~CBufferedFileWriter() = default;

BOOL CBufferedFileWriter::Write(const void* data, UINT length) {
    if (!m_buffer || !m_file) return FALSE;
    if (length > m_capacity - m_used) Flush();
    if (length > m_capacity - m_used) {
        // Larger than the whole buffer: it goes to the file as it is (the buffer is empty now).
        try {
            m_file->Write(data, length);
        } catch (CFileException* e) {
            e->Delete();
            return FALSE;
        }
        return TRUE;
    }
    if (length) std::memcpy(m_buffer.get() + m_used, data, length);
    m_used += length;
    return TRUE;
}

BOOL CBufferedFileWriter::Flush() {
    if (!m_used) return TRUE;
    UINT waiting = m_used;
    m_used = 0; // written or lost: the buffer is free again either way
    if (!m_file) return FALSE;
    try {
        m_file->Write(m_buffer.get(), waiting);
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CBufferedFileWriter::Free() {
    m_buffer.reset();
    m_capacity = 0;
    m_used = 0;
}
