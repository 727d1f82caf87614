/*
 * Pairs a memory context with its bitmap so that a picture is built off screen and copied out in
 * one step. Create has to come first, and the copying methods take their source size from the
 * bitmap. DrawClientBuffered runs the whole sequence for one paint and leaves the cleanup to the
 * destructor.
 */
#include "ui/bitmapdc.h"

int CBitmapDC::Create(CDC* dc, int width, int height) {
    if (m_hDC) return 0;
    if (!CreateCompatibleDC(dc)) return 0;
    m_saved = SaveDC();
    // The bitmap is made for `dc`, because a new memory context holds a monochrome one and would
    // pass that format on.
    if (width > 0 && height > 0 && m_bitmap.CreateCompatibleBitmap(dc, width, height))
        SelectObject(&m_bitmap);
    return 1;
}

void CBitmapDC::Release() {
    if (m_hDC) {
        // Restoring the state deselects the bitmap, which could not be deleted while selected.
        if (m_saved) RestoreDC(m_saved);
        m_saved = 0;
        DeleteDC();
    }
    m_bitmap.DeleteObject();
}

BOOL CBitmapDC::BlitTo(CDC* dc, int x, int y) {
    SIZE s = m_bitmap.GetSize();
    if (!dc || s.cx == 0 || s.cy == 0) return FALSE;
    return dc->BitBlt(x, y, s.cx, s.cy, this, 0, 0, SRCCOPY);
}

BOOL CBitmapDC::StretchTo(CDC* dc, int left, int top, int right, int bottom) {
    SIZE s = m_bitmap.GetSize();
    if (!dc || s.cx == 0 || s.cy == 0) return FALSE;
    int oldMode = dc->SetStretchBltMode(HALFTONE);
    BOOL ok = dc->StretchBlt(left, top, right - left, bottom - top, this, 0, 0, s.cx, s.cy, SRCCOPY);
    dc->SetStretchBltMode(oldMode);
    return ok;
}

void DrawClientBuffered(CWnd* wnd, LPDRAWITEMSTRUCT dis,
                        const std::function<void(CDC*, const RECT&)>& paint) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    CRect client;
    wnd->GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CBitmapDC memory(dc, client.Width(), client.Height());
    paint(&memory, client);
    memory.BlitTo(dc, 0, 0);
}
