// CImagelistButton: an owner-drawn button that shows one picture of an image strip on a plain
// background, optionally with the hand cursor. Invariants:
// 1. The image list is built from the strip on the first paint after it was emptied, at the
//    image size on the background colour; changing the image size empties it.
// 2. A size of 0 or less changes nothing.
// 3. The picture sits at the left edge; vertically at the top, the bottom (flag 8) or the
//    middle (flag 4). A negative image index shows the background alone.
// 4. With the auto-delete flag the object deletes itself after its window.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/newimagelist.h"

constexpr int kImageAlignCenter = 4;
constexpr int kImageAlignBottom = 8;

class CImagelistButton : public CButton {
public:
    CImagelistButton();

    void SetImageSize(int size);
    void SetImage(int index);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CNewImageList m_imageList;
    int m_imageSize = 32;
    UINT m_bitmapId;
    COLORREF m_backColor;
    int m_image = 0;
    int m_autoDelete = 0;
    int m_handCursor = 0;
    HCURSOR m_hand;
    int m_alignment = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};
