// Helpers shared by the standard control classes of this folder (one set, namespace controls):
// notifications to the parent, 1252 text to and from Qt, the Qt font of a font handle, the
// colours a parent answers to WM_CTLCOLOR* and the state pointer of a control.
#pragma once

#include "platform/win/winuser.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

namespace platform::win::controls {

// WM_COMMAND (id | code << 16, hwnd) to the control's parent; 0 when it has none.
LRESULT NotifyParent(HWND hwnd, UINT code);

// Program text (1252 bytes) to Qt and back; characters 1252 lacks become "?".
QString ToQt(std::string_view ansi);
std::string FromQt(const QString& text);

// The Qt font of a font handle; the application's font for null or a dead handle.
QFont QtFontOf(HFONT font);
// The font a control uses before WM_SETFONT: the stock GUI font.
HFONT DefaultControlFont();
// The height of a text row in `font` (tmHeight; the default control font for null).
int FontRowHeight(HFONT font);

// Asks the parent (the owner for a window without one) for the colours of `hwnd` with
// `message` (WM_CTLCOLORBTN, WM_CTLCOLORSTATIC ...), as controls do before painting: the
// answer's brush, or the default one (DefWindowProc sets the DC's default colours) when the
// parent gives none.
HBRUSH ControlColour(HWND hwnd, UINT message, HDC dc);

// The same for a control that paints through Qt: the DC's colours and brush colour after the
// question.
struct ControlColours {
    QColor text;
    QColor back;  // the DC's background colour (text cells)
    QColor brush; // the returned brush (the control's area)
};
ControlColours AskParentColours(HWND hwnd, UINT message);

// The state pointer kept in a control's first extra bytes.
template <class T> T* StateOf(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0)); // 0 for a handle that is gone
}

} // namespace platform::win::controls
