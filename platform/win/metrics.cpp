// System metrics and colours: the values of a Windows 10 desktop at 96 DPI, so that layouts
// computed from them come out as the program's dialogs were designed. Screen sizes are the
// primary screen's; the DPI is platform::ScreenDpiX (96 unless a test forces another), and
// metrics in pixels scale with it.
#include "platform/win/monitor.h"
#include "platform/win/window.h"

#include "platform/sys/screen.h"
#include "platform/win/gdi/dc.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

namespace {

// With no primary screen the full and the available area are both 1920 x 1080 at the origin, so
// the screen metrics keep a usable size instead of dropping to zero.
QRect ScreenGeometry(bool available) {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return QRect(0, 0, 1920, 1080);
    return available ? s->availableGeometry() : s->geometry();
}

// Multiplies before it divides, so the fraction is lost only once, at the end: at 120 DPI a value
// of 17 gives 2040 / 96 = 21, while 120 / 96 taken first in whole numbers would leave 17 unscaled.
int Scaled(int v) {
    return v * platform::ScreenDpiX() / 96;
}

} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return ScreenGeometry(false).width();
    case SM_CYSCREEN:
        return ScreenGeometry(false).height();
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
        return ScreenGeometry(true).width();
    case SM_CYFULLSCREEN:
        // The available height less one caption, the same 23 units SM_CYCAPTION answers: 1040 free
        // pixels give 1017 at 96 DPI. SM_CYMAXIMIZED keeps the caption's share.
        return ScreenGeometry(true).height() - Scaled(23);
    case SM_CYMAXIMIZED:
        return ScreenGeometry(true).height();
    case SM_XVIRTUALSCREEN:
        return ScreenGeometry(false).left();
    case SM_YVIRTUALSCREEN:
        return ScreenGeometry(false).top();
    case SM_CXVIRTUALSCREEN:
        return ScreenGeometry(false).width();
    case SM_CYVIRTUALSCREEN:
        return ScreenGeometry(false).height();
    case SM_CXMAXTRACK:
        return ScreenGeometry(false).width() + Scaled(12);
    case SM_CYMAXTRACK:
        return ScreenGeometry(false).height() + Scaled(12);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return Scaled(17);
    case SM_CYCAPTION:
        return Scaled(23);
    case SM_CYSMCAPTION:
        return Scaled(23);
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return Scaled(3);
    case SM_CXFRAME:
    case SM_CYFRAME:
        return Scaled(4);
    case SM_CXPADDEDBORDER:
        return Scaled(4);
    case SM_CXEDGE:
    case SM_CYEDGE:
        return Scaled(2);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return Scaled(32);
    case SM_CXSMICON:
    case SM_CYSMICON:
        return Scaled(16);
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return Scaled(75);
    case SM_CYMENU:
        return Scaled(20);
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return Scaled(19);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return Scaled(15);
    case SM_CXSIZE:
    case SM_CYSIZE:
        return Scaled(36);
    case SM_CXMIN:
        return Scaled(136);
    case SM_CYMIN:
        return Scaled(39);
    case SM_CXMINTRACK:
        return Scaled(136);
    case SM_CYMINTRACK:
        return Scaled(39);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_MOUSEWHEELPRESENT:
        return 1;
    case SM_CMONITORS:
        // Counts at least one monitor, in step with ScreenGeometry, which also acts as if a screen
        // existed when Qt has none.
        return int(QGuiApplication::screens().size()) > 0 ? int(QGuiApplication::screens().size()) : 1;
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION:
        return 0;
    }
    // An index without a case answers 0, which a caller can't tell from the real 0 of
    // SM_SWAPBUTTON.
    return 0;
}

DWORD GetSysColor(int index) {
    // The position in the table is the colour index, so the unused entry 25 must stay to keep
    // COLOR_HOTLIGHT at 26. The table has 31 entries, and the brush array in GetSysColorBrush has
    // to grow with it.
    static const COLORREF colours[] = {
        RGB(200, 200, 200), // COLOR_SCROLLBAR
        RGB(0, 0, 0),       // COLOR_BACKGROUND
        RGB(153, 180, 209), // COLOR_ACTIVECAPTION
        RGB(191, 205, 219), // COLOR_INACTIVECAPTION
        RGB(240, 240, 240), // COLOR_MENU
        RGB(255, 255, 255), // COLOR_WINDOW
        RGB(100, 100, 100), // COLOR_WINDOWFRAME
        RGB(0, 0, 0),       // COLOR_MENUTEXT
        RGB(0, 0, 0),       // COLOR_WINDOWTEXT
        RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
        RGB(180, 180, 180), // COLOR_ACTIVEBORDER
        RGB(244, 247, 252), // COLOR_INACTIVEBORDER
        RGB(171, 171, 171), // COLOR_APPWORKSPACE
        RGB(0, 120, 215),   // COLOR_HIGHLIGHT
        RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
        RGB(240, 240, 240), // COLOR_BTNFACE
        RGB(160, 160, 160), // COLOR_BTNSHADOW
        RGB(109, 109, 109), // COLOR_GRAYTEXT
        RGB(0, 0, 0),       // COLOR_BTNTEXT
        RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
        RGB(105, 105, 105), // COLOR_3DDKSHADOW
        RGB(227, 227, 227), // COLOR_3DLIGHT
        RGB(0, 0, 0),       // COLOR_INFOTEXT
        RGB(255, 255, 225), // COLOR_INFOBK
        RGB(0, 0, 0),       // 25 (unused)
        RGB(0, 102, 204),   // COLOR_HOTLIGHT
        RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
        RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
        RGB(51, 153, 255),  // COLOR_MENUHILIGHT
        RGB(240, 240, 240), // COLOR_MENUBAR
    };
    // Out of range gives 0, which is also the valid colour black.
    if (index < 0 || index >= int(std::size(colours))) return 0;
    return colours[index];
}

