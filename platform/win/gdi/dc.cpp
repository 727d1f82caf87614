// Device contexts over QPainter: creation, the shared painter per device, SaveDC/RestoreDC,
// selected objects, modes, origins and clipping.
//
// 1. A DC paints on a widget (only inside its paint event), on a QImage, or (memory DC) on the
//    image of the bitmap selected into it. A new memory DC holds a 1 x 1 stock bitmap and paints
//    nothing until a bitmap is selected.
// 2. At most one QPainter exists per paint device; DCs on the same device share it and apply
//    their own origin and clip before each drawing call (tracked by a global serial number).
// 3. Clip regions are kept in device coordinates, as Windows keeps them; IntersectClipRect and
//    ExcludeClipRect take logical coordinates and convert them with the current origins.
// 4. SaveDC pushes the whole state (objects included, each holding a reference); RestoreDC with
//    a negative number counts back from the top, with a positive one restores that level.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"
#include "platform/win/gdi/printing.h"
#include "platform/sys/screen.h"

#include <QWidget>

#include <atomic>
#include <map>
#include <mutex>

namespace gdi {
namespace {

// Touch draws from this one counter for all DCs, so a serial stored in a slot stops matching as
// soon as its DC changes.
std::atomic<int> g_serial{1};
COLORREF (*g_sysColor)(int) = nullptr;

// One painter for one paint device. users counts the DCs whose device points here; the last one to
// leave ends the painter and erases the slot. owner and ownerSerial record whose clip and
// transform the painter carries and at which serial they were applied; a mismatch in either makes
// Painter call ApplyTo.
struct PainterSlot {
    std::unique_ptr<QPainter> painter;
    int users = 0;
    const HDC__* owner = nullptr;
    int ownerSerial = 0;
};
std::mutex g_slotMutex;
// Use only with g_slotMutex held. It has to be a container with stable nodes such as std::map,
// because HDC__::slot keeps a raw pointer to an entry while other devices come and go.
std::map<QPaintDevice*, PainterSlot>& Slots() {
    static std::map<QPaintDevice*, PainterSlot> table;
    return table;
}

// The set of live DCs, so that a stale HDC fails softly instead of crashing.
std::mutex g_dcMutex;
std::map<const HDC__*, bool>& LiveDCs() {
    static std::map<const HDC__*, bool> dcs;
    return dcs;
}

// The last step of each creation function, so CheckDC cannot find a DC whose state is still being
// filled in.
HDC RegisterDC(HDC__* dc) {
    std::lock_guard<std::mutex> lock(g_dcMutex);
    LiveDCs()[dc] = true;
    return dc;
}

// One placeholder shared by the memory DCs, built on the first call and never freed. The stock
// mark exempts it from the rule of one owner per bitmap, since many DCs hold it at once, and makes
// Image and Painter treat the DC as having no surface.
HBITMAP__* StockBitmap() {
    static HBITMAP__* bmp = [] {
        auto* b = new HBITMAP__;
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(Qt::black);
        b->bitsPixel = 1;
        b->stock = true;
        RegisterObject(b, b);
        return b;
    }();
    return bmp;
}

// Every state that is kept, whether current or on the saved stack, must own one reference to each
// of its objects. The bitmap is null outside memory DCs, so AddRef and ReleaseRef are called with
// null there.
void RefState(const DCState& s) {
    AddRef(s.font);
    AddRef(s.pen);
    AddRef(s.brush);
    AddRef(s.bitmap);
}

// Gives back what RefState took. Run EndPainting and FixBitmapOwner first: a bitmap freed here
// could otherwise still be the device of an open painter or be touched afterwards to clear its
// mark.
void UnrefState(HDC__* dc, const DCState& s) {
    ReleaseRef(s.font);
    ReleaseRef(s.pen);
    ReleaseRef(s.brush);
    ReleaseRef(s.bitmap); // may free it
    (void)dc;
}

// type must be set before this call, because it decides between the stock bitmap and none.
void InitState(HDC__* dc) {
    dc->st.font = static_cast<HFONT__*>(GetStockObject(DEFAULT_GUI_FONT));
    dc->st.pen = static_cast<HPEN__*>(GetStockObject(BLACK_PEN));
    dc->st.brush = static_cast<HBRUSH__*>(GetStockObject(WHITE_BRUSH));
    dc->st.bitmap = dc->type == HDC__::Type::Memory ? StockBitmap() : nullptr;
    RefState(dc->st);
}

// Clears the owner mark of a bitmap that no state of this DC holds any longer.
void FixBitmapOwner(HDC__* dc, HBITMAP__* b) {
    // Saved states count as holders: after SaveDC and a change of bitmap the old one waits on the
    // stack, and without its mark another DC could select it before RestoreDC brings it back.
    if (!b || b->stock) return;
    bool held = dc->st.bitmap == b;
    for (const auto& s : dc->saved) held = held || s.bitmap == b;
    if (!held && b->owner == dc) b->owner = nullptr;
}

} // namespace

// One screen resolution for the whole program: the window metrics read the same value.
int ScreenDpi() {
    return platform::ScreenDpiX();
}
void SetScreenDpi(int dpi) {
    platform::SetScreenDpiForTest(dpi);
}
void SetSysColorFunction(COLORREF (*fn)(int)) {
    g_sysColor = fn;
}
COLORREF SysColor(int index) {
    if (g_sysColor) return g_sysColor(index);
    // A neutral palette until the window layer installs its own.
    switch (index) {
    case 5:
        return 0xFFFFFF; // window
    case 8:
        return 0x000000; // window text
    // A COLORREF has blue in its high byte: 0xD77800 is red 0x00, green 0x78, blue 0xD7.
    case 13:
        return 0xD77800; // highlight
    case 14:
        return 0xFFFFFF; // highlight text
    case 15:
        return 0xF0F0F0; // button face
    case 16:
        return 0xA0A0A0; // button shadow
    case 18:
        return 0x000000; // button text
    case 20:
        return 0xFFFFFF; // button highlight
    default:
        return 0xC0C0C0;
    }
}

// Compares the address with the registered ones and never reads through it, so a handle that was
// already deleted may be passed in.
HDC__* CheckDC(HDC hdc) {
    if (!hdc) return nullptr;
    std::lock_guard<std::mutex> lock(g_dcMutex);
    return LiveDCs().count(hdc) ? hdc : nullptr;
}

HFONT__* CurrentFont(HDC__* dc) {
    return dc->st.font;
}

// origin is where device point (0, 0) lies in the widget, and the size shrinks by it: a 200 x 100
// widget with origin (10, 20) gives a 190 x 80 device. clip is copied and counts from that origin
// too, since ApplyTo shifts the whole clip by devOrigin.
HDC CreateWidgetDC(QWidget* widget, const QPoint& origin, const QRegion* clip) {
    if (!widget) return nullptr;
    auto* dc = new HDC__;
    dc->type = HDC__::Type::Widget;
    dc->widget = widget;
    dc->devOrigin = origin;
    dc->deviceSize = widget->size() - QSize(origin.x(), origin.y());
    if (clip) dc->paintClip = *clip;
    InitState(dc);
    return RegisterDC(dc);
}

HDC CreatePrinterDCRecord(std::unique_ptr<PrinterJob> job) {
    if (!job) return nullptr;
    auto* dc = new HDC__;
    dc->type = HDC__::Type::Printer;
    // The size has to be read before the job is moved into the DC on the next line.
    dc->deviceSize = QSize(job->horzRes, job->vertRes);
    dc->printer = std::move(job);
    InitState(dc);
    return RegisterDC(dc);
}

// Keeps the caller's pointer, not a copy. The image must outlive the DC, because a painter may
// stay open on it until EndPainting or DeleteDC.
HDC CreateImageDC(QImage* image) {
    if (!image || image->isNull()) return nullptr;
    auto* dc = new HDC__;
    dc->type = HDC__::Type::Image;
    dc->image = image;
    dc->deviceSize = image->size();
    InitState(dc);
    return RegisterDC(dc);
}

// Null for widget and printer DCs, and for a memory DC that still holds the stock bitmap.
QImage* DCImage(HDC hdc) {
    HDC__* dc = CheckDC(hdc);
    return dc ? dc->Image() : nullptr;
}

// The two vectors run in parallel and must grow together; DeleteDC calls the hooks in the order
// they were added, while the DC still holds its objects.
void AddDeleteHook(HDC hdc, void (*hook)(HDC__*, void*), void* data) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return;
    dc->deleteHooks.push_back(hook);
    dc->deleteHookData.push_back(data);
}

} // namespace gdi

