/*
 * Paints an owner-drawn push button in one of two looks and tracks the pointer for its hover
 * state. DrawItem asks for the theme's look at each paint: PaintClassic draws straight onto the
 * target, while PaintMetro builds the button in memory and copies it over, and both finish with
 * DrawMarks for the default ring and the focus rectangle. WindowProc updates m_hot and m_dropZone
 * before it passes a message to the base class, and the painters take their hover colours from
 * m_hot. Hovering relies on mouse capture, so TrackHover and the button-up case have to stay in
 * step.
 */
#include "ui/newbuttonctrl2.h"

#include "ui/contrast.h"

#include "core/texthelpers.h"
#include "ui/bitmapdc.h"
#include "ui/buttoncaption.h"
#include "ui/gradient.h"
#include "ui/hookbutton.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include "platform/win/resources.h"

#include <algorithm>

namespace {

// The caption's font: the user-interface face at ScaleFontSize(90), "<big>" 10 points (scaled),
// "<b>" bold; `lang` gives it the language's character set.
LOGFONT CaptionFont(CDC* dc, const ButtonCaption& caption, bool lang) {
    LOGFONT lf{};
    if (lang) {
        CXFont base;
        base.CreateLangPointFont(ScaleFontSize(90), GetUiFontName(), dc);
        base.GetLogFont(&lf);
    } else {
        CFont base;
        base.CreatePointFont(ScaleFontSize(90), GetUiFontName(), dc);
        base.GetLogFont(&lf);
    }
    // A negative lfHeight asks for a character height rather than a cell height; at 96 dpi an
    // unscaled 10 would give -MulDiv(10, 96, 72) = -13.
    if (caption.big) lf.lfHeight = -MulDiv(ScaleFontSize(10), dc->GetDeviceCaps(LOGPIXELSY), 72);
    if (caption.bold) lf.lfWeight = FW_BOLD;
    if (lang) ApplyLangCharSet(lf);
    return lf;
}

// Each channel is halved before adding, so odd values lose a half each: 255 with 255 gives 254.
COLORREF Average(COLORREF a, COLORREF b) {
    return RGB(GetRValue(a) / 2 + GetRValue(b) / 2, GetGValue(a) / 2 + GetGValue(b) / 2,
               GetBValue(a) / 2 + GetBValue(b) / 2);
}

// The null brush leaves the inside untouched, so rings can be laid over a finished face. The old
// pen goes back in before the local one is destroyed.
void HollowRoundRect(CDC* dc, RECT r, COLORREF color, int corner) {
    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->RoundRect(r.left, r.top, r.right, r.bottom, corner, corner);
    dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(HGDIOBJ(oldBrush->m_hObject));
}

} // namespace

CNewButtonCtrl2::CNewButtonCtrl2()
    : m_frameColor(GetThemeColor(ThemeColor::ButtonFrame)),
      m_fillColor(GetThemeColor(ThemeColor::ButtonFill)), m_textColor(GetThemeColor(ThemeColor::ButtonText)),
      m_disabledFrameColor(GetThemeColor(ThemeColor::ButtonDisabledFrame)),
      m_disabledFillColor(GetThemeColor(ThemeColor::ButtonDisabledFill)),
      m_disabledTextColor(GetThemeColor(ThemeColor::ButtonDisabledText)),
      m_hoverColor(GetThemeColor(ThemeColor::ButtonHoverFill)),
      m_hoverTextColor(GetThemeColor(ThemeColor::ButtonHoverText)) {}

void CNewButtonCtrl2::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    if (GetThemeLook() == ThemeLook::Classic)
        PaintClassic(dc, *dis);
    else
        PaintMetro(dc, *dis);
}

// Starts from a colour chosen by the luminance of the ground: near-black above 150 and white
// otherwise, or for a disabled button the ground itself shifted by 30, up if it is dark and down
// if it is light. WithContrast then turns that into the final colour.
COLORREF CNewButtonCtrl2::MetroTextColor(COLORREF top, bool disabled) {
    if (disabled)
        return WithContrast(AddToColor(top, GetColorLuminance(top) < 128 ? 30 : -30), top,
                            kDisabledTextContrast);
    return WithContrast(GetColorLuminance(top) > 150 ? 0x141414 : 0xFFFFFF, top, kNormalTextContrast);
}

COLORREF CNewButtonCtrl2::ClassicTextColor(COLORREF text, COLORREF fill, bool disabled) {
    return WithContrast(text, fill, disabled ? kDisabledTextContrast : kNormalTextContrast);
}

// Asks the dialog, because an owner-drawn button cannot also carry the default-button style. The
// answer holds the id in its low word and DC_HASDEFID in its high word.
bool CNewButtonCtrl2::IsDialogDefault() const {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent) return false;
    LRESULT def = ::SendMessage(parent, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID && int(LOWORD(def)) == GetDlgCtrlID();
}

