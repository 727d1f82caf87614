// Paint and window device contexts, the default erase and control colours, WM_SETREDRAW.
//
// 1. BeginPaint inside a window's WM_PAINT makes a DC on the client widget clipped to the update
//    region, sends WM_ERASEBKGND with it when the area needs erasing (fErase tells whether the
//    window left that undone), and validates the window. Outside a paint event the DC draws
//    nothing, as a paint DC with an empty update region.
// 2. GetDC paints on the client area, GetWindowDC on the whole window; both only show what is
//    drawn while the window is being painted (Qt paints widgets in their paint events only).
#include "platform/win/qtbridge.h"
#include "platform/win/window.h"

#include "platform/win/gdi/dc.h"

#include <QPoint>
#include <QRegion>

namespace platform::win {
namespace {

HDC WidgetDC(QWidget* widget, const QRegion* clip) {
    return gdi::CreateWidgetDC(widget, QPoint(0, 0), clip);
}

void FreeDC(HDC dc) {
    if (dc) DeleteDC(dc);
}

} // namespace

bool EraseWithClassBrush(WindowRecord* rec, HDC dc) {
    HBRUSH brush = rec->cls->background;
    if (!brush || !dc) return false;
    RECT rc;
    GetClientRect(rec->hwnd, &rc);
    FillRect(dc, &rc, brush);
    return true;
}

LRESULT DefaultControlColor(UINT message, HDC dc) {
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    if (dc) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    // A scroll bar's track stands apart from the face colour of the buttons and the dialog.
    int brush = message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : window ? COLOR_WINDOW : COLOR_3DFACE;
    return reinterpret_cast<LRESULT>(GetSysColorBrush(brush));
}

void SetRedraw(WindowRecord* rec, bool on) {
    if (rec->redrawOff == !on) return;
    // Qt's own switch (setUpdatesEnabled) loses the updates made meanwhile, so the layer keeps
    // them: while redraw is off the paint events only collect the area to paint.
    rec->redrawOff = !on;
    if (on && !rec->updateRegion.isEmpty()) rec->client->update(rec->updateRegion);
}

} // namespace platform::win

using namespace platform::win;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    QRegion region = rec->client->Painting() ? rec->client->PaintRegion() : QRegion();
    QRect b = region.boundingRect();
    ps->rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    ps->hdc = WidgetDC(rec->client, &region);
    bool erase = rec->erasePending && !region.isEmpty();
    rec->erasePending = false;
    rec->updateRegion = QRegion();
    if (erase)
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps) FreeDC(ps->hdc);
    return TRUE;
}

// The screen's DC: there is no screen to draw on here, but fonts and text measure as on any
// display DC, which is what callers of GetDC(nullptr) want.
static HDC ScreenDC() {
    return CreateCompatibleDC(nullptr);
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) return ScreenDC();
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return nullptr;
    const QRegion* clip = rec->client->Painting() ? &rec->client->PaintRegion() : nullptr;
    return WidgetDC(rec->client, clip);
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd) return ScreenDC();
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return nullptr;
    return WidgetDC(rec->frame, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    FreeDC(dc);
    return dc ? 1 : 0;
}