using namespace gdi;

// ---- HDC__ ----------------------------------------------------------------------------------

void HDC__::Touch() {
    // Nothing reaches the painter here; the new serial makes the next Painter call run ApplyTo.
    // Code that changes the clip, the viewport origin or the window origin must call this, or
    // drawing goes on with the old values.
    serial = ++g_serial;
}

QImage* HDC__::Image() {
    if (type == Type::Image) return image;
    if (type == Type::Memory && st.bitmap && !st.bitmap->stock) return &st.bitmap->image;
    return nullptr;
}

// The shift from logical to painter coordinates. With devOrigin (10, 20), viewport origin (5, 0)
// and window origin (0, 30) it is (15, -10), so logical (0, 30) lands on (15, 20).
QPoint HDC__::Offset() const {
    return devOrigin + QPoint(st.viewportOrg.x - st.windowOrg.x, st.viewportOrg.y - st.windowOrg.y);
}

QRect HDC__::DeviceBounds() const {
    if (type == Type::Memory) return st.bitmap ? st.bitmap->image.rect() : QRect();
    return QRect(QPoint(0, 0), deviceSize);
}

// A user clip replaces the device bounds, but paintClip is intersected in any case, so no clip
// call can widen drawing beyond the area being painted. The result is in device coordinates,
// without devOrigin.
QRegion HDC__::DeviceClip() const {
    QRegion r = st.clip ? *st.clip : QRegion(DeviceBounds());
    if (paintClip) r &= *paintClip;
    return r;
}

