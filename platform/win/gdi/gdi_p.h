// The records behind the GDI handles; private to platform/win/gdi (and the tests).
//
// Invariants of the object records:
// 1. Every live record is in the handle table; a handle not in it (never made, deleted, or of
//    another kind) makes the call fail softly.
// 2. `refs` counts the DC states (current and saved) that hold the record selected. DeleteObject
//    on a selected record only marks it; it is freed when the last state lets go of it, so a DC
//    never points at freed memory.
// 3. Stock records are never freed.
// 4. A bitmap is selected into at most one DC at a time (`owner`); selecting it into a second DC
//    fails, as on Windows.
// 5. A bitmap's QImage is never shallow-copied while it may be painted on: a painter writes into
//    its buffer directly, so a shared copy would change behind its holder's back.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class QPrinter;

namespace gdi {

struct GdiObject {
    explicit GdiObject(DWORD k) : kind(k) {}
    virtual ~GdiObject();
    DWORD kind;
    bool stock = false;
    int refs = 0;
    bool deletePending = false;
    void* wrapper = nullptr; // the class library's permanent object for this handle
    void* temp = nullptr;    // a temporary class-library object made by FromHandle
    void (*tempDeleter)(void*) = nullptr;
};

// Adds a record to the handle table under its handle value.
void RegisterObject(void* handle, GdiObject* obj);
GdiObject* Lookup(HGDIOBJ h);
template <class T> T* LookupAs(HGDIOBJ h, DWORD kind) {
    GdiObject* o = Lookup(h);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
void AddRef(GdiObject* o);
void ReleaseRef(GdiObject* o);

QString ToQString(const char* text, int count);
QColor ToQColor(COLORREF c);
COLORREF FromQRgb(QRgb rgb);
QRect ToQRect(const RECT& rc); // right and bottom exclusive, as on Windows
QFont MakeQFont(const LOGFONT& lf);
std::string MapFaceName(const std::string& face);

} // namespace gdi

struct HFONT__ final : gdi::GdiObject {
    HFONT__();
    uint64_t id; // unique for the process: a freed font's address may come back
    LOGFONT lf{};
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
    TEXTMETRIC tm{};
    const QFontMetrics& Metrics();
    const TEXTMETRIC& Tm();
};

struct HPEN__ final : gdi::GdiObject {
    HPEN__() : GdiObject(OBJ_PEN) {}
    UINT style = PS_SOLID; // full style word, PS_STYLE_MASK selects the line kind
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // DC_PEN: colour from SetDCPenColor
    int Kind() const { return int(style & PS_STYLE_MASK); }
};

struct HBRUSH__ final : gdi::GdiObject {
    HBRUSH__() : GdiObject(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    bool dcBrush = false; // DC_BRUSH: colour from SetDCBrushColor
    QImage pattern;
};

struct HBITMAP__ final : gdi::GdiObject {
    HBITMAP__() : GdiObject(OBJ_BITMAP) {}
    QImage image; // Format_RGB32; a DIB section's bits are this buffer
    int bitsPixel = 32;
    bool dibSection = false;
    HDC__* owner = nullptr;
};

struct HRGN__ final : gdi::GdiObject {
    HRGN__() : GdiObject(OBJ_REGION) {}
    QRegion region;
};

namespace gdi {

// What SaveDC keeps and RestoreDC brings back.
struct DCState {
    HFONT__* font = nullptr;
    HPEN__* pen = nullptr;
    HBRUSH__* brush = nullptr;
    HBITMAP__* bitmap = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int rop2 = R2_COPYPEN;
    POINT pos{0, 0};
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT brushOrg{0, 0};
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0x000000;
    std::optional<QRegion> clip; // device coordinates; none = unclipped
};

class Recorder;
struct PrinterJob;

} // namespace gdi

// One device context. Its painter is begun on first use and shared with every other DC that paints
// on the same device at the same time (Qt allows one painter per device); each drawing call first
// applies this DC's origin and clip to it.
struct HDC__ {
    enum class Type { Memory, Widget, Image, Printer };
    Type type = Type::Memory;
    gdi::DCState st;
    std::vector<gdi::DCState> saved;

