/*
 * Draws two 32-pixel arrows side by side in one owner-drawn button and posts WM_COMMAND to the
 * parent when one is pressed. Painting stores the arrow rectangles in m_buttons, and hovering and
 * firing hit-test against them, so the geometry has to be drawn before it can respond. A press
 * fires at once, then timers repeat it at the current cursor position until release. The message
 * carries just the control id; which arrow was hit stays in m_hotButton.
 */
#include "ui/newspinctrl.h"

#include "core/stringarrayhelpers.h"
#include "platform/win/systemcursor.h"
#include "ui/bitmapdc.h"
#include "ui/drawmarkuptext.h"
#include "ui/hookbutton.h"
#include "ui/parentbackground.h"
#include "ui/theme.h"

#include <algorithm>

namespace {

// The desktop offers no keyboard repeat settings here: the usual delay (1) and speed (31).
constexpr int kKeyboardDelay = 1, kKeyboardSpeed = 31;

// The disabled arrows: the tint's own grey level, halfway to the background.
COLORREF DisabledTint(COLORREF tint, COLORREF background) {
    // A luminance of 100 on a white background gives (100 + 255) / 2 = 177 in each channel.
    int l = GetColorLuminance(tint);
    return RGB((l + GetRValue(background)) / 2, (l + GetGValue(background)) / 2,
               (l + GetBValue(background)) / 2);
}

} // namespace

CNewSpinCtrl::CNewSpinCtrl() : m_backColor(kParentPaintsColor), m_tint(GetThemeColor(ThemeColor::Accent)) {}

// Bit 2 aligns right, bit 8 bottom, and bit 1 centres whichever axis those leave open. With bit 1
// a width of 100 gives an offset of 18; a width of 40 would give -12 and is held at the left edge.
POINT CNewSpinCtrl::PairOrigin(const RECT& c) const {
    int w = c.right - c.left, h = c.bottom - c.top;
    int x = c.left, y = c.top;
    if (m_align & 2)
        x = std::max<int>(c.left, c.right - 64);
    else if (m_align & 1)
        x = std::max<int>(c.left, c.left + (w - 64) / 2);
    if (m_align & 8)
        y = std::max<int>(c.top, c.bottom - 32);
    else if (m_align & 1)
        y = std::max<int>(c.top, c.top + (h - 32) / 2);
    return POINT{x, y};
}

void CNewSpinCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    const COLORREF back = ResolveBackColor(m_hWnd, dis->hDC, m_backColor);
    // The images are loaded against the background colour, so they are reloaded when it changes.
    if (!m_images.GetSafeHandle() || back != m_imageBack) {
        m_imageBack = back;
        m_images.LoadBitmapTinted(kSpinArrowBitmap, back, m_tint, 32);
        m_disabledImages.LoadBitmapTinted(kSpinArrowBitmap, back, DisabledTint(m_tint, back), 32);
    }
    CRect client(dis->rcItem);
    POINT at = PairOrigin(client);
    CBitmapDC memory(dc, client.Width(), client.Height());
    // Lets the drawing use client coordinates on a bitmap that starts at 0,0; the origin is reset
    // before the copy.
    memory.SetViewportOrg(-client.left, -client.top);
    memory.FillSolidRect(&client, back);
    CNewImageList& list = IsWindowEnabled() ? m_images : m_disabledImages;
    if (list.GetSafeHandle()) {
        list.CImageList::Draw(&memory, 0, at, ILD_TRANSPARENT);
        list.CImageList::Draw(&memory, 1, POINT{at.x + 32, at.y}, ILD_TRANSPARENT);
    }
    DeletePtrArrayElements(m_buttons);
    m_buttons.Add(RECT{at.x, at.y, at.x + 32, at.y + 32});
    m_buttons.Add(RECT{at.x + 32, at.y, at.x + 64, at.y + 32});
    memory.SetViewportOrg(0, 0);
    memory.BlitTo(dc, client.left, client.top);
}

void CNewSpinCtrl::Hover(POINT point) {
    m_hotButton = m_buttons.HitTest(point.x, point.y);
    if (m_hotButton >= 0) {
        // Capture keeps mouse moves coming after the pointer leaves the window, which is how the
        // hover gets ended.
        if (!m_captured) {
            ::SetCapture(m_hWnd);
            m_captured = 1;
        }
        if (HCURSOR hand = LoadHandCursor()) ::SetCursor(hand);
    } else {
        if (m_captured) {
            m_captured = 0;
            ::ReleaseCapture();
        }
        ::SetCursor(platform::win::SystemCursor(IDC_ARROW));
    }
}

void CNewSpinCtrl::Fire(POINT point) {
    m_hotButton = m_buttons.HitTest(point.x, point.y);
    ::SetCursor(m_hotButton >= 0 ? LoadHandCursor() : platform::win::SystemCursor(IDC_ARROW));
    if (m_hotButton >= 0)
        if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID()), 0);
}

void CNewSpinCtrl::StartTimer(UINT_PTR id, UINT elapse) {
    StopTimer();
    m_timer = SetTimer(id, elapse);
}

void CNewSpinCtrl::StopTimer() {
    if (m_timer) KillTimer(m_timer);
    m_timer = 0;
}

LRESULT CNewSpinCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep coordinates negative when the captured mouse is left of or above the
    // control.
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    CRect client;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        // Hovering is suspended during a press, since it would release the capture once the
        // pointer left an arrow.
        if (!m_pressed) Hover(pt);
        break;
    case WM_LBUTTONDOWN:
        m_pressed = 1;
        GetClientRect(&client);
        if (!client.PtInRect(pt)) break;
        Fire(pt);
        if (!m_captured) {
            ::SetCapture(m_hWnd);
            m_captured = 1;
        }
        // The first repeat waits 1 * 250 + 250 = 500 ms.
        StartTimer(kSpinFirstTimer, UINT(kKeyboardDelay * 250 + 250));
        m_repeatState = 1;
        return 0;
    case WM_TIMER: {
        if (wParam != kSpinFirstTimer && wParam != kSpinRepeatTimer) break;
        // The first tick switches to the repeat timer at 400 - 31 * 12 = 28 ms and then fires as
        // well.
        if (m_repeatState == 1) {
            StartTimer(kSpinRepeatTimer, UINT(400 - kKeyboardSpeed * 12));
            m_repeatState = 2;
        }
        // Drops a tick that arrives after the button was released.
        if (m_repeatState == 0) return 0;
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        Fire(cursor);
        return 0;
    }
    case WM_LBUTTONUP:
        m_pressed = 0;
        if (!m_captured) break;
        StopTimer();
        m_repeatState = 0;
        GetClientRect(&client);
        // Released inside the control, the capture stays, and the next mouse move decides in Hover
        // whether to keep it.
        if (!client.PtInRect(pt)) {
            m_captured = 0;
            ::ReleaseCapture();
        }
        ::SetCursor(platform::win::SystemCursor(IDC_ARROW));
        break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != m_hWnd) m_captured = 0;
        break;
    case WM_DESTROY:
        StopTimer();
        m_images.DeleteImageList();
        m_disabledImages.DeleteImageList();
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewSpinCtrl::PostNcDestroy() {
    // No member may be touched after this point.
    if (m_autoDelete) delete this;
}