// Gives the shared painter of the current target with this DC's clip and transform on it, or null
// when there is nothing to draw on. Callers must accept null and should ask again for each drawing
// call, since another DC on the same device may have changed the painter in between.
QPainter* HDC__::Painter() {
    QPaintDevice* target = nullptr;
    switch (type) {
    case Type::Memory:
        if (st.bitmap && !st.bitmap->stock) target = &st.bitmap->image;
        break;
    case Type::Image:
        target = image;
        break;
    case Type::Widget:
        // Qt allows painting on a widget only during its paint event; at other times the DC has no
        // target.
        if (widget && widget->testAttribute(Qt::WA_WState_InPaintEvent)) target = widget;
        break;
    case Type::Printer:
        // Between pages the job's painter stays open; drawing is dropped.
        if (!printer || !printer->pageOpen || !printer->paintDevice) return nullptr;
        target = printer->paintDevice;
        break;
    }
    if (!target) {
        // A DC that has lost its target also gives up its share of the old painter.
        EndPainting();
        return nullptr;
    }
    // This path needs no lock or lookup: the DC is counted in users, so its slot cannot be erased
    // while device is set.
    if (device == target && slot) { // the common case: painting on as before
        auto* ps = static_cast<PainterSlot*>(slot);
        QPainter* p = ps->painter.get();
        if (ps->owner != this || ps->ownerSerial != serial) ApplyTo(p, ps);
        // Blit leaves its raster operation set on the painter, so each request starts again from
        // normal drawing.
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return p;
    }
    std::lock_guard<std::mutex> lock(g_slotMutex);
    if (device != target) {
        // Moving to another device: leave the old slot first, and end its painter if no other DC
        // uses it.
        if (device) {
            auto it = Slots().find(device);
            if (it != Slots().end() && --it->second.users == 0) {
                it->second.painter->end();
                Slots().erase(it);
            }
        }
        device = target;
        slot = nullptr;
        // The new painter does not carry the font set on the previous one.
        painterFont = 0;
        // Creates the slot, or joins the one another DC already opened. A second QPainter on the
        // same device would fail to begin, which is why the painter is shared.
        PainterSlot& fresh = Slots()[target];
        if (!fresh.painter) {
            fresh.painter = std::make_unique<QPainter>();
            if (!fresh.painter->begin(target)) {
                // No slot without an active painter may remain, and clearing device lets the next
                // call try again.
                Slots().erase(target);
                device = nullptr;
                return nullptr;
            }
            fresh.painter->setRenderHint(QPainter::Antialiasing, false);
            fresh.painter->setRenderHint(QPainter::TextAntialiasing, true);
        }
        // Counted once per DC and device, not per call; this is balanced by the decrement above or
        // in EndPainting.
        ++fresh.users;
    }
    PainterSlot& ps = Slots()[target];
    slot = &ps;
    QPainter* p = ps.painter.get();
    if (ps.owner != this || ps.ownerSerial != serial) ApplyTo(p, &ps);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return p;
}