// Can leave the text and background colours of dc changed; both painters undo that with RestoreDC
// after the call. It works from dis.rcItem, so the marks stay in place when a pressed face shifts.
void CNewButtonCtrl2::DrawMarks(CDC* dc, const DRAWITEMSTRUCT& dis, int corner) {
    CRect rc(dis.rcItem);
    if (!(dis.itemState & ODS_DISABLED) && IsDialogDefault())
        HollowRoundRect(dc, CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1),
                        ::GetSysColor(COLOR_HIGHLIGHT), corner);
    if ((dis.itemState & ODS_FOCUS) && !(dis.itemState & ODS_NOFOCUSRECT)) {
        rc.DeflateRect(3, 3);
        dc->SetTextColor(0x000000);
        dc->SetBkColor(0xFFFFFF);
        dc->DrawFocusRect(&rc);
    }
}

void CNewButtonCtrl2::PaintClassic(CDC* dc, const DRAWITEMSTRUCT& dis) {
    int saved = dc->SaveDC();
    CString text;
    if (m_hWnd) GetWindowText(text);
    ButtonCaption caption = ParseButtonCaption(text);
    LOGFONT lf = CaptionFont(dc, caption, false);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc->SelectObject(&font);

    bool disabled = dis.itemState & ODS_DISABLED;
    COLORREF textColor = m_hot ? m_hoverTextColor : m_textColor;
    COLORREF frame = m_frameColor, fill = m_fillColor;
    if (disabled) frame = m_disabledFrameColor, fill = m_disabledFillColor, textColor = m_disabledTextColor;
    textColor = ClassicTextColor(textColor, fill, disabled);
    COLORREF shadow = fill == 0xFFFFFF ? 0xBEBEBE : AddToColor(fill, -40);
    COLORREF blend = Average(m_fillColor, m_hoverColor);

    CRect rc(dis.rcItem);
    if (dis.itemAction & ODA_FOCUS) {
        HollowRoundRect(dc, rc, GetThemeColor(ThemeColor::SelectionBack), 5);
        rc.DeflateRect(1, 1);
    }
    CPen framePen(PS_SOLID, 1, frame);
    CBrush fillBrush(fill);
    dc->SelectObject(&framePen);
    dc->SelectObject(&fillBrush);
    dc->RoundRect(rc.left, rc.top, rc.right, rc.bottom, 5, 5);
    if (dis.itemState & ODS_SELECTED) {
        CPen shadowPen(PS_SOLID, 1, shadow);
        dc->SelectObject(&shadowPen);
        dc->MoveTo(rc.right - 2, rc.top + 1);
        dc->LineTo(rc.left + 1, rc.top + 1);
        dc->LineTo(rc.left + 1, rc.bottom - 1);
        // shadowPen is destroyed at the end of this block, so another pen has to be selected
        // first.
        dc->SelectObject(&framePen);
        rc.OffsetRect(1, 1);
    } else if (m_hot && !disabled) {
        HollowRoundRect(dc, CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1), m_hoverColor, 5);
        HollowRoundRect(dc, CRect(rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2), blend, 5);
    }
    CRect textArea = rc;
    if (m_imageIndex >= 0) {
        if (!m_images.GetSafeHandle()) {
            CNewBitmapX strip;
            strip.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(GetThemeValue(ThemeValue::MenuImages))));
            if (strip.GetSafeHandle() && m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK,
                                                         std::max<LONG>(1, strip.GetSize().cx / 16), 1))
                m_images.Add(&strip, kKeyColor);
        }
        if (m_images.GetSafeHandle())
            m_images.Draw(dc, m_imageIndex, POINT{rc.left + 3, rc.top + (rc.Height() - 16) / 2},
                          ILD_TRANSPARENT);
        // The image covers 3 to 19 from the left edge, so the text area starts at 20, before its
        // own margin of 4.
        textArea.left += 20;
    }
    if (!caption.text.IsEmpty()) {
        dc->SetTextColor(textColor);
        dc->SetBkMode(TRANSPARENT);
        textArea.DeflateRect(4, 0);
        dc->DrawText(caption.text, &textArea,
                     (caption.left ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
    }
    DrawMarks(dc, dis, 5);
    // Deselects the local font, pen and brush before their destructors run.
    dc->RestoreDC(saved);
}

void CNewButtonCtrl2::PaintMetro(CDC* dc, const DRAWITEMSTRUCT& dis) {
    CString text;
    if (m_hWnd) GetWindowText(text);
    ButtonCaption caption = ParseButtonCaption(text);
    CRect client(dis.rcItem);
    int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return;
    int savedTarget = dc->SaveDC();

    bool disabled = dis.itemState & ODS_DISABLED;
    bool pressed = dis.itemState & ODS_SELECTED;
    COLORREF base = m_hot ? m_hoverColor : m_fillColor;
    COLORREF second = AddToColor(base, GetColorLuminance(base) <= 160 ? 50 : -50);
    // max and min compare the COLORREF values as integers, so the larger one goes on top whichever
    // way the shift went. A disabled button gets the same colour twice and so shows no gradient.
    COLORREF top = disabled ? base : std::max(base, second);
    COLORREF bottom = disabled ? base : std::min(base, second);
    COLORREF textColor = MetroTextColor(top, disabled);

    CBitmapDC memory(dc, w, h);
    // Whatever stays in kKeyColor is left out by the final TransparentBlt, which is how the
    // corners show what lies behind the button.
    memory.FillSolidRect(0, 0, w, h, kKeyColor);
    LOGFONT lf = CaptionFont(dc, caption, true);
    CFont font;
    font.CreateFontIndirect(&lf);
    memory.SelectObject(&font);
    CRgn clip;
    // A region leaves out its right and bottom edges, hence the extra 1 to take in the last column
    // and row.
    clip.CreateRoundRectRgn(0, 0, w + 1, h + 1, 4, 4);
    memory.SelectClipRgn(&clip);
    if (GetThemeLook() == ThemeLook::MetroVariant)
        memory.FillSolidRect(0, 0, w, h, top);
    else
        FillGradientV(&memory, top, bottom, 0, 0, w, h);
    CPen framePen(PS_SOLID, 1, m_frameColor);
    CPen innerPen(PS_SOLID, 1, AddToColor(m_frameColor, -10));
    memory.SelectStockObject(NULL_BRUSH);
    if (pressed) {
        memory.SelectObject(&innerPen);
        // The right and bottom sides fall on column w and row h, outside the bitmap, so only the
        // top and left lines show as the pressed shade.
        memory.Rectangle(1, 1, w + 1, h + 1);
    }
    memory.SelectClipRgn(nullptr);
    memory.SelectObject(&framePen);
    memory.RoundRect(0, 0, w, h, 4, 4);

    CRect area(0, 0, w, h);
    if (pressed) area.OffsetRect(1, 1);
    CRect textArea = area;
    if (m_dropDown)
        textArea.right -= kDropZoneWidth;
    else if (m_arrow)
        textArea.right -= 23;
    textArea.DeflateRect(4, 0);
    memory.SetTextColor(textColor);
    memory.SetBkMode(TRANSPARENT);
    memory.DrawText(caption.text, &textArea,
                    (caption.left ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

    if (m_dropDown || m_arrow) {
        if (!m_images.GetSafeHandle()) {
            CNewBitmapX arrows;
            // Load turns the template's black into m_fillColor and its white into 0x141414; the
            // next call makes that fill colour the key, so the image list masks it out.
            if (arrows.Load(kDropArrowBitmap, m_fillColor, 0x141414)) {
                arrows.SetTransparentColor(m_fillColor);
                if (m_images.Create(16, 8, ILC_COLOR24 | ILC_MASK, 2, 1)) m_images.Add(&arrows, kKeyColor);
            }
        }
        if (m_dropDown) {
            memory.MoveTo(area.right - kDropZoneWidth, area.top + 2);
            memory.LineTo(area.right - kDropZoneWidth, area.bottom - 2);
        }
        if (m_images.GetSafeHandle())
            m_images.Draw(&memory, m_arrowDirection == 0 ? 1 : 0,
                          POINT{area.right - 23, area.top + std::max(0, (h - 8) / 2)}, ILD_TRANSPARENT);
    }
    dc->TransparentBlt(client.left, client.top, w, h, &memory, 0, 0, w, h, kKeyColor);
    DrawMarks(dc, dis, 4);
    dc->RestoreDC(savedTarget);
}

bool CNewButtonCtrl2::InDropZone(POINT point) const {
    CRect client;
    GetClientRect(&client);
    client.left = client.right - kDropZoneWidth;
    return client.PtInRect(point);
}

// While hot, the button holds the mouse capture, which is how it hears of the pointer outside its
// own area and can end the hover. It repaints only when the state changes.
void CNewButtonCtrl2::TrackHover(POINT point) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        if (HCURSOR hand = LoadHandCursor()) ::SetCursor(hand);
        if (m_hot) {
            if (::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
            return;
        }
        m_hot = 1;
        ::SetCapture(m_hWnd);
    } else {
        if (!m_hot) return;
        m_hot = 0;
        ::ReleaseCapture();
    }
    Invalidate();
    UpdateWindow();
}

LRESULT CNewButtonCtrl2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign, which matters under capture: x = -5 arrives as 65531.
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        TrackHover(pt);
        break;
    case WM_LBUTTONDOWN:
        TrackHover(pt);
        if (m_dropDown) m_dropZone = InDropZone(pt);
        break;
    case WM_LBUTTONUP:
        // The base class gives up the capture when the mouse button goes up, so the hover is ended
        // here too; the next mouse move inside starts it again.
        if (m_hot) {
            m_hot = 0;
            Invalidate();
            UpdateWindow();
        }
        // Stays nonzero only if both the press and the release were in the zone, and is settled
        // before the base class reports the click.
        if (m_dropDown && m_dropZone) m_dropZone = InDropZone(pt);
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewButtonCtrl2::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
