/*
 * Assembles the bands of a scan into whole pages in memory. A header message sets the format and,
 * if it names a usable size, the buffer; data messages copy their bands into it; a new-page or
 * termination message completes the bitmap and moves it to the caller's list. m_hasStream links
 * these steps: it tells whether a page has been started and not yet stored.
 */
#include "documents/wiadatacallback.h"

#include "documents/dibheader.h"

#include <algorithm>

namespace WiaWrap {
namespace {

constexpr long kSOk = 0;
constexpr long kEOutOfMemory = long(0x8007000E);
constexpr long kMaxPageBytes = 1L << 30;

} // namespace

CDataCallback::CDataCallback(ProgressFunction progress, void* parameter, std::vector<ScanPage>* pages)
    : m_progress(progress), m_parameter(parameter), m_pages(pages) {}

long CDataCallback::BandedData(long message, long status, long percent, long offset, long length,
                               const unsigned char* buffer) {
    switch (message) {
    case platform::kScanMsgDataHeader: {
        platform::ScanDataHeader header;
        if (!buffer || length < long(sizeof header)) return kSOk;
        // Copied byte by byte, so the device's buffer needs no particular alignment.
        std::copy(buffer, buffer + sizeof header, reinterpret_cast<unsigned char*>(&header));
        m_bitmap = header.format == platform::kScanFormatMemoryBmp;
        m_headerSize = m_bitmap ? 14 : 0;
        if (header.bufferSize > 0 && header.bufferSize < kMaxPageBytes) {
            m_stream.clear();
            m_stream.reserve(size_t(header.bufferSize + m_headerSize));
            // Resizing fills with zeros, so parts no band covers stay 0. A bufferSize of 1000 for
            // a bitmap gives 1014 bytes.
            m_stream.resize(size_t(header.bufferSize + m_headerSize));
            m_hasStream = true;
        }
        return kSOk;
    }
    case platform::kScanMsgData: {
        const long answer = m_progress ? m_progress(status, percent, m_parameter) : kSOk;
        if (answer != kSOk) return answer;
        if (length < 0 || offset < 0 || (length > 0 && !buffer)) return kEOutOfMemory;
        // If the header gave no usable size, the first band of a bitmap starts with the DIB
        // header, from which the size can be computed.
        if (!m_hasStream && offset == 0 && m_bitmap) {
            const uint32_t size = GetDibSize(buffer, size_t(length));
            if (size != 0 && size < kMaxPageBytes) {
                m_stream.assign(size_t(size) + size_t(m_headerSize), 0);
                m_hasStream = true;
            }
        }
        // Summed as long long, because offset plus length could overflow a 32-bit long before the
        // limit is checked.
        const long long needed = (long long)m_headerSize + offset + length;
        if (needed > kMaxPageBytes) return kEOutOfMemory;
        if (!m_hasStream) m_stream.clear(), m_hasStream = true;
        if ((long long)m_stream.size() < needed) m_stream.resize(size_t(needed));
        std::copy(buffer, buffer + length, m_stream.begin() + m_headerSize + offset);
        return kSOk;
    }
    case platform::kScanMsgStatus:
        return m_progress ? m_progress(status, percent, m_parameter) : kSOk;
    case platform::kScanMsgTermination:
    case platform::kScanMsgNewPage:
        // A termination right after a new-page message finds no started page, so no page is stored
        // twice.
        if (!m_hasStream) return kSOk;
        if (m_bitmap && m_stream.size() > size_t(m_headerSize)) {
            unsigned char* info = m_stream.data() + m_headerSize;
            const size_t available = m_stream.size() - size_t(m_headerSize);
            // The height is completed before the file header is filled from the same info block.
            FixDibHeight(info, available, uint32_t(available));
            if (m_headerSize == 14) FillDibFileHeader(info, available, m_stream.data());
        }
        return StorePageStream();
    default:
        return kSOk;
    }
}

long CDataCallback::StorePageStream() {
    if (m_pages) m_pages->push_back(std::move(m_stream));
    // The moved-from vector is replaced by an empty one, so the next page starts clean.
    m_stream = ScanPage();
    m_hasStream = false;
    return kSOk;
}

} // namespace WiaWrap