void HDC__::ApplyTo(QPainter* p, void* s) {
    auto* ps = static_cast<PainterSlot*>(s);
    // The order matters: Qt reads a clip region through the transform in force, and ours is
    // already in device coordinates. A transform left by another DC would shift it, so the clip is
    // set on a reset painter and the origin is applied afterwards.
    p->resetTransform();
    if (HasClip())
        p->setClipRegion(DeviceClip().translated(devOrigin));
    else
        p->setClipping(false);
    p->setTransform(QTransform::fromTranslate(Offset().x(), Offset().y()));
    ps->owner = this;
    ps->ownerSerial = serial;
    painterFont = 0; // another DC may have set its own
}

// Withdraws the DC from its slot; the painter ends only when no other DC uses it. It must run
// before the target goes away or is exchanged, and may be called again without effect because
// device is then null.
void HDC__::EndPainting() {
    if (!device) return;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto it = Slots().find(device);
    if (it != Slots().end()) {
        if (it->second.owner == this) it->second.owner = nullptr;
        if (--it->second.users == 0) {
            it->second.painter->end();
            Slots().erase(it);
        }
    }
    device = nullptr;
    slot = nullptr;
    painterFont = 0;
}

// ---- Creation and state ---------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
    // The reference DC has no influence; the surface comes from the bitmap selected later.
    auto* dc = new HDC__;
    dc->type = HDC__::Type::Memory;
    InitState(dc);
    return RegisterDC(dc);
}

// The order is fixed: the print job is aborted and the hooks run while the handle is still
// registered and the state complete, then painting ends, then the handle becomes invalid, and only
// then are the objects released.
BOOL DeleteDC(HDC hdc) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    if (dc->printer && dc->printer->docStarted) AbortDoc(hdc); // no half job left behind
    for (size_t i = 0; i < dc->deleteHooks.size(); ++i) dc->deleteHooks[i](dc, dc->deleteHookData[i]);
    if (dc->tempDeleter && dc->temp) dc->tempDeleter(dc->temp);
    dc->EndPainting();
    {
        std::lock_guard<std::mutex> lock(g_dcMutex);
        LiveDCs().erase(dc);
    }
    // Owner marks are cleared for all states before the first release, because a release may free
    // a bitmap. The same bitmap may be listed several times, which does no harm here.
    std::vector<HBITMAP__*> bitmaps;
    for (auto& s : dc->saved) {
        if (s.bitmap) bitmaps.push_back(s.bitmap);
    }
    if (dc->st.bitmap) bitmaps.push_back(dc->st.bitmap);
    for (HBITMAP__* b : bitmaps)
        if (b->owner == dc) b->owner = nullptr;
    for (auto& s : dc->saved) UnrefState(dc, s);
    UnrefState(dc, dc->st);
    delete dc;
    return TRUE;
}

