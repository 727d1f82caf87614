/*
 * Cuts a bitmap strip into equal square pictures held as a masked image list, and draws them. Both
 * loaders drop the old list first, bring the strip to the wanted height and pass it to Build,
 * which creates the list and adds the strip in one call. The drawing methods take the picture size
 * from the list's first image.
 */
#include "ui/newimagelist.h"

#include <algorithm>

BOOL CNewImageList::Build(CNewBitmapX& bitmap, int iconSize, int count) {
    DeleteImageList();
    if (iconSize <= 0 || count <= 0) return FALSE;
    if (!Create(iconSize, iconSize, ILC_COLOR24 | ILC_MASK, count, 1)) return FALSE;
    if (Add(&bitmap, kKeyColor) < 0) {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CNewImageList::LoadBitmapTinted(UINT id, COLORREF background, COLORREF tint, int iconSize) {
    DeleteImageList();
    CNewBitmapX bitmap;
    if (!bitmap.Load(id, background, tint)) return FALSE;
    SIZE s = bitmap.GetSize();
    if (iconSize < 0 || iconSize == s.cy) {
        bitmap.SetTransparentColor(background);
        iconSize = s.cy;
    } else if (!bitmap.Resize(background, -1, iconSize)) {
        return FALSE;
    }
    if (iconSize <= 0) return FALSE;
    // A strip 96 wide with 16-pixel icons gives 6 pictures; the check above keeps a zero size out
    // of the division.
    return Build(bitmap, iconSize, bitmap.GetSize().cx / iconSize);
}

BOOL CNewImageList::LoadBitmapColored(UINT id, COLORREF background, int iconSize) {
    DeleteImageList();
    if (iconSize == 0) return FALSE;
    CNewBitmapX bitmap;
    if (!bitmap.LoadColored(id, background, 1)) return FALSE;
    SIZE s = bitmap.GetSize();
    if (iconSize < 0)
        iconSize = s.cy;
    else if (iconSize != s.cy && !bitmap.Resize(background, -1, iconSize))
        return FALSE;
    s = bitmap.GetSize();
    return Build(bitmap, iconSize, s.cx / std::max<LONG>(1, s.cy));
}

SIZE CNewImageList::GetImageSize() const {
    IMAGEINFO info{};
    if (GetImageCount() <= 0 || !GetImageInfo(0, &info)) return SIZE{0, 0};
    return SIZE{info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top};
}

BOOL CNewImageList::DrawStretched(CDC* dc, int index, COLORREF background, int size, int x, int y) {
    SIZE s = GetImageSize();
    if (!dc || s.cx == 0) return FALSE;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(dc, s.cx, s.cy)) return FALSE;
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, s.cx, s.cy, background);
    CImageList::Draw(&memory, index, POINT{0, 0}, ILD_TRANSPARENT);
    int oldMode = dc->SetStretchBltMode(HALFTONE);
    BOOL ok = dc->StretchBlt(x, y, size, size, &memory, 0, 0, s.cx, s.cy, SRCCOPY);
    dc->SetStretchBltMode(oldMode);
    // The bitmap is destroyed before the memory DC, so it has to be out of the DC by then.
    memory.SelectObject(old);
    return ok;
}

int CNewImageList::Draw(CDC* dc, int index, UINT style, int count, int x, int y) {
    int width = GetImageSize().cx;
    for (int i = 0; i < count; ++i) CImageList::Draw(dc, index, POINT{x + i * width, y}, style);
    // Three 16-pixel pictures from x = 10 stand at 10, 26 and 42 and return 48, the distance to
    // the next free x.
    return count * width;
}
