// The GDI object wrappers (rules in gdiobjects.h).
#include "platform/mfc/gdiobjects.h"
#include "platform/mfc/cdc.h"
#include "platform/win/gdi/gdi_p.h"
#include "platform/win/resources.h"

#include <cstring>

// Runs for wrappers on the stack as well as for the temporary ones TempWrapper makes. An empty
// wrapper passes through harmlessly, because DeleteObject returns at its null test.
CGdiObject::~CGdiObject() {
    DeleteObject();
}

// Links both ways: the wrapper stores the handle and the GDI object stores the wrapper, which is
// how TempWrapper finds the permanent one later. A handle the lookup does not know is refused, and
// so is a second handle while one is held. The Create and Load methods below end here, so empty
// the wrapper with DeleteObject or Detach before using one of them again.
BOOL CGdiObject::Attach(HGDIOBJ h) {
    gdi::GdiObject* o = gdi::Lookup(h);
    if (!o || m_hObject) return FALSE;
    m_hObject = h;
    o->wrapper = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    // The back pointer is cleared only when it names this wrapper. Temporary wrappers and those
    // holding a stock object never registered themselves, so detaching them must not unlink the
    // permanent wrapper of the same handle.
    if (gdi::GdiObject* o = gdi::Lookup(h); o && o->wrapper == this) o->wrapper = nullptr;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detaching first clears the object's pointer to this wrapper while the object still exists.
    // The wrapper is empty afterwards whatever the system call answers, so a second call returns
    // FALSE.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int size, LPVOID out) const {
    return ::GetObject(m_hObject, size, out);
}
UINT CGdiObject::GetObjectType() const {
    return UINT(::GetObjectType(m_hObject));
}

BOOL CGdiObject::CreateStockObject(int index) {
    // Attach is bypassed, so the stock object keeps no pointer to this wrapper, and several
    // wrappers can hold the same stock handle at once.
    HGDIOBJ h = ::GetStockObject(index);
    if (!h) return FALSE;
    m_hObject = h; // stock objects are never freed, so owning one is harmless
    return TRUE;
}

// Looks for a wrapper in a fixed order: the permanent one set by Attach, then a temporary one made
// earlier, then a new T stored in the object. Repeated calls for one handle therefore give the
// same pointer. T must match the kind of the handle, because the casts do not check it.
template <class T> T* CGdiObject::TempWrapper(HGDIOBJ h) {
    gdi::GdiObject* o = gdi::Lookup(h);
    if (!o) return nullptr;
    // The cast goes through CGdiObject* because that is the pointer type Attach stored; the step
    // down to T starts from there.
    if (o->wrapper) return static_cast<T*>(static_cast<CGdiObject*>(o->wrapper));
    if (!o->temp) {
        auto* w = new T;
        w->m_hObject = h;
        o->temp = static_cast<CGdiObject*>(w);
        // Stored with the object so that whoever destroys it can delete the wrapper without
        // knowing its type. Clearing m_hObject first makes the destructor's DeleteObject stop at
        // its null test instead of freeing the handle a second time.
        o->tempDeleter = [](void* p) {
            auto* obj = static_cast<CGdiObject*>(p);
            obj->m_hObject = nullptr; // the handle is going away by itself
            delete obj;
        };
    }
    return static_cast<T*>(static_cast<CGdiObject*>(o->temp));
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    // The kind is asked at run time because a plain HGDIOBJ does not tell it. Kinds without a case
    // here, such as a device context, give nullptr.
    switch (::GetObjectType(h)) {
    case OBJ_FONT:
        return TempWrapper<CFont>(h);
    case OBJ_PEN:
        return TempWrapper<CPen>(h);
    case OBJ_BRUSH:
        return TempWrapper<CBrush>(h);
    case OBJ_BITMAP:
        return TempWrapper<CBitmap>(h);
    case OBJ_REGION:
        return TempWrapper<CRgn>(h);
    }
    return nullptr;
}