// The copy on the stack needs references of its own besides those of the current state. The
// returned depth is the level that RestoreDC takes as a positive number, so the first save gives 1
// and 0 means failure.
int SaveDC(HDC hdc) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    RefState(dc->st);
    Record(dc, "SaveDC()");
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    int depth = int(dc->saved.size());
    // With three saved states, -1 gives 3 - 1 + 1 = 3, the newest, and -3 gives 1, the oldest.
    // Level 1 brings back saved[0], drops levels 2 and 3 and leaves the stack empty. Level 0 is
    // refused by the check below, as is a negative number that reaches too far.
    int target = level < 0 ? depth + level + 1 : level; // the level whose state comes back
    if (target < 1 || target > depth) return FALSE;
    Record(dc, "RestoreDC(%d)", level);
    DCState old = dc->st;
    dc->st = dc->saved[size_t(target - 1)];
    // The restored state's references move from the stack to the current state.
    std::vector<DCState> dropped(dc->saved.begin() + target, dc->saved.end());
    dc->saved.resize(size_t(target - 1));
    // The open painter works on the old bitmap's image, which the releases below may free. The
    // owner marks are also settled before those releases, and after the stack has shrunk so that
    // dropped states no longer count as holders.
    if (old.bitmap != dc->st.bitmap) dc->EndPainting();
    FixBitmapOwner(dc, old.bitmap);
    for (auto& s : dropped) FixBitmapOwner(dc, s.bitmap);
    UnrefState(dc, old);
    for (auto& s : dropped) UnrefState(dc, s);
    // The restored state may bring back another clip and other origins.
    dc->Touch();
    return TRUE;
}

// Puts the object into the current state and returns the one it replaces, or null on failure. The
// new object gets its reference before the old one loses its own, so selecting the same object
// again cannot drop its count to zero in between.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    HDC__* dc = CheckDC(hdc);
    GdiObject* o = Lookup(h);
    if (!dc || !o) return nullptr;
    switch (o->kind) {
    case OBJ_FONT: {
        HFONT__* old = dc->st.font;
        dc->st.font = static_cast<HFONT__*>(o);
        AddRef(o);
        if (Recording(dc)) {
            const LOGFONT& lf = dc->st.font->lf;
            Record(dc, "SelectFont(%s,%d,%d%s%s)", lf.lfFaceName, int(lf.lfHeight), int(lf.lfWeight),
                   lf.lfItalic ? ",italic" : "", lf.lfStrikeOut ? ",strike" : "");
        }
        ReleaseRef(old);
        return old;
    }
    case OBJ_PEN: {
        HPEN__* old = dc->st.pen;
        dc->st.pen = static_cast<HPEN__*>(o);
        AddRef(o);
        Record(dc, "SelectPen(%d,%d,0x%06X)", int(dc->st.pen->style), dc->st.pen->width, dc->st.pen->color);
        ReleaseRef(old);
        return old;
    }
    case OBJ_BRUSH: {
        HBRUSH__* old = dc->st.brush;
        dc->st.brush = static_cast<HBRUSH__*>(o);
        AddRef(o);
        Record(dc, "SelectBrush(%d,0x%06X)", int(dc->st.brush->style), dc->st.brush->color);
        ReleaseRef(old);
        return old;
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<HBITMAP__*>(o);
        // Only a memory DC takes a bitmap, and a bitmap belongs to one DC at a time: it is refused
        // while another DC holds it, even if only in a saved state.
        if (dc->type != HDC__::Type::Memory) return nullptr;
        if (b->owner && b->owner != dc) return nullptr;
        HBITMAP__* old = dc->st.bitmap;
        if (old == b) return old;
        // Painting must end while the old bitmap is still alive. The old bitmap's mark is checked
        // after the exchange, so that the current state no longer counts as its holder.
        dc->EndPainting();
        dc->st.bitmap = b;
        if (!b->stock) b->owner = dc;
        AddRef(b);
        FixBitmapOwner(dc, old);
        ReleaseRef(old);
        dc->st.clip.reset(); // a new surface starts unclipped
        dc->Touch();
        return old;
    }
    case OBJ_REGION: {
        // A region is copied into the clip and not held by the DC, so the result is the region
        // type cast to a handle, not a previous object.
        int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
        return reinterpret_cast<HGDIOBJ>(intptr_t(r));
    }
    }
    return nullptr;
}

