/*
 * Draws a scaled picture of a print document's page in an owner-drawn button. Paint clears the
 * client area, takes the page's place from PageRectFor and maps the filled and framed elements
 * from document coordinates into it; elements of other kinds are skipped. Without a document only
 * the background is painted.
 */
#include "app/marginpreview.h"

#include "ui/bitmapdc.h"
#include "ui/printdocument.h"

#include <algorithm>

RECT CMarginPreview::PageRectFor(const RECT& client) const {
    const RECT page = m_pDocument ? m_pDocument->m_pageRect : RECT{0, 0, kA4Width, kA4Height};
    // At least 1, because both values serve as MulDiv divisors below.
    const int pw = std::max(1, int(page.right - page.left)), ph = std::max(1, int(page.bottom - page.top));
    // Two pixels stay free on each side, which leaves room for the outline Paint draws outside the
    // page.
    const int cw = client.right - client.left - 4, ch = client.bottom - client.top - 4;
    int w = cw, h = MulDiv(cw, ph, pw);
    // A client of 104 x 104 leaves 100 x 100; a page of 2100 x 2970 would need height 141, so the
    // height becomes 100 and the width 71.
    if (h > ch) h = ch, w = MulDiv(ch, pw, ph);
    const int x = client.left + (client.right - client.left - w) / 2;
    const int y = client.top + (client.bottom - client.top - h) / 2;
    return RECT{x, y, x + std::max(0, w), y + std::max(0, h)};
}

void CMarginPreview::Paint(CDC* dc, const RECT& client) {
    dc->FillSolidRect(&client, m_backColor);
    if (!m_pDocument) return;
    const RECT page = PageRectFor(client);
    const RECT& doc = m_pDocument->m_pageRect;
    const int dw = std::max(1, int(doc.right - doc.left)), dh = std::max(1, int(doc.bottom - doc.top));
    // Each edge is mapped on its own, so elements that touch in the document share the same
    // rounded pixel edge.
    auto map = [&](const RECT& r) {
        return CRect(page.left + MulDiv(r.left - doc.left, page.right - page.left, dw),
                     page.top + MulDiv(r.top - doc.top, page.bottom - page.top, dh),
                     page.left + MulDiv(r.right - doc.left, page.right - page.left, dw),
                     page.top + MulDiv(r.bottom - doc.top, page.bottom - page.top, dh));
    };
    for (int i = 0; i < m_pDocument->GetElementCount(); ++i) {
        const CPrintElement* e = m_pDocument->GetElement(i);
        const CRect r = map(e->m_rect);
        if (e->m_kind == kPrintFilledRect) {
            dc->FillSolidRect(&r, e->m_color);
        } else if (e->m_kind == kPrintFrame) {
            CBrush brush(e->m_color);
            dc->FrameRect(&r, &brush);
        }
    }
    CBrush frame(m_pDocument->m_frameColor);
    CRect outline(page);
    // Grown by one pixel so that the frame surrounds the page and covers no element at its edge.
    outline.InflateRect(1, 1);
    dc->FrameRect(&outline, &frame);
}

void CMarginPreview::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}
