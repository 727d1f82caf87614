// CImageList (rules in cimagelist.h).
#include "platform/mfc/cimagelist.h"
#include "platform/mfc/cdc.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    CBitmap bmp;
    if (!bmp.LoadBitmap(bitmapId)) return FALSE;
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    // The bitmap is a horizontal strip: 64 pixels wide with cx 16 reserves 4 pictures, each as
    // high as the bitmap. The inner test keeps a cx of zero or less from being used as the
    // divisor.
    if (!Create(cx, bm.bmHeight, ILC_COLOR24 | ILC_MASK, bm.bmWidth / (cx > 0 ? cx : 1), grow)) return FALSE;
    return Add(&bmp, mask) >= 0;
}

// An occupied wrapper refuses a second list instead of dropping the first, so code that swaps
// handles must call Detach before Attach, as CListCtrl does.
BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list || m_hImageList) return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST l = m_hImageList;
    m_hImageList = nullptr;
    return l;
}

// Detach clears the member before the list is destroyed, so a second call, or the destructor after
// an explicit call, finds nothing and returns FALSE.
BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    return ImageList_Destroy(Detach());
}

// A null image answers -1, the same value ImageList_Add uses for failure; a null mask is allowed
// and passed on as no mask.
int CImageList::Add(CBitmap* image, CBitmap* mask) {
    if (!image) return -1;
    return ImageList_Add(m_hImageList, *image, mask ? HBITMAP(*mask) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF mask) {
    return image ? ImageList_AddMasked(m_hImageList, *image, mask) : -1;
}

BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask) {
    return image && ImageList_Replace(m_hImageList, index, *image, mask ? HBITMAP(*mask) : nullptr);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style) {
    return dc && ImageList_Draw(m_hImageList, index, dc->m_hDC, pt.x, pt.y, style);
}

BOOL CImageList::DrawEx(CDC* dc, int index, POINT pt, SIZE size, COLORREF bk, COLORREF fg, UINT style) {
    return dc &&
           ImageList_DrawEx(m_hImageList, index, dc->m_hDC, pt.x, pt.y, size.cx, size.cy, bk, fg, style);
}
