/*
 * Draws a flat button by hand and runs its mouse handling from raw messages. WindowProc feeds
 * move, press and release into handlers that change the hover, pressed and captured fields; a
 * hover change repaints at once, and Paint reads those fields. Capture is taken on entering so
 * that moves outside the client area still arrive and can end the hover. ApplyColorTag belongs to
 * setup: it needs an existing window and replaces colours that Paint uses.
 */
#include "ui/coloredbutton.h"

#include "ui/bitmapdc.h"
#include "ui/hookbutton.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include "platform/win/resources.h"

#include <algorithm>

namespace {

constexpr COLORREF kPressedLineColor = 0x6E6E6E;
constexpr COLORREF kTaggedHoverText = 0x141414;

void Line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

UINT AlignmentOf(DWORD style) {
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so the masked bits are compared with the whole
    // value; a plain test for the BS_RIGHT bit would also catch centred buttons.
    if ((style & BS_CENTER) == BS_CENTER) return DT_CENTER;
    if ((style & BS_CENTER) == BS_RIGHT) return DT_RIGHT;
    return DT_LEFT;
}

} // namespace

CColoredButton::CColoredButton()
    : m_frameColor(GetThemeColor(ThemeColor::PageLine)),
      m_hoverBackColor(GetThemeColor(ThemeColor::SelectionBack)),
      m_hoverTextColor(GetThemeColor(ThemeColor::SelectionText)), m_cursor(LoadHandCursor()) {}

void CColoredButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc) Paint(dc, dis->rcItem);
}

void CColoredButton::Paint(CDC* target, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    // The icon loads on the first paint after m_iconId is set and is then kept. Only an icon
    // taller than m_iconHeight is scaled; smaller ones keep their size.
    if (m_iconId && !m_icon.GetSafeHandle()) {
        m_icon.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(m_iconId)));
        SIZE size = m_icon.GetSize();
        if (size.cy > m_iconHeight) m_icon.Resize(m_backColor, -1, m_iconHeight);
    }
    const bool enabled = IsWindowEnabled();
    COLORREF back = m_hover && enabled ? m_hoverBackColor : m_backColor;
    COLORREF text = m_hover && enabled ? m_hoverTextColor : m_textColor;
    if (!enabled) {
        text = m_disabledTextColor;
        if (m_disabledBackColor) back = m_disabledBackColor;
    }
    CString caption;
    GetWindowText(caption);
    const bool bold = caption.Replace("<b>", "") > 0;

    // The face is built in a bitmap and copied to the target in one go, which avoids flicker.
    CBitmapDC dc(target, w, h);
    dc.FillSolidRect(0, 0, w, h, back);
    CRect area(0, 0, w, h);
    if (m_topLine) {
        Line(&dc, 0, 0, w, 0, m_frameColor);
        area.top += 1;
    }
    if (m_bottomLine) {
        Line(&dc, 0, h - 1, w, h - 1, m_frameColor);
        area.bottom -= 1;
    }
    if (m_pressed) {
        // LineTo leaves out its end point, so the corner (0, 0) comes from the top line. The
        // content then moves by one pixel right and down to look pressed.
        Line(&dc, 0, h - 1, 0, 0, kPressedLineColor);
        Line(&dc, 0, 0, w, 0, kPressedLineColor);
        area.OffsetRect(1, 1);
    }
    // The margins follow the dialog's font, not the caption's.
    CWnd* parent = GetParent();
    CFont* old = nullptr;
    if (parent && parent->GetFontHandle()) old = dc.SelectObject(CFont::FromHandle(parent->GetFontHandle()));
    const int margin = dc.GetTextExtent("AB", 2).cx;
    if (old) dc.SelectObject(old);
    area.DeflateRect(margin, 0);

    if (m_icon.GetSafeHandle()) {
        const SIZE icon = m_icon.GetSize();
        m_icon.Draw(&dc, kKeyColor, area.left, area.top + std::max(0, (area.Height() - icon.cy) / 2));
        // The text starts a third of the icon height after the icon: at 24 the step is 24 + 8 = 32
        // pixels, whatever the icon's real width.
        area.left += m_iconHeight + m_iconHeight / 3;
    }
    CXFont font;
    if (bold)
        font.CreateLangBoldPointFont(100, GetUiFontName(), &dc);
    else
        font.CreateLangPointFont(100, GetUiFontName(), &dc);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(caption, &area, AlignmentOf(GetStyle()) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc.SelectObject(oldFont);
    dc.BlitTo(target, rect.left, rect.top);
}

bool CColoredButton::InClient(POINT point) const {
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point);
}

void CColoredButton::Capture() {
    if (m_captured) return;
    ::SetCapture(m_hWnd);
    m_captured = 1;
}

void CColoredButton::SetHover(int hover) {
    if (!m_hover == !hover) return;
    m_hover = hover;
    Invalidate();
    UpdateWindow();
}

void CColoredButton::OnMouseMove(POINT point) {
    if (InClient(point)) {
        Capture();
        SetHover(1);
        if (m_cursor) ::SetCursor(m_cursor);
    } else if (!m_pressed) {
        // While the button is pressed this branch is not taken, so the capture stays and the
        // release still arrives here when it happens outside.
        SetHover(0);
        if (m_captured) {
            m_captured = 0;
            ::ReleaseCapture();
        }
    }
}

void CColoredButton::OnButtonDown() {
    m_pressed = 1;
    Capture();
    SetHover(1);
}

bool CColoredButton::OnButtonUp(POINT point) {
    m_pressed = 0;
    SetHover(0);
    m_captured = 0;
    ::ReleaseCapture();
    if (!InClient(point)) return false;
    // Posted rather than sent, so the parent's handler runs after this release has been dealt with
    // and not inside it.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), 0);
    return true;
}

LRESULT CColoredButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: with the mouse captured, a point left of or above the
    // button is negative, and 0xFFFF has to read as -1.
    const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(pt);
        break;
    case WM_LBUTTONDOWN:
        OnButtonDown();
        break;
    case WM_LBUTTONUP:
        if (OnButtonUp(pt)) return 0;
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CColoredButton::PostNcDestroy() {
    if (m_selfDelete) delete this;
}

void ApplyColorTag(CColoredButton* button) {
    static const struct {
        const char* tag;
        int color;
    } kTags[] = {{"<blue>", 1}, {"<green>", 2}, {"<red>", 4}, {"<yellow>", 3}, {"<orange>", 7}};
    if (!button || !button->GetSafeHwnd()) return;
    CString caption;
    button->GetWindowText(caption);
    bool found = false;
    for (const auto& t : kTags) {
        if (caption.Find(t.tag) < 0) continue;
        found = true;
        button->m_backColor = GetPaletteColor(t.color);
        button->m_hoverBackColor = GetMarkerColor(unsigned(t.color));
        button->m_hoverTextColor = kTaggedHoverText;
        caption.Replace(t.tag, "");
    }
    if (found) button->SetWindowText(caption);
}
