/*
 * Draws the shared pieces of classic-looking controls: fills, two-pixel 3D edges, arrows, check
 * marks and centred images. The edges are built from one-pixel frames, which in turn are plain
 * fills in system colours. The functions keep no state between calls; those that select pens,
 * brushes or bitmaps put the old ones back before deleting their own. Owner-drawn controls skip
 * these pieces and pass the drawing to their parent by message.
 */
#include "platform/win/controls/paint3d.h"

#include "platform/win/gdi/dc.h"
#include "platform/win/icon.h"
#include "platform/win/resources.h"

#include <QImage>
#include <algorithm>

namespace platform::win::controls {

void FillColour(HDC dc, const RECT& rc, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &rc, b);
    DeleteObject(b);
}

void FillSys(HDC dc, const RECT& rc, int colourIndex) {
    FillColour(dc, rc, GetSysColor(colourIndex));
}

// The bottom and right lines are drawn last, so they own the top-right and bottom-left corners. An
// empty rectangle draws nothing, which lets the callers below shrink a tiny one without checking.
void Edge1(HDC dc, const RECT& rc, int topLeft, int bottomRight) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    FillSys(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, topLeft);
    FillSys(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, topLeft);
    FillSys(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, bottomRight);
    FillSys(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, bottomRight);
}

void RaisedEdge(HDC dc, const RECT& rc) {
    Edge1(dc, rc, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Edge1(dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, COLOR_3DHILIGHT, COLOR_3DSHADOW);
}

void SunkenEdge(HDC dc, const RECT& rc) {
    Edge1(dc, rc, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    Edge1(dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

// In a 16 by 16 area n is 4, and the down arrow has its tip at (8, 11) and its base from (4, 6) to
// (12, 6). Any direction other than 0, 1 or 2 points down.
void Arrow(HDC dc, const RECT& rc, int direction, COLORREF colour) {
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int n = std::max(1, std::min(w, h) / 4); // half the base of the triangle, less one
    int cx = rc.left + w / 2, cy = rc.top + h / 2;
    POINT p[3];
    switch (direction) {
    case 0: // left
        p[0] = {cx - n / 2 - 1, cy}, p[1] = {cx + n / 2, cy - n}, p[2] = {cx + n / 2, cy + n};
        break;
    case 1: // up
        p[0] = {cx, cy - n / 2 - 1}, p[1] = {cx - n, cy + n / 2}, p[2] = {cx + n, cy + n / 2};
        break;
    case 2: // right
        p[0] = {cx + n / 2 + 1, cy}, p[1] = {cx - n / 2, cy - n}, p[2] = {cx - n / 2, cy + n};
        break;
    default: // down
        p[0] = {cx, cy + n / 2 + 1}, p[1] = {cx - n, cy - n / 2}, p[2] = {cx + n, cy - n / 2};
        break;
    }
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, p, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// In a 16 by 16 area s is 12 and the stroke runs (2, 8), (6, 13), (14, 2). The minimum of 3 keeps
// a mark visible in tiny areas.
void CheckMark(HDC dc, const RECT& rc, COLORREF colour) {
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int s = std::max(3, std::min(w, h) - 4);
    int x = rc.left + (w - s) / 2, y = rc.top + (h - s) / 2;
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, y + s / 2, nullptr);
    LineTo(dc, x + s / 3, y + s - 1);
    LineTo(dc, x + s, y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Returns where the image landed, or an empty rectangle if nothing was drawn. Images are not
// scaled, so a larger one sticks out evenly on both sides.
RECT DrawImageCentred(HDC dc, const RECT& rc, HANDLE image, UINT type) {
    if (!image) return RECT{};
    HBITMAP bitmap = nullptr, made = nullptr;
    if (type == IMAGE_BITMAP) {
        bitmap = static_cast<HBITMAP>(image);
    } else {
        auto* icon = static_cast<HICON__*>(image);
        if (icon->image.isNull()) return RECT{};
        bitmap = made = gdi::CreateBitmapFromImage(icon->image);
        // The bitmap keeps the icon's alpha (premultiplied, as AlphaBlend reads it).
        if (QImage* bits = gdi::BitmapImage(made))
            *bits = icon->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm)) return RECT{};
    int x = rc.left + (rc.right - rc.left - bm.bmWidth) / 2,
        y = rc.top + (rc.bottom - rc.top - bm.bmHeight) / 2;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // Only a bitmap made from an icon carries premultiplied alpha; a caller's bitmap is copied
    // opaque.
    if (made) {
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, bm.bmWidth, bm.bmHeight, bf);
    } else {
        BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    }
    // A bitmap can't be deleted while selected, so the old one goes back first. A bitmap passed in
    // stays the caller's.
    SelectObject(mem, old);
    DeleteDC(mem);
    if (made) DeleteObject(made);
    return RECT{x, y, x + bm.bmWidth, y + bm.bmHeight};
}

HFONT ControlFont(HFONT font) {
    return font ? font : DefaultControlFont();
}

// The parent draws before SendMessage returns, so dis can live on the stack and dc need only be
// valid during the call. Without a parent nothing is drawn.
void SendDrawItem(HWND hwnd, HDC dc, UINT ctlType, UINT action, UINT state) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = UINT(GetDlgCtrlID(hwnd));
    dis.itemID = 0;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

} // namespace platform::win::controls
