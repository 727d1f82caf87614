/*
 * Recolours, scales, joins and draws pictures held as GDI bitmaps. Drawing and copying select the
 * source into a short-lived memory DC, while colour changes run over the raw bits through
 * MapPixels. Resizing and strip building prepare a fresh bitmap first and hand it to Replace,
 * which deletes the old one. Loading ends in Colorize where the picture serves as a grey template
 * for two given colours. A bitmap can be selected into only one DC at a time, so each SelectedDC
 * has to end before the same bitmap is selected again or replaced.
 */
#include "ui/newbitmapx.h"

#include "platform/win/resources.h"
#include "ui/theme.h"

#include <algorithm>
#include <cstring>

namespace {

// A memory DC with one bitmap selected for the life of the object.
struct SelectedDC {
    CDC dc;
    HGDIOBJ old = nullptr;
    explicit SelectedDC(HBITMAP bitmap) {
        dc.CreateCompatibleDC(nullptr);
        old = dc.SelectObject(HGDIOBJ(bitmap));
    }
    // Putting the old bitmap back releases ours, because GDI does not delete a bitmap that is
    // still selected into a DC.
    ~SelectedDC() { dc.SelectObject(old); }
};

HBITMAP NewBitmap(int width, int height, COLORREF fill) {
    HBITMAP bitmap = ::CreateCompatibleBitmap(nullptr, width, height);
    if (!bitmap) return nullptr;
    SelectedDC target(bitmap);
    target.dc.FillSolidRect(0, 0, width, height, fill);
    return bitmap;
}

int Grey(BYTE r, BYTE g, BYTE b) {
    return (r + g + b) / 3;
}

BYTE Mix(int from, int to, double t) {
    return BYTE(std::min(255.0, from * (1 - t) + to * t));
}

} // namespace

