/*
 * Runs a print job straight against the spooler: Start opens a document on the DC the dialog
 * delivers, NewPage closes one sheet and opens the next, and End closes the last sheet and the
 * document. They share m_dc; once it is empty NewPage and End return false, so callers may stop at
 * the first failure. GetPrintableRect stands apart and works on the DC it is given.
 */
#include "documents/printjob.h"

#include <algorithm>

namespace {

constexpr DWORD kJobDialogFlags = 0x0014000C; // no selection, no page numbers

} // namespace

CPrintJob::CPrintJob() : CPrintDialog(FALSE, kJobDialogFlags, nullptr) {}

CPrintJob::~CPrintJob() {
    m_dc.DeleteDC(); // aborts a job that was never ended
}

bool CPrintJob::Start(LPCTSTR name) {
    m_docName = name;
    TakePrinterDefaults(m_pd, DMORIENT_LANDSCAPE);
    if (DoModal() != IDOK) return false;
    HDC hdc = GetPrinterDC();
    if (!hdc) return false;
    m_dc.Attach(hdc);
    m_dc.SetMapMode(MM_TEXT);
    if (StartDocNamed(m_dc.GetSafeHdc(), m_docName) <= 0) {
        m_dc.DeleteDC();
        return false;
    }
    m_rect = RECT{0, 0, m_dc.GetDeviceCaps(HORZRES), m_dc.GetDeviceCaps(VERTRES)};
    return true;
}

bool CPrintJob::Fail() {
    ::AbortDoc(m_dc.GetSafeHdc());
    m_dc.DeleteDC();
    return false;
}

bool CPrintJob::NewPage() {
    if (!m_dc.GetSafeHdc()) return false;
    HGDIOBJ font = nullptr;
    if (m_page >= 0) {
        // Selecting the stock font hands back the caller's font, which is selected again after
        // StartPage; before the first page the handle stays null and nothing is restored.
        font = ::SelectObject(m_dc.GetSafeHdc(), ::GetStockObject(SYSTEM_FONT));
        if (::EndPage(m_dc.GetSafeHdc()) <= 0) return Fail();
    }
    if (::StartPage(m_dc.GetSafeHdc()) <= 0) return Fail();
    if (font) ::SelectObject(m_dc.GetSafeHdc(), font);
    ++m_page;
    // An extent of 60 x 40 on 4800 x 6600 dots gives width 20, 240 columns and 165 rows; a zero
    // extent gives 0 instead of a division by zero.
    SIZE extent = m_dc.GetTextExtent("Abq", 3);
    m_charWidth = extent.cx / 3;
    m_lineHeight = extent.cy;
    m_columns = m_charWidth > 0 ? (m_rect.right - m_rect.left) / m_charWidth : 0;
    m_rows = m_lineHeight > 0 ? (m_rect.bottom - m_rect.top) / m_lineHeight : 0;
    return true;
}

bool CPrintJob::End() {
    if (!m_dc.GetSafeHdc()) return false;
    if (m_page >= 0 && ::EndPage(m_dc.GetSafeHdc()) <= 0) return Fail();
    bool ok = ::EndDoc(m_dc.GetSafeHdc()) > 0;
    m_dc.DeleteDC();
    return ok;
}

RECT& GetPrintableRect(RECT& out, CDC* dc, int left, int top, int right, int bottom) {
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    const int offX = dc->GetDeviceCaps(PHYSICALOFFSETX), offY = dc->GetDeviceCaps(PHYSICALOFFSETY);
    const int horz = dc->GetDeviceCaps(HORZRES), vert = dc->GetDeviceCaps(VERTRES);
    const int physW = dc->GetDeviceCaps(PHYSICALWIDTH), physH = dc->GetDeviceCaps(PHYSICALHEIGHT);
    out.left = std::max(0, left * dpiX / 25 - offX);
    out.top = std::max(0, top * dpiY / 25 - offY);
    // Only the part of the margin beyond the unprintable strip is taken off: 10 mm at 600 dpi is
    // 240; with offX 100, horz 4760 and physW 4960 that leaves 140, so right is 4620.
    out.right = horz - std::max(0, right * dpiX / 25 + offX + horz - physW);
    out.bottom = vert - std::max(0, bottom * dpiY / 25 + offY + vert - physH);
    return out;
}
