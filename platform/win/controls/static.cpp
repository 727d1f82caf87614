// The "Static" class. The low five style bits (SS_TYPEMASK) choose what it shows.
//
// 1. Text kinds (SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE, SS_LEFTNOWORDWRAP) ask the parent for
//    WM_CTLCOLORSTATIC, fill the client area with the answered brush and draw the text with the
//    DC's text colour and background mode as the parent left them (grey when disabled).
//    SS_NOPREFIX shows "&" as it is; SS_CENTERIMAGE centres one line vertically; the ellipsis
//    styles shorten a line that does not fit instead of wrapping it.
// 2. Frames and rectangles use the system colours: black = COLOR_3DDKSHADOW, grey =
//    COLOR_3DSHADOW, white = COLOR_3DHILIGHT; etched lines and frames a shadow line with a
//    highlight line beside it. SS_SUNKEN draws a sunken one-pixel edge around any kind.
// 3. SS_BITMAP and SS_ICON show the image set with STM_SETIMAGE/STM_SETICON (the control does
//    not own it; the old one is returned to the caller, who deletes it). At creation the window text names
//    the picture's resource id ("#24589", "24589", or the ordinal form 0xFF + the id), which is loaded. A
//    bitmap static sizes itself to its bitmap unless SS_CENTERIMAGE or SS_REALSIZECONTROL is set; then the
//    bitmap is centred (or stretched) in the control. Pixels of the key colour 0x800080 (the
//    program's pictures mark their transparent parts with it) show the static's background.
// 4. SS_OWNERDRAW asks for the colours and then sends WM_DRAWITEM (ODT_STATIC) to the parent.
// 5. Without SS_NOTIFY a static is transparent to the mouse (HTTRANSPARENT: clicks reach the
//    window beneath); with it a click sends STN_CLICKED and a double click STN_DBLCLK.
#include "platform/win/controls/static.h"

#include "platform/win/controls/controls.h"

#include "platform/win/controls/labelcontrol.h"
#include "platform/win/controls/paint3d.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/icon.h"
#include "platform/win/resources.h"
#include "platform/win/window.h"

#include <QPainter>
#include <cstdlib>
#include <string>

