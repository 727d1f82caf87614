// CPdfViewer2: an owner-drawn button that shows every page of a PDF one below the other in a
// scrolling column, each with a "Seite n" label, for the manual page. Invariants:
// 1. The document is loaded by OpenFile and kept until another file is opened or the window
//    ends; every page has the size of page 1 at the page view width.
// 2. Only pages that reach the client area are rendered; a rendered page is kept in the bounded
//    page cache, so scrolling back is a copy and memory does not grow with the page count.
// 3. A new layout (resize, new file) empties the cache; the scroll position always lies in
//    0 .. maximum = page view height x page count - client height (at least 0).
// 4. A page under 1 pt or a control without area lays out no pages (no division by zero).
#pragma once

#include "documents/pagebitmapcache.h"
#include "documents/pdfloadeddocument.h"
#include "platform/mfc/afxwin.h"

class CPdfViewer2 : public CButton {
public:
    CPdfViewer2();
    ~CPdfViewer2() override;

    bool OpenFile(const char* path);
    bool Print(CWnd* parent);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);
    void Layout(int clientWidth, int clientHeight);
    void DrawPageBitmap(CDC* dc, int page, int x, int y);
    void ScrollTo(int position);

    CString m_path;
    CPdfLoadedDocument m_doc;
    PageBitmapCache m_cache;
    int m_nScrollPos = 0;
    int m_nScrollMax = 0;
    int m_nMaxPageWidth = 800;
    int m_nPageWidth = 0; // points of page 1
    int m_nPageHeight = 0;
    int m_nViewWidth = 0; // pixels of every page
    int m_nViewHeight = 0;
    int m_nPageCount = 0;
    int m_bNeedsLayout = 1;
    int m_nFrameStyle = 0; // 0 a rectangle around each page, 1 a line below each page
    COLORREF m_frameColor;
    int m_nRendered = 0; // pages rendered since the control was made

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnVScroll(int code, int thumb);

    SIZE m_laidOutClient{0, 0};
};
