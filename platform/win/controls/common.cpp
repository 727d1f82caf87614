/*
 * Links the controls to their parent window and to Qt. Notifications go up by SendMessage, so the
 * parent has handled them before the control continues. For colours the parent gets a DC, on which
 * it may set text and background colours, and answers with a brush; AskParentColours turns both
 * into Qt colours. A null or unusable font falls back to the stock GUI font.
 */
#include "platform/win/controls/common.h"

#include "platform/sys/codepage.h"
#include "platform/win/gdi/gdi_p.h"
#include "platform/win/window.h"

#include <QApplication>
#include <algorithm>

namespace platform::win::controls {

LRESULT NotifyParent(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return 0;
    // Control id 5 with code 0x0300 gives wParam 0x03000005; both halves are cut to 16 bits.
    return SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), WORD(code)),
                       reinterpret_cast<LPARAM>(hwnd));
}

QString ToQt(std::string_view ansi) {
    return QString::fromStdU16String(cp1252::ToUtf16(ansi));
}

std::string FromQt(const QString& text) {
    return cp1252::FromUtf16(text.toStdU16String());
}

QFont QtFontOf(HFONT font) {
    if (auto* f = gdi::LookupAs<HFONT__>(font, OBJ_FONT)) return f->font;
    if (auto* f = gdi::LookupAs<HFONT__>(DefaultControlFont(), OBJ_FONT)) return f->font;
    return QApplication::font();
}

HFONT DefaultControlFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int FontRowHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : DefaultControlFont());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The DC gets its original font back first, as it must not be deleted with another still
    // selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    // tm starts zeroed, so a failed query gives a height of 1.
    return std::max(1, int(tm.tmHeight));
}

HBRUSH ControlColour(HWND hwnd, UINT message, HDC dc) {
    HWND parent = GetParent(hwnd);
    if (!parent) parent = GetWindow(hwnd, GW_OWNER);
    LRESULT r =
        parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd))
               : DefWindowProc(hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    if (!r) r = DefWindowProc(hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    return reinterpret_cast<HBRUSH>(r);
}

ControlColours AskParentColours(HWND hwnd, UINT message) {
    HDC dc = GetDC(hwnd);
    DefaultControlColor(message, dc); // the colours a parent that changes only one of them keeps
    HBRUSH brush = ControlColour(hwnd, message, dc);
    ControlColours c;
    c.text = gdi::ToQColor(GetTextColor(dc));
    c.back = gdi::ToQColor(GetBkColor(dc));
    // Stays in force when the brush is null, hatched or patterned, as only a solid one has a
    // single colour.
    c.brush = c.back;
    LOGBRUSH lb{};
    if (brush && GetObject(brush, sizeof lb, &lb) == int(sizeof lb) && lb.lbStyle == BS_SOLID)
        c.brush = gdi::ToQColor(lb.lbColor);
    ReleaseDC(hwnd, dc);
    return c;
}

} // namespace platform::win::controls