    QWidget* widget = nullptr;        // Widget: the widget painted on
    QPoint devOrigin;                 // Widget: where device (0, 0) lies on the widget
    std::optional<QRegion> paintClip; // Widget: the update region (device coordinates)
    QImage* image = nullptr;          // Image: the image painted on (not owned)
    QSize deviceSize;                 // Widget/Image: the paintable size

    std::unique_ptr<gdi::Recorder> recorder;
    std::unique_ptr<gdi::PrinterJob> printer; // printer DCs only (printing.h)
    std::vector<void (*)(HDC__*, void*)> deleteHooks;
    std::vector<void*> deleteHookData;
    void* wrapper = nullptr; // the class library's permanent CDC for this handle
    void* temp = nullptr;
    void (*tempDeleter)(void*) = nullptr;

    // The painter for drawing, with origin and clip applied; nullptr when there is nothing to
    // paint on (a widget outside its paint event, an empty memory DC).
    QPainter* Painter();
    // Stops painting on the current device (a memory DC's bitmap changes, the DC goes away).
    void EndPainting();
    // The image behind a memory or image DC (a source for blits and GetPixel), else nullptr.
    QImage* Image();
    QPoint Offset() const;      // logical -> paint-device offset
    QRegion DeviceClip() const; // the effective clip in device coordinates (may be "all")
    bool HasClip() const { return st.clip.has_value() || paintClip.has_value(); }
    QRect DeviceBounds() const;
    void Touch();                          // origin or clip changed: re-apply to the painter
    void ApplyTo(QPainter* p, void* slot); // this DC's origin and clip onto the shared painter

    QPaintDevice* device = nullptr; // the device the painter is shared for
    void* slot = nullptr;           // its shared painter record (stable while `device` is set)
    int serial = 1;
    uint64_t painterFont = 0; // id of the font last set on the painter by this DC, if still set
};

namespace gdi {

HDC__* CheckDC(HDC hdc);
HFONT__* CurrentFont(HDC__* dc);
void ApplyPen(HDC__* dc, QPainter* p);   // the DC's pen, or no pen
void ApplyBrush(HDC__* dc, QPainter* p); // the DC's brush, or no brush
QColor BrushColor(HDC__* dc, HBRUSH__* b);
bool IsNullPen(HDC__* dc);
bool IsNullBrush(HDC__* dc);
QPainter::CompositionMode Rop2Mode(int rop2);

// The recording DC's log, one readable line per call.
class Recorder {
public:
    void Add(std::string line) { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};
void Record(HDC__* dc, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline bool Recording(HDC__* dc) {
    return dc->recorder != nullptr;
}

// The job state of a printer DC. `device` is null for the recording printer, which paints on
// its memory bitmap instead.
struct PrinterJob {
    PrinterJob();
    ~PrinterJob();
    std::unique_ptr<QPrinter> device;
    QPaintDevice* paintDevice = nullptr; // the same printer as the painter paints on it
    std::string outputFile;              // the PDF-file printer's file, removed when the job is aborted
    int caps[4] = {};                    // PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX, PHYSICALOFFSETY
    int dpiX = 96, dpiY = 96, horzRes = 0, vertRes = 0;
    bool docStarted = false;
    bool pageOpen = false;
    int pagesStarted = 0;
    std::string failCall; // the recording printer's call to fail, and when
    int failIn = 0;
};
// The GetDeviceCaps values that belong to the printer (resolution, sheet, printable area);
// false for the rest, which every DC answers alike.
bool PrinterCaps(const PrinterJob* job, int index, int* value);
// A registered printer DC over `job`, in the initial state of every DC.
HDC CreatePrinterDCRecord(std::unique_ptr<PrinterJob> job);
// A printer DC on `printer` with the caps of its page layout.
HDC CreateQPrinterDC(std::unique_ptr<QPrinter> printer);

} // namespace gdi
