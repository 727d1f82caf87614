/*
 * Shows all pages of a PDF in one scrolling column, each in a cell of the same size derived from
 * page 1. OpenFile loads the document and requests a layout; Paint runs Layout when it is due,
 * works out which cells are visible and has DrawPageBitmap copy them from the cache, rendering
 * those not there yet. Cached bitmaps fit one document and one cell size, so opening a file and
 * laying out both empty the cache.
 */
#include "documents/pdfviewer2.h"

#include "documents/viewscroll.h"
#include "core/translationtable.h"
#include "documents/pdfdadocument.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

constexpr int kLineStep = 10;
constexpr int kPageStep = 30;
constexpr int kWheelDivisor = -5;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLabelColor = 0x505050;
constexpr UINT kPageLabelString = 29065; // "Seite %d"
constexpr int kLabelFontSize = 90;

// The page label's colour: the grey on a light page, white where the page is dark under it (a
// title band at the top of a page would swallow the grey). The place is sampled every 3 pixels.
COLORREF LabelColorOver(CDC& dc, const RECT& place) {
    // The channels are averaged separately; a black and a white sample together give 127 in each.
    int64_t red = 0, green = 0, blue = 0, samples = 0;
    for (int y = place.top; y < place.bottom; y += 3)
        for (int x = place.left; x < place.right; x += 3, ++samples) {
            const COLORREF c = dc.GetPixel(x, y);
            red += GetRValue(c), green += GetGValue(c), blue += GetBValue(c);
        }
    // An empty place yields no samples; the grey is returned before the division by zero.
    if (samples == 0) return kLabelColor;
    const COLORREF under = RGB(red / samples, green / samples, blue / samples);
    return GetContrastTextColor(under) == kWhite ? kWhite : kLabelColor;
}

} // namespace

CPdfViewer2::CPdfViewer2() : m_frameColor(GetThemeColor(ThemeColor::DialogFrameBorder)) {}

CPdfViewer2::~CPdfViewer2() = default;

bool CPdfViewer2::OpenFile(const char* path) {
    m_path = path ? path : "";
    // The count stays 0 until Layout has measured page 1, even when loading succeeds.
    m_nPageCount = 0;
    m_nScrollPos = m_nScrollMax = 0;
    m_bNeedsLayout = 1;
    m_cache.Clear();
    return m_doc.Load(m_path);
}

bool CPdfViewer2::Print(CWnd* parent) {
    if (m_path.IsEmpty()) return false;
    CPdfDaDocument doc;
    return doc.Open(m_path) && doc.Print(parent);
}

void CPdfViewer2::Layout(int clientWidth, int clientHeight) {
    m_cache.Clear();
    m_nPageCount = 0;
    // Cleared before the scroll bar is touched, since showing or hiding it can send a WM_SIZE that
    // has to request another layout.
    m_bNeedsLayout = 0;
    m_nScrollMax = 0;
    m_laidOutClient = SIZE{clientWidth, clientHeight};
    m_nPageWidth = m_nPageHeight = 0;
    if (m_doc.IsLoaded()) m_doc.GetPageSize(m_nPageWidth, m_nPageHeight, 1);
    m_nViewWidth = m_nMaxPageWidth > 0 && m_nMaxPageWidth < clientWidth ? m_nMaxPageWidth : clientWidth;
    m_nViewHeight = 0;
    if (m_nPageWidth > 0 && m_nPageHeight > 0 && m_nViewWidth > 0) {
        m_nPageCount = m_doc.GetPageCount();
        // The cell keeps the proportions of page 1: 595 x 842 points at a width of 800 gives a
        // height of 1132.
        m_nViewHeight = int(m_nPageHeight / (double(m_nPageWidth) / m_nViewWidth));
    }
    // A very flat page can round down to height 0. Without pages or height Paint stops early and
    // never divides by it.
    if (m_nViewHeight <= 0) m_nPageCount = 0;
    const int oldPos = m_nScrollPos;
    // Ten cells of 1132 in a client of 600 scroll up to 11320 - 600 = 10720. The product is taken
    // in 64 bits because a long document could exceed an int.
    m_nScrollMax = int(std::max<int64_t>(0, int64_t(m_nViewHeight) * m_nPageCount - clientHeight));
    m_nScrollPos = std::min(m_nScrollPos, m_nScrollMax);
    // The layout itself works without a window; only the scroll bar needs one.
    if (!m_hWnd) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, m_nScrollMax, 1, 0, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    if (oldPos != m_nScrollPos || m_nScrollMax > 0) ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollPos, TRUE);
}