namespace platform::win {
namespace {

struct StaticState {
    HFONT font = nullptr;
    controls::LabelPicture picture;
    bool ownsImage = false; // loaded from the window text at creation
};

StaticState* State(HWND hwnd) {
    return controls::StateOf<StaticState>(hwnd);
}

DWORD Kind(DWORD style) {
    return style & SS_TYPEMASK;
}

bool IsTextKind(DWORD kind) {
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
           kind == SS_LEFTNOWORDWRAP;
}

UINT TextFormat(DWORD style) {
    UINT f = DT_EXPANDTABS;
    switch (Kind(style)) {
    case SS_CENTER:
        f |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        f |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        f = DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        break;
    default:
        f |= DT_WORDBREAK;
    }
    if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        f = (f & ~DT_WORDBREAK) | DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        f = (f & ~DT_WORDBREAK) | DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        f = (f & ~DT_WORDBREAK) | DT_WORD_ELLIPSIS;
        break;
    }
    return f;
}

void PaintText(HWND hwnd, HDC dc, const RECT& rc, DWORD style) {
    HBRUSH brush = controls::ControlColour(hwnd, WM_CTLCOLORSTATIC, dc);
    if (!IsWindow(hwnd)) return;
    if (Kind(style) != SS_SIMPLE || brush) FillRect(dc, &rc, brush);
    std::string text(size_t(GetWindowTextLength(hwnd)) + 1, '\0');
    int n = GetWindowText(hwnd, text.data(), int(text.size()));
    if (n <= 0) return;
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT r = rc;
    DrawText(dc, text.data(), n, &r, TextFormat(style));
}

void FillKind(HDC dc, const RECT& rc, DWORD kind) {
    static const int colours[] = {COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT};
    if (kind >= SS_BLACKRECT && kind <= SS_WHITERECT) {
        controls::FillSys(dc, rc, colours[kind - SS_BLACKRECT]);
    } else if (kind >= SS_BLACKFRAME && kind <= SS_WHITEFRAME) {
        int c = colours[kind - SS_BLACKFRAME];
        controls::Edge1(dc, rc, c, c);
    } else if (kind == SS_ETCHEDHORZ) {
        controls::FillSys(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, COLOR_3DSHADOW);
        controls::FillSys(dc, RECT{rc.left, rc.top + 1, rc.right, rc.top + 2}, COLOR_3DHILIGHT);
    } else if (kind == SS_ETCHEDVERT) {
        controls::FillSys(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, COLOR_3DSHADOW);
        controls::FillSys(dc, RECT{rc.left + 1, rc.top, rc.left + 2, rc.bottom}, COLOR_3DHILIGHT);
    } else if (kind == SS_ETCHEDFRAME) {
        controls::Edge1(dc, rc, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        controls::Edge1(dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, COLOR_3DHILIGHT,
                        COLOR_3DSHADOW);
    }
}

constexpr COLORREF kPictureKeyColour = 0x800080;

void PaintBitmap(HWND hwnd, HDC dc, const RECT& rc, DWORD style, const StaticState* st) {
    controls::FillParentBrush(hwnd, dc, rc, WM_CTLCOLORSTATIC);
    if (!st->picture.image) return;
    BITMAP bm{};
    if (!GetObject(st->picture.image, sizeof bm, &bm)) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, st->picture.image);
    // The key colour of the pictures shows the background; a stretched picture is scaled with
    // the key masked first (no smoothing blends the key into the edges).
    RECT to{0, 0, bm.bmWidth, bm.bmHeight};
    if (style & SS_REALSIZECONTROL)
        to = RECT{0, 0, rc.right, rc.bottom};
    else if (style & SS_CENTERIMAGE)
        OffsetRect(&to, (rc.right - bm.bmWidth) / 2, (rc.bottom - bm.bmHeight) / 2);
    int mode = SetStretchBltMode(dc, COLORONCOLOR);
    TransparentBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, mem, 0, 0, bm.bmWidth,
                   bm.bmHeight, kPictureKeyColour);
    SetStretchBltMode(dc, mode);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void PaintIcon(HWND hwnd, HDC dc, const RECT& rc, const StaticState* st) {
    controls::FillParentBrush(hwnd, dc, rc, WM_CTLCOLORSTATIC);
    controls::DrawImageCentred(dc, rc, st->picture.image, IMAGE_ICON);
}

// Called from the window procedure, which has made sure the state is there.
void PaintContent(HWND hwnd, HDC dc, const RECT& rc, const StaticState* st) {
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    DWORD kind = Kind(style);
    if (IsTextKind(kind)) {
        PaintText(hwnd, dc, rc, style);
    } else if (kind == SS_OWNERDRAW) {
        controls::ControlColour(hwnd, WM_CTLCOLORSTATIC, dc);
        if (IsWindow(hwnd))
            controls::SendDrawItem(hwnd, dc, ODT_STATIC, ODA_DRAWENTIRE,
                                   IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    } else if (kind == SS_BITMAP) {
        PaintBitmap(hwnd, dc, rc, style, st);
    } else if (kind == SS_ICON) {
        PaintIcon(hwnd, dc, rc, st);
    } else {
        FillKind(dc, rc, kind);
    }
    if (IsWindow(hwnd) && (style & SS_SUNKEN)) controls::Edge1(dc, rc, COLOR_3DSHADOW, COLOR_3DHILIGHT);
}

void Paint(HWND hwnd, const StaticState* st) {
    controls::PaintWithFont(hwnd, st->font, [&](HDC dc, const RECT& rc) { PaintContent(hwnd, dc, rc, st); });
}

// The resource id a bitmap or icon static names in its window text, or 0.
int ResourceIdOf(LPCSTR name) {
    if (!name) return 0;
    if (IS_INTRESOURCE(name)) return int(reinterpret_cast<uintptr_t>(name));
    auto* u = reinterpret_cast<const unsigned char*>(name);
    if (u[0] == 0xFF && (u[1] || u[2])) return u[1] | (u[2] << 8);
    if (name[0] == '#') ++name;
    char* end = nullptr;
    long id = std::strtol(name, &end, 10);
    return (end && end != name && *end == '\0' && id > 0 && id <= 0xFFFF) ? int(id) : 0;
}

// Sizes a bitmap static to its bitmap, as such statics do.
void FitToImage(HWND hwnd, const StaticState* st) {
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    if (Kind(style) != SS_BITMAP || (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) || !st->picture.image)
        return;
    BITMAP bm{};
    if (!GetObject(st->picture.image, sizeof bm, &bm)) return;
    RECT wr, cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    int extraX = (wr.right - wr.left) - cr.right, extraY = (wr.bottom - wr.top) - cr.bottom;
    SetWindowPos(hwnd, nullptr, 0, 0, bm.bmWidth + extraX, bm.bmHeight + extraY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SetImage(HWND hwnd, StaticState* st, UINT type, HANDLE image) {
    // The previous picture goes to the caller, also the one loaded at creation.
    st->ownsImage = false;
    HANDLE old = controls::SwapPicture(st->picture, type, image);
    FitToImage(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(old);
}

void LoadTemplateImage(HWND hwnd, StaticState* st, const CREATESTRUCT* cs) {
    DWORD kind = Kind(DWORD(cs->style));
    int id = ResourceIdOf(cs->lpszName);
    if (!id || (kind != SS_BITMAP && kind != SS_ICON)) return;
    if (kind == SS_BITMAP) {
        if (HBITMAP b = LoadBitmap(cs->hInstance, MAKEINTRESOURCE(id))) {
            controls::SwapPicture(st->picture, IMAGE_BITMAP, b);
            st->ownsImage = true;
            FitToImage(hwnd, st);
        }
    } else if (HICON icon = LoadIcon(cs->hInstance, MAKEINTRESOURCE(id))) {
        // Resource icons are shared: the control shows the icon but never destroys it.
        controls::SwapPicture(st->picture, IMAGE_ICON, icon);
    }
    // The window text keeps no picture id: the control's text is empty, as it reads back.
    SetWindowText(hwnd, "");
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) {
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new StaticState));
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        DWORD kind = cs ? Kind(DWORD(cs->style)) : 0;
        if (cs && (kind == SS_BITMAP || kind == SS_ICON) && ResourceIdOf(cs->lpszName)) return TRUE;
    }
    StaticState* st = State(hwnd);
    if (!st) return DefWindowProc(hwnd, m, w, l);
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    switch (m) {
    case WM_CREATE:
        LoadTemplateImage(hwnd, st, reinterpret_cast<CREATESTRUCT*>(l));
        return 0;
    case WM_NCDESTROY:
        if (st->ownsImage && st->picture.image && st->picture.type == IMAGE_BITMAP)
            DeleteObject(st->picture.image);
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, m, w, l);
    case WM_PAINT:
        Paint(hwnd, st);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        if (!(style & SS_NOTIFY)) return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
        if (style & SS_NOTIFY) controls::NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY) controls::NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ENABLE:
        if (style & SS_NOTIFY) controls::NotifyParent(hwnd, w ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_STYLECHANGED:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_SETIMAGE:
        if (UINT(w) != IMAGE_BITMAP && UINT(w) != IMAGE_ICON && UINT(w) != IMAGE_CURSOR) return 0;
        return SetImage(hwnd, st, UINT(w), reinterpret_cast<HANDLE>(l));
    case STM_GETIMAGE:
        return controls::PictureOfType(st->picture, UINT(w));
    case STM_SETICON:
        return SetImage(hwnd, st, IMAGE_ICON, reinterpret_cast<HANDLE>(w));
    case STM_GETICON:
        return controls::PictureOfType(st->picture, IMAGE_ICON);
    }
    LRESULT r = 0;
    if (controls::LabelTextMessage(hwnd, st->font, m, w, l, &r)) return r;
    return DefWindowProc(hwnd, m, w, l);
}

} // namespace

void RegisterStaticClass() {
    RegisterControlClass("Static", StaticProc, CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS);
}

} // namespace platform::win
