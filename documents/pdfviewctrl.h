// CPdfViewCtrl: an owner-drawn button that shows one page of a PDF file fitted into the control,
// for the detail page, the preview dialog and the rule editor. Invariants:
// 1. The document is parsed once by LoadFile and kept open until the next LoadFile, Empty or the
//    control's end: stepping pages or resizing never reads the file again.
// 2. Rendering happens only while the needs-render flag is set (new file, new page, resize);
//    painting and scrolling copy the stored page bitmap.
// 3. A view without a document, a page under 1 pt and a control without area draw a white page in
//    A4 proportions (or nothing for an empty control); no size is ever divided by zero, and the
//    bitmap never exceeds kMaxViewPixels.
// 4. The scroll position always lies in 0 .. scroll maximum = bitmap height - client height (at
//    least 0); the wheel scrolls only with fit-width on.
// 5. The current page lies in 0 .. page count - 1 after every render (0 without pages).
// 6. A file that is there but could not be read (refused below the data folder, no permission)
//    leaves the view without pages, and its empty page says so in words: the file's name and the
//    reason the file-error box gave. The next LoadFile or Empty takes the words away.
#pragma once

#include "documents/pdfdadocument.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "store/pdftextresult.h"
#include "ui/bitmapdc.h"

#include <memory>

constexpr UINT kAlignCenterH = 1;
constexpr UINT kAlignRight = 2;
constexpr UINT kAlignCenterV = 4;
constexpr UINT kAlignBottom = 8;
constexpr int kMaxViewPixels = 64 * 1024 * 1024;

class CPdfViewCtrl : public CButton {
public:
    CPdfViewCtrl();
    ~CPdfViewCtrl() override;

    // Opens and parses the file (page count, and with text picking the page texts); the owner
    // then sets the current page and repaints. False when the file does not open: the view is
    // then empty, and a file that is there but could not be read (a link below the data
    // folder) is reported in the file-error box and refused (see 6).
    bool LoadFile(const char* path);
    // Whether the last LoadFile met a file it could not read, and what the page says of it.
    bool IsRefused() const { return !m_refusal.IsEmpty(); }
    const CString& GetRefusal() const { return m_refusal; }
    // The page line of a view whose file was refused, in place of its page count.
    static CString RefusedPageLine();
    // No document: a white page.
    void Empty();
    // Prints the shown file; false without a file or when printing failed or was cancelled.
    bool Print(CWnd* parent);
    // Sets the current page (kept within the document) and asks for a render.
    void SetPage(int page);
    bool IsLoaded() const { return m_doc.IsOpen(); }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);
    // Renders the current page for a client area of width x height (compatible with `dc`).
    void RenderPage(CDC* dc, int clientWidth, int clientHeight);
    // The text under a point of the control (client coordinates), empty outside the page.
    CString PickText(int x, int y) const;
    void ScrollTo(int position);
    void OnCopyText();

    CString m_path;
    CString m_password;
    std::unique_ptr<CBitmapDC> m_bitmap; // the rendered page with its own context
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    int m_nPageWidth = 0; // points of the current page
    int m_nPageHeight = 0;
    double m_zoom = 1.0; // page points per bitmap pixel
    int m_bNeedsRender = 1;
    int m_nScrollPos = 0;
    int m_nScrollMax = 0;
    int m_nMaxBitmapWidth = 0; // 0 = no limit
    PdfTextResult m_text;
    CString m_pickedText;
    UINT m_alignFlags = kAlignCenterH | kAlignCenterV;
    int m_nCurrentPage = 0;
    int m_nPageCount = 0;
    int m_bFitWidth = 0;
    int m_bTextPicking = 0;
    UINT m_contextMenuId = 0;
    COLORREF m_backColor;
    COLORREF m_frameColor;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnVScroll(int code, int thumb);
    bool OnRButtonDown(int x, int y);
    void UpdateScrollBar(int oldMaximum);

    void DrawRefusal(int width);

    CPdfDaDocument m_doc;
    CString m_refusal;
    SIZE m_renderedClient{0, 0};
};
