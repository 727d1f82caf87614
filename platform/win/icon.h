// Icons and cursors: one record kind, as on Windows (HCURSOR is an HICON). A record holds a
// picture with its hot spot, or one of Qt's cursor shapes for the system cursors.
#pragma once

#include "platform/win/types.h"

#include <QImage>
#include <QPoint>

struct HICON__ {
    QImage image;
    QPoint hotspot;
    int shape = -1;      // a Qt::CursorShape for a system cursor, else -1
    bool shared = false; // LoadIcon/LoadCursor/LR_SHARED: lives as long as the program
};

namespace platform::win {

// The shared record of a standard cursor (IDC_ARROW, IDC_HAND ...); null for an unknown id.
HCURSOR SystemCursor(LPCSTR id);
// The shared record of a standard icon (IDI_APPLICATION ...); null for an unknown id.
HICON SystemIcon(LPCSTR id);
// A new icon or cursor record from a picture; the caller frees it with DestroyIcon.
HICON CreateIconFromImage(const QImage& image, QPoint hotspot);

} // namespace platform::win

BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// LoadIcon, LoadCursor, CopyIcon and DrawIconEx are declared in winuser.h.