// The object stays owned by the DC; no reference is added for the caller.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_FONT:
        return dc->st.font;
    case OBJ_PEN:
        return dc->st.pen;
    case OBJ_BRUSH:
        return dc->st.brush;
    case OBJ_BITMAP:
        return dc->st.bitmap;
    }
    return nullptr;
}

int GetDeviceCaps(HDC hdc, int index) {
    HDC__* dc = CheckDC(hdc);
    // A printer answers first and the screen values below serve for whatever it does not cover. An
    // invalid or null DC gets the screen values as well, with 1920 x 1080 as its size.
    if (int value = 0; dc && dc->printer && PrinterCaps(dc->printer.get(), index, &value)) return value;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return ScreenDpi();
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    case HORZRES:
        return dc ? dc->DeviceBounds().width() : 1920;
    case VERTRES:
        return dc ? dc->DeviceBounds().height() : 1080;
    }
    return 0;
}

// Defines a setter and getter pair for one state field; both give 0 for a bad DC, and rec chooses
// whether the setter is recorded. It does not call Touch, so it must not be used for fields that
// ApplyTo reads.
#define GDI_SETTER(Name, Type, field, rec)                                                                   \
    Type Set##Name(HDC hdc, Type v) {                                                                        \
        HDC__* dc = CheckDC(hdc);                                                                            \
        if (!dc) return Type(0);                                                                             \
        Type old = Type(dc->st.field);                                                                       \
        dc->st.field = v;                                                                                    \
        if (rec) Record(dc, "Set" #Name "(0x%X)", unsigned(v));                                              \
        return old;                                                                                          \
    }                                                                                                        \
    Type Get##Name(HDC hdc) {                                                                                \
        HDC__* dc = CheckDC(hdc);                                                                            \
        return dc ? Type(dc->st.field) : Type(0);                                                            \
    }

// The text and background colours: only the RGB part is kept; CLR_INVALID for a bad DC.
#define GDI_COLOUR_SETTER(Name, field)                                                                       \
    COLORREF Set##Name(HDC hdc, COLORREF v) {                                                                \
        HDC__* dc = CheckDC(hdc);                                                                            \
        if (!dc) return CLR_INVALID;                                                                         \
        COLORREF old = dc->st.field;                                                                         \
        dc->st.field = v & 0xFFFFFF;                                                                         \
        Record(dc, "Set" #Name "(0x%06X)", v);                                                               \
        return old;                                                                                          \
    }                                                                                                        \
    COLORREF Get##Name(HDC hdc) {                                                                            \
        HDC__* dc = CheckDC(hdc);                                                                            \
        return dc ? dc->st.field : CLR_INVALID;                                                              \
    }

GDI_COLOUR_SETTER(TextColor, textColor)
GDI_COLOUR_SETTER(BkColor, bkColor)

