// The device contexts the window layer makes for its windows and images: the Qt edge of the
// GDI. BeginPaint/GetDC/GetWindowDC build theirs with CreateWidgetDC; memory DCs and bitmaps
// paint on QImages. Every DC made here is released with DeleteDC.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <string>
#include <vector>

class QWidget;
class QImage;
class QRegion;
class QPoint;

namespace gdi {

// A DC painting on `widget`. Device (0, 0) is the widget point `origin` (the client area's
// top-left for client DCs, (0, 0) for window DCs); `clip`, when given, limits painting to that
// region in device coordinates (the update region of a paint DC). The painter begins on the
// first drawing call and only while the widget is inside its paint event; outside it drawing is
// dropped silently while selecting fonts and measuring text work as usual.
HDC CreateWidgetDC(QWidget* widget, const QPoint& origin, const QRegion* clip);
// A DC painting on `image` (not owned; it must outlive the DC).
HDC CreateImageDC(QImage* image);
// The image a memory DC paints on (its selected bitmap) or an image DC's image; nullptr else.
QImage* DCImage(HDC hdc);
// The image of a bitmap (nullptr for an invalid handle); changes to it show in the bitmap.
QImage* BitmapImage(HBITMAP bitmap);
// A bitmap holding a copy of `image`.
HBITMAP CreateBitmapFromImage(const QImage& image);

// Colours of the system palette for brushes given as a colour index + 1, as FillRect accepts
// them; the window layer installs its system colours here.
void SetSysColorFunction(COLORREF (*fn)(int index));
COLORREF SysColor(int index);

// Called with the DC (and `data`) just before DeleteDC frees it; the class library drops its
// temporary wrappers this way.
void AddDeleteHook(HDC hdc, void (*hook)(HDC__*, void*), void* data);

// The screen resolution all fonts and metrics use (96 unless a test sets another); the same
// value as platform::ScreenDpiX.
int ScreenDpi();
void SetScreenDpi(int dpi);

} // namespace gdi
