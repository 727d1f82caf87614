// CNewBitmapX: a bitmap of the user interface in which the key colour 0x800080 marks
// transparent pixels, with loading, recolouring, scaling and drawing. Invariants:
// 1. Every operation returns nonzero on success and 0 when the object holds no bitmap or a step
//    fails; a failed operation leaves the bitmap as it was.
// 2. Grey level of a pixel: g = (R + G + B) / 3 (integer division).
// 3. Scaling keeps the key: Resize and DrawStretchedTransparent mark every pixel where the matte
//    shows with the key; ScaleTo keeps white as the key when the top-left pixel was the key.
// 4. Composite ids: 0xFFF0 is the light command-image strip (loaded unchanged), 0xFFF1 the dark
//    one (recoloured between background and tint), 0xFFF2 picks 0xFFF1 for backgrounds of
//    luminance up to 128, else 0xFFF0.
// 5. A two-variant bitmap is exactly twice as wide as high with a black pixel at (width / 2, 0):
//    its left half is the light-background picture, its right half the dark-background one.
#pragma once

#include "platform/mfc/cdc.h"
#include "platform/mfc/gdiobjects.h"

#include <vector>

constexpr COLORREF kKeyColor = 0x800080;
constexpr UINT kLightCommandStrip = 0xFFF0;
constexpr UINT kDarkCommandStrip = 0xFFF1;
constexpr UINT kChosenCommandStrip = 0xFFF2;

class CNewBitmapX : public CBitmap {
public:
    CNewBitmapX() = default;
    ~CNewBitmapX() override = default; // CGdiObject deletes the bitmap

    SIZE GetSize() const;
    int Draw(CDC* dc, COLORREF key, int x, int y);
    int DrawStretched(CDC* dc, int left, int top, int right, int bottom);
    int DrawStretchedTransparentHalftone(CDC* dc, int left, int top, int right, int bottom);
    int DrawStretchedTransparent(CDC* dc, COLORREF matte, const RECT& rect);
    int CopyTo(CNewBitmapX* target, COLORREF key, int sx, int sy, int width, int height, int tx, int ty);
    int CopyRect(CNewBitmapX* target, int left, int top, int right, int bottom, int x, int y);

    int Colorize(COLORREF color1, COLORREF color2);
    int Tint(COLORREF color);
    int SetTransparentColor(COLORREF color);
    int ReplaceColor(COLORREF oldColor, COLORREF newColor);
    int Resize(COLORREF matte, int width, int height);
    int ScaleTo(int width, int height);

    int Load(UINT id, COLORREF color1, COLORREF color2);
    int LoadColored(UINT id, COLORREF background, COLORREF tint);
    int LoadStrip(const std::vector<UINT>& ids, COLORREF color1, COLORREF color2);
    int LoadStripPlain(const std::vector<UINT>& ids);

    // Takes over `bitmap` (deleting the one held before).
    void Replace(HBITMAP bitmap);
    COLORREF PixelAt(int x, int y) const;

    UINT m_resourceId = 0;
    int m_value1 = 0, m_value2 = 0, m_value3 = 0, m_value4 = 0;

private:
    bool LoadResource(UINT id);
    template <class F> int MapPixels(F&& map);
};
