// CBitmapList: an owner-drawn list box that shows a 16-pixel image (scaled for the screen) in
// front of each entry's text. Invariants:
// 1. The low byte of an entry's item data is its image index in the strip.
// 2. Every entry is the item height high (20 pixels, scaled for the screen).
// 3. A selected entry is drawn in the theme's selection colours (51 background, 52 text); a
//    disabled list draws every text in 0x808080.
// 4. The bold entry (-1 none) is drawn in a bold copy of the list's font with a trailing "*".
// 5. The image list is deleted in WM_DESTROY; with the auto-delete flag the object deletes
//    itself after its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cimagelist.h"

class CBitmapList : public CListBox {
public:
    CBitmapList();

    // Loads the image strip `bitmapId` (square images as high as the strip, scaled to 16
    // pixels for the screen) and sets the item height; a bitmap that can't be loaded leaves the
    // image list empty.
    void SetImageList(UINT bitmapId);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    CImageList m_images;
    int m_boldEntry = -1;
    int m_itemHeight;
    BYTE m_autoDelete = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void DrawEntry(CDC* dc, const DRAWITEMSTRUCT& dis);
};
