// Layered windows: constant alpha and a colour key.
//
// 1. The attributes need WS_EX_LAYERED, as on Windows.
// 2. Alpha makes a top-level window translucent through Qt's window opacity and a child window
//    through an opacity effect.
// 3. With a colour key, the pixels of that colour become holes: after each paint the window's
//    picture is read back and everything but the key colour becomes the widget's mask.
#include "platform/win/qtbridge.h"
#include "platform/win/window.h"

#include "platform/sys/lasterror.h"

#include <QBitmap>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QTimer>

namespace platform::win {
namespace {
bool g_grabbing = false;
}

void ScheduleColourKey(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (g_grabbing || !rec || !(rec->layeredFlags & LWA_COLORKEY) || rec->colourKeyPending) return;
    rec->colourKeyPending = true;
    QTimer::singleShot(0, rec->frame, [hwnd] { ApplyColourKey(hwnd); });
}

void ApplyColourKey(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return;
    rec->colourKeyPending = false;
    if (!(rec->layeredFlags & LWA_COLORKEY) || !rec->frame) return;
    // Reading the picture back paints the window once more; that paint schedules nothing.
    g_grabbing = true;
    QImage picture = rec->frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    g_grabbing = false;
    QColor key(GetRValue(rec->layeredKey), GetGValue(rec->layeredKey), GetBValue(rec->layeredKey));
    QBitmap holes = QBitmap::fromImage(picture.createMaskFromColor(key.rgb(), Qt::MaskOutColor));
    rec->frame->setMask(QRegion(holes));
}

} // namespace platform::win

using namespace platform::win;

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !(rec->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    rec->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
    rec->layeredKey = key;
    rec->layeredAlpha = alpha;
    double opacity = (flags & LWA_ALPHA) ? alpha / 255.0 : 1.0;
    if (rec->frame->isWindow()) {
        rec->frame->setWindowOpacity(opacity);
    } else if (flags & LWA_ALPHA) {
        auto* effect = new QGraphicsOpacityEffect(rec->frame);
        effect->setOpacity(opacity);
        rec->frame->setGraphicsEffect(effect);
    } else {
        rec->frame->setGraphicsEffect(nullptr);
    }
    if (flags & LWA_COLORKEY)
        ScheduleColourKey(hwnd);
    else
        rec->frame->clearMask();
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !(rec->exStyle & WS_EX_LAYERED)) return FALSE;
    if (key) *key = rec->layeredKey;
    if (alpha) *alpha = rec->layeredAlpha;
    if (flags) *flags = rec->layeredFlags;
    return TRUE;
}
