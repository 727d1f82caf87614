// The system's icons, copying icons and drawing icons into a DC.
#include "platform/win/icon.h"

#include "platform/win/gdi/dc.h"
#include "platform/win/winuser.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <cstring>
#include <iterator>
#include <map>

namespace platform::win {

// The shared record of a standard icon (IDI_APPLICATION ...), drawn by the Qt style; null for an
// unknown id.
HICON SystemIcon(LPCSTR id) {
    struct Entry {
        WORD id;
        QStyle::StandardPixmap pixmap;
    };
    static const Entry kIcons[] = {
        {32512, QStyle::SP_DesktopIcon},           {32513, QStyle::SP_MessageBoxCritical},
        {32514, QStyle::SP_MessageBoxQuestion},    {32515, QStyle::SP_MessageBoxWarning},
        {32516, QStyle::SP_MessageBoxInformation}, {32517, QStyle::SP_DesktopIcon},
        {32518, QStyle::SP_VistaShield},
    };
    // Map nodes keep their address when more records are added, so a handle given out earlier
    // stays valid.
    static std::map<WORD, HICON__> records;
    for (const Entry& e : kIcons) {
        // The id is a small number carried in the pointer itself, so it is compared as a number
        // and never read as text.
        if (reinterpret_cast<uintptr_t>(id) != e.id) continue;
        auto found = records.find(e.id);
        if (found != records.end()) return &found->second;
        int size = GetSystemMetrics(SM_CXICON);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The style can be asked only once a QApplication exists; without one the icon stays the
        // transparent square filled above.
        if (qApp) image = QApplication::style()->standardIcon(e.pixmap).pixmap(size, size).toImage();
        if (image.size() != QSize(size, size))
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        HICON__& rec = records[e.id];
        rec.image = image.convertToFormat(QImage::Format_ARGB32);
        // The record lives in the map and was not made with new; this mark keeps DestroyIcon from
        // deleting it.
        rec.shared = true;
        return &rec;
    }
    return nullptr;
}

} // namespace platform::win

// The copy is a record of its own with `shared` false, so the caller must destroy it, even when
// the source was a shared one. The shape is carried over by hand because CreateIconFromImage sets
// just the picture and the hot spot.
HICON CopyIcon(HICON icon) {
    if (!icon) return nullptr;
    HICON copy = platform::win::CreateIconFromImage(icon->image, icon->hotspot);
    copy->shape = icon->shape;
    return copy;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH background, UINT flags) {
    if (!hdc || !icon) return FALSE;
    QImage image = icon->image;
    if (image.isNull()) return icon->shape >= 0; // a shape cursor has no picture to draw
    // A size of zero or less means a default: with cx = 0, a picture 48 pixels wide is drawn 48
    // wide, or SM_CXICON wide under DI_DEFAULTSIZE.
    if (cx <= 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : image.width();
    if (cy <= 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : image.height();
    if (background) {
        RECT r{x, y, x + cx, y + cy};
        FillRect(hdc, &r, background);
    }
    // DI_IMAGE alone draws the colours without the transparency; DI_MASK alone only the shape.
    QImage pm = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if ((flags & DI_NORMAL) == DI_IMAGE) {
        pm = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if ((flags & DI_NORMAL) == DI_MASK) {
        for (int row = 0; row < pm.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(pm.scanLine(row));
            // A pixel with the slightest alpha becomes opaque black and the others fully clear, so
            // soft edges turn hard.
            for (int col = 0; col < pm.width(); ++col) line[col] = qAlpha(line[col]) ? 0xFF000000u : 0;
        }
    }
    // The picture goes through a 32-bit bitmap whose bytes are premultiplied BGRA, the form
    // AlphaBlend blends by.
    HBITMAP bitmap = gdi::CreateBitmapFromImage(QImage(pm.width(), pm.height(), QImage::Format_RGB32));
    // The rows are copied as raw bytes because a format conversion to RGB32 would lose the alpha
    // byte that AlphaBlend needs.
    QImage* bits = gdi::BitmapImage(bitmap);
    for (int row = 0; row < pm.height(); ++row)
        memcpy(bits->scanLine(row), pm.constScanLine(row), size_t(pm.width()) * 4);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL ok = AlphaBlend(hdc, x, y, cx, cy, mem, 0, 0, pm.width(), pm.height(), blend);
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    return ok;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
