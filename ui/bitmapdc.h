// CBitmapDC: a memory device context with a bitmap of its own, for flicker-free painting.
// 1. Create makes the context once: compatible with the given one, its state saved, and a
//    compatible bitmap of width x height selected; a second Create returns 0 and keeps both.
// 2. Release (and the destructor) restore the saved state, delete the context, then the bitmap.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/newbitmapx.h"

#include <functional>

class CBitmapDC : public CDC {
public:
    CBitmapDC() = default;
    CBitmapDC(CDC* dc, int width, int height) { Create(dc, width, height); }
    ~CBitmapDC() override { Release(); }

    int Create(CDC* dc, int width, int height);
    void Release();
    // The whole bitmap to (x, y) of `dc` (SRCCOPY); nothing when the bitmap is empty.
    BOOL BlitTo(CDC* dc, int x, int y);
    BOOL StretchTo(CDC* dc, int left, int top, int right, int bottom);

    CNewBitmapX m_bitmap;

private:
    int m_saved = 0;
};

// Owner drawing of a whole control through a memory bitmap of its client size: `paint` draws
// the client rectangle into the bitmap, which is then copied onto the item's context. Nothing
// is drawn for an empty client area.
void DrawClientBuffered(CWnd* wnd, LPDRAWITEMSTRUCT dis, const std::function<void(CDC*, const RECT&)>& paint);