int SetBkMode(HDC hdc, int mode) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->st.bkMode;
    dc->st.bkMode = mode;
    Record(dc, "SetBkMode(%s)", mode == TRANSPARENT ? "TRANSPARENT" : "OPAQUE");
    return old;
}
GDI_SETTER(TextAlign, UINT, textAlign, false)
GDI_SETTER(StretchBltMode, int, stretchMode, false)
GDI_SETTER(ROP2, int, rop2, false)

int GetBkMode(HDC hdc) {
    HDC__* dc = CheckDC(hdc);
    return dc ? dc->st.bkMode : 0;
}
// MM_TEXT, one logical unit per pixel, is the only mode. The coordinate conversions rely on that:
// they shift by the origins and never scale.
int SetMapMode(HDC hdc, int mode) {
    return CheckDC(hdc) && mode == MM_TEXT ? MM_TEXT : 0;
}
int GetMapMode(HDC hdc) {
    return CheckDC(hdc) ? MM_TEXT : 0;
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->st.dcBrushColor;
    dc->st.dcBrushColor = c & 0xFFFFFF;
    return old;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->st.dcPenColor;
    dc->st.dcPenColor = c & 0xFFFFFF;
    return old;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.brushOrg;
    dc->st.brushOrg = {x, y};
    return TRUE;
}

// ---- Origins --------------------------------------------------------------------------------

static BOOL SetOrg(HDC hdc, POINT gdi::DCState::*field, int x, int y, POINT* old, bool relative) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    // p refers into the live state, so the old value must be copied out before the assignment.
    POINT& p = dc->st.*field;
    if (old) *old = p;
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    dc->Touch();
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    return SetOrg(hdc, &DCState::viewportOrg, x, y, old, false);
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    return SetOrg(hdc, &DCState::viewportOrg, x, y, old, true);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    return SetOrg(hdc, &DCState::windowOrg, x, y, old, false);
}
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    return SetOrg(hdc, &DCState::windowOrg, x, y, old, true);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* pt) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->st.viewportOrg;
    return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, POINT* pt) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->st.windowOrg;
    return TRUE;
}
// Leaves devOrigin out, so device points count from the DC's own corner and not the widget's. With
// viewport origin (10, 5) and window origin (3, 0), logical (20, 20) becomes (27, 25); DPtoLP is
// the exact inverse.
BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !pts) return FALSE;
    for (int i = 0; i < count; ++i) {
        pts[i].x += dc->st.viewportOrg.x - dc->st.windowOrg.x;
        pts[i].y += dc->st.viewportOrg.y - dc->st.windowOrg.y;
    }
    return TRUE;
}
BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !pts) return FALSE;
    for (int i = 0; i < count; ++i) {
        pts[i].x -= dc->st.viewportOrg.x - dc->st.windowOrg.x;
        pts[i].y -= dc->st.viewportOrg.y - dc->st.windowOrg.y;
    }
    return TRUE;
}

// ---- Clipping -------------------------------------------------------------------------------

