// CNewImageList: an image list of square icons cut from a bitmap strip of the user interface.
// 1. Lists are made with ILC_COLOR24 | ILC_MASK, square images of one size, growth 1, the
//    pictures added masked with the key colour 0x800080.
// 2. Loading replaces the whole list; a failed load leaves no list.
#pragma once

#include "platform/mfc/cimagelist.h"
#include "ui/newbitmapx.h"

class CNewImageList : public CImageList {
public:
    // The pictures of CNewBitmapX::Load(id, background, tint); with an icon size below 0 or
    // equal to the bitmap's height the background becomes transparent, otherwise the strip is
    // resized to that height on the background.
    BOOL LoadBitmapTinted(UINT id, COLORREF background, COLORREF tint, int iconSize);
    // The pictures of CNewBitmapX::LoadColored(id, background, 1); size below 0 = the strip's
    // height; size 0 fails.
    BOOL LoadBitmapColored(UINT id, COLORREF background, int iconSize);
    SIZE GetImageSize() const;
    // The image on a square of the background colour, stretched (HALFTONE) to size x size.
    BOOL DrawStretched(CDC* dc, int index, COLORREF background, int size, int x, int y);
    // The image `count` times side by side from x; returns count x image width.
    int Draw(CDC* dc, int index, UINT style, int count, int x, int y);
    using CImageList::Draw;

private:
    BOOL Build(CNewBitmapX& bitmap, int iconSize, int count);
};
