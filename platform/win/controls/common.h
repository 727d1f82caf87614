// Helpers shared by the standard control classes of this folder: notifications to the parent,
// 1252 text to and from Qt, the Qt font of a font handle and the colours a parent answers to
// WM_CTLCOLOR*.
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

// What the parent answered to a WM_CTLCOLOR* message for `hwnd`.
struct ControlColours {
    QColor text;
    QColor back;  // the DC's background colour (text cells)
    QColor brush; // the returned brush (the control's area)
};
ControlColours AskParentColours(HWND hwnd, UINT message);

// The state pointer kept in a control's first extra bytes.
template <class T> T* StateOf(HWND hwnd) {
    return IsWindow(hwnd) ? reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0)) : nullptr;
}

} // namespace platform::win::controls