// ---- Monitors: a monitor handle is the Qt screen ---------------------------------------------

namespace {

// QRect::right() is the last pixel inside, while a RECT's right edge lies one past it. The edges
// are therefore built from width and height: a 1920 wide screen at 0 has right() 1919 but needs
// 1920 here.
RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The screen that holds `pt`, else (for the nearest) the one whose area is closest to it.
QScreen* ScreenNear(QPoint pt, DWORD flags) {
    // The flags matter only when no screen holds the point.
    if (QScreen* s = QGuiApplication::screenAt(pt)) return s;
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    // The answer for MONITOR_DEFAULTTOPRIMARY, and the start value for the nearest search; it is
    // null when there is no screen at all.
    QScreen* best = QGuiApplication::primaryScreen();
    if (flags == MONITOR_DEFAULTTONEAREST) {
        long bestDistance = -1;
        for (QScreen* s : QGuiApplication::screens()) {
            QRect g = s->geometry();
            // Each axis counts 0 while the point is within the screen's span. For a screen from 0
            // to 1919 and the point (2000, 500), dx is 81 and dy 0, so the squared distance is
            // 6561; comparing squares needs no root.
            long dx = std::max({0, g.left() - pt.x(), pt.x() - g.right()});
            long dy = std::max({0, g.top() - pt.y(), pt.y() - g.bottom()});
            long distance = dx * dx + dy * dy;
            // The -1 marks that nothing has been measured yet. On a tie the screen listed first
            // stays.
            if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best = s;
        }
    }
    return best;
}

} // namespace

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
    return reinterpret_cast<HMONITOR>(ScreenNear(QPoint(pt.x, pt.y), flags));
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
    if (!rect) return nullptr;
    // The midpoint alone picks the screen: a rectangle from 1800 to 2100 is looked up at x = 1950.
    return MonitorFromPoint(POINT{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2}, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r{};
    // A window without a rectangle has no position to measure from, so the nearest flag is
    // answered like the primary one.
    if (!GetWindowRect(hwnd, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr
                                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
    QScreen* screen = reinterpret_cast<QScreen*>(monitor);
    // The list is searched by pointer value, so a handle whose screen is gone is refused before
    // anything reads through it. This test must stay ahead of the geometry calls.
    if (!screen || !info || !QGuiApplication::screens().contains(screen)) return FALSE;
    info->rcMonitor = ToRect(screen->geometry());
    info->rcWork = ToRect(screen->availableGeometry());
    info->dwFlags = screen == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

void KeepRectInside(RECT& rect, const RECT& area) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // The lower bound is applied last, so it wins when the rectangle is too large. In an area from
    // 0 to 1920, a width of 300 at 1800 moves to 1620; a width of 2000 gets min(1800, -80) and
    // then 0, so the left edge stays in view.
    int x = std::max(area.left, std::min(int(rect.left), int(area.right) - w));
    int y = std::max(area.top, std::min(int(rect.top), int(area.bottom) - h));
    rect = RECT{x, y, x + w, y + h};
}

RECT CenterRectOver(HWND owner, SIZE size) {
    // The work area of the owner's screen (or the primary screen's) holds the result.
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // Without a screen the work area comes from the metrics, whose own fallback makes it 1920 x
    // 1057 at 96 DPI.
    if (!GetMonitorInfo(monitor, &info))
        info.rcWork = RECT{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    RECT area = info.rcWork;
    // Only the centring area changes to the owner's window; the limits applied at the end remain
    // the work area.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    // An owner from 100 to 900 and a width of 300 give 100 + 500 / 2 = 350. A box wider than its
    // owner gets a negative offset and sticks out on both sides until KeepRectInside limits it.
    const int x = area.left + (area.right - area.left - size.cx) / 2;
    const int y = area.top + (area.bottom - area.top - size.cy) / 2;
    RECT r{x, y, x + size.cx, y + size.cy};
    KeepRectInside(r, info.rcWork);
    return r;
}

// All known windows share the one screen DPI; 0 marks a handle that Lookup does not find.
UINT GetDpiForWindow(HWND hwnd) {
    return platform::win::Lookup(hwnd) ? UINT(platform::ScreenDpiX()) : 0;
}

HBRUSH GetSysColorBrush(int index) {
    // One brush per colour for the life of the program, as Windows keeps them.
    static HBRUSH brushes[31] = {};
    if (index < 0 || index >= int(std::size(brushes))) return nullptr;
    // Made on first use and then shared by all callers, DefaultControlColor among them, so a
    // caller must not delete the brush it gets: the slot would go on handing out the dead handle.
    if (!brushes[index]) brushes[index] = CreateSolidBrush(GetSysColor(index));
    return brushes[index];
}

namespace platform::win {
// Hands GetSysColor to the gdi code as a callback, so system colours asked for there come from the
// same table.
void InstallSystemColours() {
    gdi::SetSysColorFunction([](int index) -> COLORREF { return GetSysColor(index); });
}
} // namespace platform::win