SIZE CNewBitmapX::GetSize() const {
    BITMAP bm{};
    if (!m_hObject || !GetBitmap(&bm)) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Passing null leaves the object empty. The new handle must not be the one already held, since
// that one is deleted first.
void CNewBitmapX::Replace(HBITMAP bitmap) {
    DeleteObject();
    if (bitmap) Attach(bitmap);
}

// Answers CLR_INVALID for an empty object, as GetPixel does outside the bitmap, so a caller
// comparing with a real colour simply gets no match.
COLORREF CNewBitmapX::PixelAt(int x, int y) const {
    if (!m_hObject) return CLR_INVALID;
    SelectedDC source(*this);
    return source.dc.GetPixel(x, y);
}

// A key of 0 asks for a plain copy, so black cannot serve as the transparent colour.
int CNewBitmapX::Draw(CDC* dc, COLORREF key, int x, int y) {
    SIZE s = GetSize();
    if (!dc || s.cx == 0) return 0;
    SelectedDC source(*this);
    if (key != 0) return dc->TransparentBlt(x, y, s.cx, s.cy, &source.dc, 0, 0, s.cx, s.cy, key);
    return dc->BitBlt(x, y, s.cx, s.cy, &source.dc, 0, 0, SRCCOPY);
}

int CNewBitmapX::DrawStretched(CDC* dc, int left, int top, int right, int bottom) {
    SIZE s = GetSize();
    if (!dc || s.cx == 0) return 0;
    SelectedDC source(*this);
    int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    BOOL ok = dc->StretchBlt(left, top, right - left, bottom - top, &source.dc, 0, 0, s.cx, s.cy, SRCCOPY);
    dc->SetStretchBltMode(oldMode);
    return ok;
}

int CNewBitmapX::DrawStretchedTransparentHalftone(CDC* dc, int left, int top, int right, int bottom) {
    SIZE s = GetSize();
    if (!dc || s.cx == 0) return 0;
    SelectedDC source(*this);
    int saved = dc->SaveDC();
    dc->SetStretchBltMode(HALFTONE);
    BOOL ok =
        dc->TransparentBlt(left, top, right - left, bottom - top, &source.dc, 0, 0, s.cx, s.cy, kKeyColor);
    dc->RestoreDC(saved);
    return ok;
}

// Overwrites all of rect on dc: the picture where it differs from matte, kKeyColor elsewhere. The
// matte should be a colour the picture does not use, because picture pixels of exactly that colour
// turn into the key too.
int CNewBitmapX::DrawStretchedTransparent(CDC* dc, COLORREF matte, const RECT& rect) {
    SIZE s = GetSize();
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (!dc || s.cx == 0 || w <= 0 || h <= 0) return 0;
    // The picture on the matte at its own size, so that the key never blends into the edges...
    CNewBitmapX matted;
    matted.Replace(NewBitmap(s.cx, s.cy, matte));
    if (!matted.m_hObject) return 0;
    {
        SelectedDC on(matted);
        SelectedDC source(*this);
        on.dc.TransparentBlt(0, 0, s.cx, s.cy, &source.dc, 0, 0, s.cx, s.cy, kKeyColor);
    }
    // ...stretched smoothly, then put on the key with the matte as the transparent colour.
    CNewBitmapX stretched;
    stretched.Replace(NewBitmap(w, h, matte));
    if (!stretched.m_hObject) return 0;
    {
        SelectedDC on(stretched);
        SelectedDC source(matted);
        on.dc.SetStretchBltMode(HALFTONE);
        on.dc.StretchBlt(0, 0, w, h, &source.dc, 0, 0, s.cx, s.cy, SRCCOPY);
    }
    dc->FillSolidRect(&rect, kKeyColor);
    SelectedDC source(stretched);
    return dc->TransparentBlt(rect.left, rect.top, w, h, &source.dc, 0, 0, w, h, matte);
}

int CNewBitmapX::CopyTo(CNewBitmapX* target, COLORREF key, int sx, int sy, int width, int height, int tx,
                        int ty) {
    SIZE s = GetSize();
    if (!target || !target->m_hObject || s.cx == 0) return 0;
    // A part that does not lie wholly inside the source is replaced by the whole picture. From a
    // 32 by 16 source, sx = 16 with width 16 is taken as asked, while sx = 20 with width 16 would
    // end at 36, so everything is copied.
    bool part = width > 0 && height > 0 && sx >= 0 && sy >= 0 && sx + width <= s.cx && sy + height <= s.cy;
    if (!part) sx = sy = 0, width = s.cx, height = s.cy;
    SelectedDC to(*target);
    SelectedDC source(*this);
    if (key != 0) return to.dc.TransparentBlt(tx, ty, width, height, &source.dc, sx, sy, width, height, key);
    return to.dc.BitBlt(tx, ty, width, height, &source.dc, sx, sy, SRCCOPY);
}

int CNewBitmapX::CopyRect(CNewBitmapX* target, int left, int top, int right, int bottom, int x, int y) {
    if (!target || !m_hObject || right <= left || bottom <= top) return 0;
    // An empty target gets a bitmap of exactly the copied size, and x and y are then ignored;
    // LoadColored uses this to cut out one half.
    if (!target->m_hObject) {
        target->Replace(NewBitmap(right - left, bottom - top, 0));
        if (!target->m_hObject) return 0;
        x = y = 0;
    }
    SelectedDC to(*target);
    SelectedDC source(*this);
    return to.dc.BitBlt(x, y, right - left, bottom - top, &source.dc, left, top, SRCCOPY);
}

// Calls map(b, g, r) on every pixel's channels (in the bitmap's BGRA bits) and writes them back.
template <class F> int CNewBitmapX::MapPixels(F&& map) {
    BITMAP bm{};
    if (!m_hObject || !GetBitmap(&bm) || bm.bmBitsPixel < 24) return 0;
    size_t bytes = size_t(bm.bmWidthBytes) * size_t(bm.bmHeight);
    std::vector<BYTE> bits(bytes);
    if (GetBitmapBits(DWORD(bytes), bits.data()) == 0) return 0;
    int step = bm.bmBitsPixel / 8;
    for (int y = 0; y < bm.bmHeight; ++y) {
        // Rows start bmWidthBytes apart, padding included: 5 pixels of 24 bits need 15 bytes but
        // take up 16.
        BYTE* p = bits.data() + size_t(y) * size_t(bm.bmWidthBytes);
        for (int x = 0; x < bm.bmWidth; ++x, p += step) map(p[0], p[1], p[2]);
    }
    return SetBitmapBits(DWORD(bytes), bits.data()) != 0;
}

// Maps black to c1, white to c2 and the grey levels between them in proportion: level 51 is t =
// 0.2, so a channel going from 0 to 200 becomes 40. Key pixels are not spared; their level is (128
// + 0 + 128) / 3 = 85, so transparency has to be marked after this call.
int CNewBitmapX::Colorize(COLORREF c1, COLORREF c2) {
    return MapPixels([&](BYTE& b, BYTE& g, BYTE& r) {
        int grey = Grey(r, g, b);
        COLORREF c = grey == 0 ? c1 : grey == 255 ? c2 : 0;
        if (grey != 0 && grey != 255) {
            double t = grey / 255.0;
            c = RGB(Mix(GetRValue(c1), GetRValue(c2), t), Mix(GetGValue(c1), GetGValue(c2), t),
                    Mix(GetBValue(c1), GetBValue(c2), t));
        }
        r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    });
}

// Runs the grey scale from white at level 0 to k at level 255. Key pixels are turned white first
// and so come out as k.
int CNewBitmapX::Tint(COLORREF k) {
    if (!ReplaceColor(kKeyColor, 0xFFFFFF)) return 0;
    return MapPixels([&](BYTE& b, BYTE& g, BYTE& r) {
        int grey = Grey(r, g, b);
        if (grey == 0) {
            r = g = b = 255;
            return;
        }
        double t = grey / 255.0;
        r = Mix(255, GetRValue(k), t), g = Mix(255, GetGValue(k), t), b = Mix(255, GetBValue(k), t);
    });
}

int CNewBitmapX::ReplaceColor(COLORREF oldColor, COLORREF newColor) {
    BYTE oR = GetRValue(oldColor), oG = GetGValue(oldColor), oB = GetBValue(oldColor);
    return MapPixels([&](BYTE& b, BYTE& g, BYTE& r) {
        if (r == oR && g == oG && b == oB)
            r = GetRValue(newColor), g = GetGValue(newColor), b = GetBValue(newColor);
    });
}

int CNewBitmapX::SetTransparentColor(COLORREF color) {
    return ReplaceColor(color, kKeyColor);
}

// A negative width or height is worked out from the other one by the picture's proportions: 32 by
// 16 with width 64 and height -1 gives 64 by 32. A zero, or two negative values, is refused.
int CNewBitmapX::Resize(COLORREF matte, int width, int height) {
    SIZE s = GetSize();
    if (s.cx == 0 || s.cy == 0) return 0;
    if (width > 0 && height < 0)
        height = int(double(width) / s.cx * s.cy);
    else if (width < 0 && height > 0)
        width = int(double(height) / s.cy * s.cx);
    if (width <= 0 || height <= 0) return 0;
    HBITMAP fresh = NewBitmap(width, height, matte);
    if (!fresh) return 0;
    {
        SelectedDC on(fresh);
        DrawStretchedTransparent(&on.dc, matte, RECT{0, 0, width, height});
    }
    Replace(fresh);
    return 1;
}

int CNewBitmapX::ScaleTo(int width, int height) {
    SIZE s = GetSize();
    if (s.cx == 0 || s.cy == 0 || width == 0 || height == 0) return 0;
    if (height < 0)
        height = int(double(width) / s.cx * s.cy);
    else if (width < 0)
        width = int(double(height) / s.cy * s.cx);
    if (width <= 0 || height <= 0) return 0;
    bool keyed = PixelAt(0, 0) == kKeyColor;
    // Halftone blends neighbouring pixels; with white in place of the key, the edges fade to white
    // instead of taking on the key colour.
    ReplaceColor(kKeyColor, 0xFFFFFF);
    HBITMAP fresh = NewBitmap(width, height, 0xFFFFFF);
    if (!fresh) return 0;
    {
        SelectedDC on(fresh);
        SelectedDC source(*this);
        on.dc.SetStretchBltMode(HALFTONE);
        on.dc.StretchBlt(0, 0, width, height, &source.dc, 0, 0, s.cx, s.cy, SRCCOPY);
    }
    Replace(fresh);
    // Only pure white goes back to the key: blended edge pixels stay as they are, and white areas
    // of the picture become transparent too.
    if (keyed) ReplaceColor(0xFFFFFF, kKeyColor);
    return 1;
}

bool CNewBitmapX::LoadResource(UINT id) {
    HBITMAP loaded = ::LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    if (!loaded) return false;
    Replace(loaded);
    return true;
}

int CNewBitmapX::Load(UINT id, COLORREF color1, COLORREF color2) {
    // The tint 1 is a marker, not a colour; LoadColored picks a tint of its own for it.
    if (id == kLightCommandStrip) return LoadColored(id, color1, 1);
    if (id == kDarkCommandStrip) return LoadColored(id, color1, color2);
    m_resourceId = id;
    if (!LoadResource(id)) return 0;
    return Colorize(color1, color2);
}

int CNewBitmapX::LoadStripPlain(const std::vector<UINT>& ids) {
    if (ids.empty()) return 0;
    // The parts are all loaded before anything is replaced, so one id that fails to load leaves
    // the current bitmap alone.
    std::vector<CNewBitmapX> parts(ids.size());
    int width = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!parts[i].LoadResource(ids[i])) return 0;
        width += parts[i].GetSize().cx;
    }
    // The first part sets the height; a taller one is cut off and a shorter one leaves kKeyColor
    // below it.
    int height = parts[0].GetSize().cy;
    HBITMAP strip = NewBitmap(width, height, kKeyColor);
    if (!strip) return 0;
    {
        SelectedDC on(strip);
        int x = 0;
        for (CNewBitmapX& part : parts) {
            part.Draw(&on.dc, 0, x, 0);
            x += part.GetSize().cx;
        }
    }
    Replace(strip);
    m_resourceId = ids[0];
    return 1;
}

