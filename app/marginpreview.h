// CMarginPreview: the small page picture of the print page of the basic-settings sheet: one
// A4 page of a print document, whole and centred in the control, with its frame colour round
// it. It draws the filled and framed rectangles that page is made of. Invariants:
// 1. The control never owns the document; the page sets it and repaints.
// 2. The page keeps its proportions (the document's page size) and fits the client area.
#pragma once

#include "platform/mfc/afxwin.h"

class CPrintDocument;

class CMarginPreview : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Where the page stands in a client rectangle.
    RECT PageRectFor(const RECT& client) const;
    void Paint(CDC* dc, const RECT& client);

    CPrintDocument* m_pDocument = nullptr;
    COLORREF m_backColor = 0xFFFFFF;
    int m_nScrollPos = 0;
};