void CPdfViewer2::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void CPdfViewer2::Paint(CDC* dc, const RECT& client) {
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    if (m_bNeedsLayout || m_laidOutClient.cx != cw || m_laidOutClient.cy != ch) Layout(cw, ch);
    dc->FillSolidRect(&client, kWhite);
    if (m_nViewHeight <= 0) return;
    const int x = client.left + (cw - m_nViewWidth) / 2;
    // Only the pages that reach the client area: the first is found without walking the others.
    for (int i = std::max(0, m_nScrollPos / m_nViewHeight); i < m_nPageCount; ++i) {
        // At position 2500 with cells of 1132 the loop starts at page 2, whose top lies at 2264 -
        // 2500 = -236. Page 3 would start at 896, so a client of 600 ends the loop there.
        const int y = int(int64_t(i) * m_nViewHeight - m_nScrollPos);
        if (y >= ch) break;
        if (y + m_nViewHeight > 0) DrawPageBitmap(dc, i, x, y);
    }
}

void CPdfViewer2::DrawPageBitmap(CDC* dc, int page, int x, int y) {
    CBitmapDC* bitmap = m_cache.Find(page);
    if (!bitmap) {
        const int w = m_nViewWidth, h = m_nViewHeight;
        auto made = std::make_unique<CBitmapDC>(dc, w, h);
        // A bitmap that could not be created is not cached, so the next paint tries again.
        if (!made->GetSafeHdc() || made->m_bitmap.GetSize().cx == 0) return;
        const RECT all{0, 0, w, h};
        made->FillSolidRect(&all, kWhite);
        // The resolution follows from the cell width: 800 * 72 / 595 gives 96 dots per inch. Paint
        // comes here only with a positive cell height, which implies a page width above 0.
        if (m_doc.IsLoaded()) m_doc.RenderPage(made.get(), page + 1, w * 72 / m_nPageWidth);
        // Counts pages rendered anew, not those copied from the cache.
        ++m_nRendered;
        CPen pen(PS_SOLID, 1, m_frameColor);
        CPen* oldPen = made->SelectObject(&pen);
        // The hollow brush lets the rectangle outline the page without painting over it.
        HGDIOBJ oldBrush = made->SelectObject(::GetStockObject(NULL_BRUSH));
        if (m_nFrameStyle == 1) {
            // Style 1 draws just a line along the cell's bottom edge; otherwise the frame stays 4
            // pixels below the top and 8 above the bottom, which separates neighbouring pages.
            made->MoveTo(0, h - 1);
            made->LineTo(w, h - 1);
        } else {
            made->Rectangle(0, 4, w, h - 8);
        }
        // Pen and font are local while the context lives on in the cache, so each is deselected
        // before it is destroyed.
        made->SelectObject(oldBrush);
        made->SelectObject(oldPen);
        CXFont font;
        font.CreateLangPointFont(kLabelFontSize, GetUiFontName(), dc);
        CFont* oldFont = made->SelectObject(&font);
        const CString label = FormatTextNew(kPageLabelString, page + 1);
        RECT labelRect{0, 10, w - 10, h};
        // Measured with the label font already selected, since the extent fixes the area sampled
        // for the colour. Sampling also has to follow the page rendering and precede the text, or
        // it would not see the plain page.
        const SIZE extent = made->GetTextExtent(label);
        made->SetTextColor(
            LabelColorOver(*made, RECT{std::max(0, labelRect.right - int(extent.cx)), labelRect.top,
                                       labelRect.right, std::min(h, labelRect.top + int(extent.cy))}));
        made->SetBkMode(TRANSPARENT);
        made->DrawText(label, &labelRect, DT_RIGHT | DT_SINGLELINE);
        made->SelectObject(oldFont);
        // The cache takes over the bitmap with frame and label drawn in, so later paints only copy
        // it.
        bitmap = m_cache.Add(page, std::move(made), w, h);
    }
    dc->BitBlt(x, y, m_nViewWidth, m_nViewHeight, bitmap, 0, 0, SRCCOPY);
}

void CPdfViewer2::ScrollTo(int position) {
    ScrollViewTo(*this, m_nScrollPos, m_nScrollMax, position);
}

void CPdfViewer2::OnVScroll(int code, int thumb) {
    ScrollTo(VScrollTarget(code, thumb, m_nScrollPos, kLineStep, kPageStep));
}

LRESULT CPdfViewer2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // Layout waits for the next paint, so several size changes in a row cost one pass.
        m_bNeedsLayout = 1;
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        // A notch of -120 moves the view 24 pixels down.
        ScrollTo(m_nScrollPos + GET_WHEEL_DELTA_WPARAM(wParam) / kWheelDivisor);
        return 0;
    case WM_DESTROY:
        // Document and bitmaps are released with the window, even if this object lives longer.
        m_doc.Close();
        m_cache.Clear();
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