// ---- CFont ----------------------------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    return Attach(::CreateFontIndirect(lf));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR face) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Still in tenths of a point; CreatePointFontIndirect turns it into pixels.
    lf.lfHeight = pointSize;
    // Copying one character less than the array holds leaves the last zero of the cleared
    // structure in place, so a longer name is cut but still terminated.
    if (face) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
    if (!lf) return FALSE;
    LOGFONT copy = *lf;
    int dpi = ::GetDeviceCaps(dc ? dc->m_hDC : nullptr, LOGPIXELSY);
    // One point is 1/72 inch, so a tenth is 1/720. At 96 dpi a size of 120 (12 points) gives 120 *
    // 96 / 720 = 16 and a height of -16; a size of 100 gives 13.33, rounded to -13.
    int px = MulDiv(copy.lfHeight, dpi, 720);
    // A negative height asks for the character height without the internal leading. The sign of
    // the input does not matter: -120 also ends as -16.
    copy.lfHeight = -(px < 0 ? -px : px);
    return CreateFontIndirect(&copy);
}

CFont* CFont::FromHandle(HFONT h) {
    return TempWrapper<CFont>(h);
}

// ---- CPen, CBrush ---------------------------------------------------------------------------

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
    return Attach(::CreatePenIndirect(lp));
}
CPen* CPen::FromHandle(HPEN h) {
    return TempWrapper<CPen>(h);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
    return Attach(::CreateBrushIndirect(lb));
}
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    // A null bitmap answers FALSE before its handle is read.
    return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject))) : FALSE;
}
CBrush* CBrush::FromHandle(HBRUSH h) {
    return TempWrapper<CBrush>(h);
}

// ---- CBitmap --------------------------------------------------------------------------------

BOOL CBitmap::LoadBitmap(UINT id) {
    // MAKEINTRESOURCE carries the number in the pointer argument, so ids and names go through the
    // same system call.
    return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(id)));
}
BOOL CBitmap::LoadBitmap(LPCTSTR name) {
    return Attach(::LoadBitmap(nullptr, name));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const {
    return DWORD(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), LONG(count), bits));
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    return DWORD(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
}

CBitmap* CBitmap::FromHandle(HBITMAP h) {
    return TempWrapper<CBitmap>(h);
}

// ---- CRgn -----------------------------------------------------------------------------------

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
    return Attach(::CreateRectRgn(l, t, r, b));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rc) {
    return Attach(::CreateRectRgnIndirect(rc));
}
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
}
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) {
    return Attach(::CreateEllipticRgn(l, t, r, b));
}
BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int mode) {
    return Attach(::CreatePolygonRgn(pts, count, mode));
}
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    // The result goes into the region this wrapper already holds; no handle is created or
    // attached. Create a region first, even an empty one, before combining into it. A null operand
    // is passed on as a null handle, which suits modes that use one source, as CopyRgn does.
    return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
}
int CRgn::CopyRgn(const CRgn* src) {
    return ::CombineRgn(*this, src ? HRGN(*src) : nullptr, nullptr, RGN_COPY);
}
BOOL CRgn::EqualRgn(const CRgn* other) const {
    return other && ::EqualRgn(*this, *other);
}
int CRgn::OffsetRgn(int dx, int dy) {
    return ::OffsetRgn(*this, dx, dy);
}
void CRgn::SetRectRgn(int l, int t, int r, int b) {
    ::SetRectRgn(*this, l, t, r, b);
}
BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(*this, x, y);
}
BOOL CRgn::RectInRegion(LPCRECT rc) const {
    return ::RectInRegion(*this, rc);
}
int CRgn::GetRgnBox(LPRECT rc) const {
    return ::GetRgnBox(*this, rc);
}
CRgn* CRgn::FromHandle(HRGN h) {
    return TempWrapper<CRgn>(h);
}
