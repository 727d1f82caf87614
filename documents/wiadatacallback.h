// WiaWrap::CDataCallback: receives a scanner's pages in bands and hands every finished page to
// the caller as a whole bitmap file in memory. Invariants:
// 1. It holds at most one page at a time; a page reaches the caller's list at its new-page or
//    termination message and is never touched again.
// 2. A band is written at its offset behind room for the 14-byte file header; the page grows
//    to hold it, and a band beyond reason (negative, or past 1 GiB) ends the transfer with
//    E_OUTOFMEMORY instead of growing.
// 3. At the end of a page the bitmap's missing height is computed from the bytes received and
//    the file header is filled, so the page is a complete bitmap file.
// 4. Every data and status message asks the progress function first; its S_FALSE or error
//    ends the transfer with that answer.
#pragma once

#include "platform/scan/scandevice.h"

#include <vector>

namespace WiaWrap {

using ScanPage = std::vector<unsigned char>;
using ProgressFunction = long (*)(long status, long percent, void* parameter);

class CDataCallback : public platform::IScanDataCallback {
public:
    CDataCallback(ProgressFunction progress, void* parameter, std::vector<ScanPage>* pages);
    long BandedData(long message, long status, long percent, long offset, long length,
                    const unsigned char* buffer) override;
    // Pages the callback still holds (an unfinished page is dropped).
    bool HoldsPage() const { return m_hasStream; }

private:
    long StorePageStream();

    bool m_bitmap = false;
    int m_headerSize = 0;
    bool m_hasStream = false;
    ScanPage m_stream;
    ProgressFunction m_progress;
    void* m_parameter;
    std::vector<ScanPage>* m_pages;
};

} // namespace WiaWrap