int CNewBitmapX::LoadStrip(const std::vector<UINT>& ids, COLORREF color1, COLORREF color2) {
    return LoadStripPlain(ids) && Colorize(color1, color2);
}

namespace {

std::vector<UINT> CompositeIds(UINT id) {
    bool metro2 = GetThemeLook() == ThemeLook::MetroVariant;
    if (id == kLightCommandStrip)
        return {metro2 ? UINT(GetThemeValue(ThemeValue::CommandsLight1)) : 24676u,
                metro2 ? UINT(GetThemeValue(ThemeValue::CommandsLight2)) : 24693u, 24722u};
    return {metro2 ? UINT(GetThemeValue(ThemeValue::CommandsDark1)) : 24671u,
            metro2 ? UINT(GetThemeValue(ThemeValue::CommandsDark2)) : 24692u, 24721u};
}

} // namespace

int CNewBitmapX::LoadColored(UINT id, COLORREF background, COLORREF tint) {
    m_resourceId = id;
    int luminance = GetColorLuminance(background);
    if (tint == 1) tint = luminance <= 230 ? 0xFFFFFF : GetThemeColor(ThemeColor::Accent);
    if (id == kChosenCommandStrip) id = luminance <= 128 ? kDarkCommandStrip : kLightCommandStrip;
    if (id == kDarkCommandStrip) return LoadStrip(CompositeIds(id), background, tint);
    if (id == kLightCommandStrip) return LoadStripPlain(CompositeIds(id));
    CNewBitmapX loaded;
    if (!loaded.LoadResource(id)) return 0;
    SIZE s = loaded.GetSize();
    bool twoVariant = s.cx == 2 * s.cy && loaded.PixelAt(s.cx / 2, 0) == 0;
    if (twoVariant) {
        bool light = GetThemeLook() == ThemeLook::Classic || background == 0xFFFFFF;
        CNewBitmapX half;
        if (!loaded.CopyRect(&half, light ? 0 : s.cx / 2, 0, light ? s.cx / 2 : s.cx, s.cy, 0, 0)) return 0;
        // Detach gives up the handle; otherwise the destructor of half would delete the bitmap now
        // held here.
        Replace(HBITMAP(half.Detach()));
        // The left half is kept in its own colours, while the right half is used as a grey
        // template.
        return light ? 1 : Colorize(background, tint);
    }
    // Has to be read before Detach empties loaded. A black corner marks a grey template, whose
    // black becomes the background; with another corner colour the picture keeps its own colours.
    bool blackCorner = loaded.PixelAt(0, 0) == 0;
    Replace(HBITMAP(loaded.Detach()));
    return blackCorner ? Colorize(background, tint) : 1;
}
