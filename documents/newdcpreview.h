// CNewDCPreview: an owner-drawn control that shows one page of a print document, either whole
// or at the control's width with vertical scrolling (zoom). Invariants:
// 1. The control never owns the document; the owner sets document, page, zoom, landscape flag
//    and background directly and repaints.
// 2. Painting goes through a memory bitmap of the client size filled with the background, so
//    erasing the background does nothing.
// 3. The page rectangle of the last paint decides the scroll range: maximum = page height -
//    client height, at least 0; the scroll position always lies in 0..maximum.
// 4. With zoom the page is as wide as the client and as high as the document's page
//    proportions give (A4 when there is no document or its page is empty).
// 5. The wheel scrolls only in zoom mode without the landscape flag.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"

class CPrintDocument;

class CNewDCPreview : public CButton {
public:
    CNewDCPreview();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Paints the control's client rectangle `client` into `dc`.
    void Paint(CDC* dc, const RECT& client);
    void UpdateScrollRange();
    // The page rectangle for a client rectangle: the client itself, or with zoom its width
    // and the page's proportions, moved up by the scroll position.
    RECT PageRectFor(const RECT& client) const;
    int GetScrollMaximum() const;

    CPrintDocument* m_pDocument = nullptr;
    COLORREF m_backColor;
    int m_nPage = 0;
    int m_bZoom = 0;
    int m_bLandscape = 0;
    int m_nScrollPos = 0;
    RECT m_rcPage{0, 0, 0, 0};
    UINT m_nDrawFlags = 5; // centre both ways

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ScrollTo(int position);
    void OnVScroll(int code, int thumb);
};