static int RegionType(const QRegion& r) {
    // Emptiness is tested first, because an empty region has no rectangles and would otherwise
    // count as complex.
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Uses the same shift as LPtoDP, without devOrigin, to match the coordinates in which clips are
// kept.
static QRect LogicalToDevice(HDC__* dc, int l, int t, int r, int b) {
    QPoint d(dc->st.viewportOrg.x - dc->st.windowOrg.x, dc->st.viewportOrg.y - dc->st.windowOrg.y);
    RECT rc{l, t, r, b};
    return ToQRect(rc).translated(d);
}

// The result describes the clip that really applies, including paintClip, so a simple user region
// can still give COMPLEXREGION or NULLREGION.
static int SetUserClip(HDC__* dc, QRegion r) {
    dc->st.clip = r;
    dc->Touch();
    return RegionType(dc->DeviceClip());
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return ERROR;
    auto* r = LookupAs<HRGN__>(rgn, OBJ_REGION);
    // Without a region only RGN_COPY makes sense: it removes the user clip. The other modes need a
    // second operand and fail with the clip unchanged.
    if (!r) {
        if (mode != RGN_COPY) return ERROR;
        Record(dc, "SelectClipRgn(NULL)");
        dc->st.clip.reset();
        dc->Touch();
        return RegionType(dc->DeviceClip());
    }
    // No user clip means the whole device, so combining starts from its bounds. The region itself
    // is taken in device coordinates and is not shifted by the origins.
    QRegion cur = dc->st.clip ? *dc->st.clip : QRegion(dc->DeviceBounds());
    QRegion out;
    switch (mode) {
    case RGN_AND:
        out = cur & r->region;
        break;
    case RGN_OR:
        out = cur | r->region;
        break;
    case RGN_XOR:
        out = cur ^ r->region;
        break;
    case RGN_DIFF:
        out = cur - r->region;
        break;
    case RGN_COPY:
        out = r->region;
        break;
    default:
        return ERROR;
    }
    if (Recording(dc)) {
        QRect b = r->region.boundingRect();
        Record(dc, "SelectClipRgn(%d,%d,%d,%d,mode=%d)", b.left(), b.top(), b.right() + 1, b.bottom() + 1,
               mode);
    }
    return SetUserClip(dc, out);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return ERROR;
    Record(dc, "ExcludeClipRect(%d,%d,%d,%d)", l, t, r, b);
    // The rectangle is converted with the origins of this moment; moving an origin later does not
    // move the clip.
    QRegion cur = dc->st.clip ? *dc->st.clip : QRegion(dc->DeviceBounds());
    return SetUserClip(dc, cur - QRegion(LogicalToDevice(dc, l, t, r, b)));
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return ERROR;
    Record(dc, "IntersectClipRect(%d,%d,%d,%d)", l, t, r, b);
    QRegion cur = dc->st.clip ? *dc->st.clip : QRegion(dc->DeviceBounds());
    return SetUserClip(dc, cur & QRegion(LogicalToDevice(dc, l, t, r, b)));
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return ERROR;
    // Without a user clip there is nothing to move, and the offset is not remembered for a later
    // one.
    if (!dc->st.clip) return SIMPLEREGION;
    return SetUserClip(dc, dc->st.clip->translated(dx, dy));
}

int GetClipBox(HDC hdc, RECT* rc) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !rc) return ERROR;
    // A user clip may reach beyond the surface, so it is cut to the bounds before the box is
    // taken.
    QRegion r = dc->DeviceClip() & QRegion(dc->DeviceBounds());
    QRect b = r.boundingRect();
    QPoint d(dc->st.viewportOrg.x - dc->st.windowOrg.x, dc->st.viewportOrg.y - dc->st.windowOrg.y);
    if (r.isEmpty()) {
        *rc = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // Back to logical coordinates. QRect's right and bottom are the last pixels inside while a
    // RECT's lie one past them: left 10 and width 5 give right() 14 and a RECT right of 15.
    b.translate(-d);
    *rc = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return RegionType(r);
}

// Returns 1 with a copy of the user clip, 0 when there is none (rgn is then left as it was) and -1
// on error. The copy is in device coordinates and leaves out paintClip.
int GetClipRgn(HDC hdc, HRGN rgn) {
    HDC__* dc = CheckDC(hdc);
    auto* r = LookupAs<HRGN__>(rgn, OBJ_REGION);
    if (!dc || !r) return -1;
    if (!dc->st.clip) return 0;
    r->region = *dc->st.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    QPoint d(dc->st.viewportOrg.x - dc->st.windowOrg.x, dc->st.viewportOrg.y - dc->st.windowOrg.y);
    return dc->DeviceClip().contains(QPoint(x, y) + d);
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !rc) return FALSE;
    // True as soon as part of the rectangle meets the clip; it need not lie wholly inside.
    return dc->DeviceClip().intersects(LogicalToDevice(dc, rc->left, rc->top, rc->right, rc->bottom));
}
