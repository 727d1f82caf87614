/*
 * Lays out and paints a dialog bar from marker controls in its template. At WM_INITDIALOG the
 * markers become rectangles and sizes, the task group control is attached and the controls are
 * converted; sizing and painting then work from the stored values. DrawBackground serves both the
 * erase message and requests to repaint one rectangle. Drawing the logo also records m_rcLogo,
 * which the mouse handlers test, so the logo answers the mouse only after it has been painted.
 */
#include "frame/newdialogbar.h"

#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "core/unilibsettings.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cframewnd.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/windowdcs.h"
#include "ui/convertdialogcontrols.h"
#include "ui/dialogskin.h"
#include "ui/drawmarkuptext.h"
#include "ui/hookbutton.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>
#include <string_view>

IMPLEMENT_DYNAMIC(CNewDialogBar, CDialogBar)

BEGIN_MESSAGE_MAP(CNewDialogBar, CDialogBar)
ON_MESSAGE(WM_INITDIALOG, OnInitDialogMessage)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_PAINTPARENTRECT, OnPaintRect)
END_MESSAGE_MAP()

namespace {

constexpr int kBottomBandHeight = 60;
constexpr int kBottomBandRoom = 70; // what the task groups leave free above the bottom band
constexpr int kLogoSideMargin = 15;

int Scaled(int value) {
    return int(ScaleSizeForDpi(value, value).cx);
}

CRect ChildRectIn(CWnd* parent, HWND child) {
    CRect r;
    ::GetWindowRect(child, &r);
    parent->ScreenToClient(&r);
    return r;
}

CString ClassOf(HWND hwnd) {
    // The zeroed buffer makes a failed call give an empty name, which equals no class name.
    char name[64] = {};
    ::GetClassName(hwnd, name, int(sizeof name) - 1);
    return name;
}

} // namespace

// The colours are read from the theme once, here; later painting uses the members and does not ask
// the theme again.
CNewDialogBar::CNewDialogBar()
    : m_crOutside(GetThemeColor(ThemeColor::BarOutside)),
      m_crBottomBand(GetThemeColor(ThemeColor::BarBottomBand)),
      m_crTopBand(GetThemeColor(ThemeColor::BarTopBand)), m_crBar(GetThemeColor(ThemeColor::BarBack)),
      m_crFrame(GetThemeColor(ThemeColor::BarFrame)), m_hHandCursor(LoadHandCursor()) {}

CNewDialogBar::~CNewDialogBar() = default;

// ---- Initialisation ---------------------------------------------------------------------------

LRESULT CNewDialogBar::HandleInitDialog(WPARAM, LPARAM) {
    LRESULT result = Default();
    m_nGroupId = 0;
    TakePlaceholders();
    // TakePlaceholders must have run before this: it sets the group id, and 0 means the template
    // has no group marker.
    if (m_nGroupId != 0 && m_taskGroups.Attach(UINT(m_nGroupId), this)) m_taskGroups.m_backColor = m_crBar;
    ConvertControls();
    return result;
}

void CNewDialogBar::TakePlaceholders() {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // The top-band marker's id reads back as its 16-bit form.
        const int shortId = int(short(id & 0xFFFF));
        if (ClassOf(child) == "Button") {
            // Only the first 15 characters of a caption are read, enough to compare the 7 of the
            // marker.
            char caption[16] = {};
            ::GetWindowText(child, caption, int(sizeof caption));
            if (std::string_view(caption).substr(0, 7) == "<group>") {
                ::SetWindowText(child, "");
                // With several group markers the last one in window order counts, as each
                // overwrites the rectangle and the id.
                m_rcGroup = ChildRectIn(this, child);
                m_nGroupId = id;
                continue;
            }
        }
        if (UINT(id) == kBarFrameId || UINT(id) == kBarFrameId2) {
            m_frames.push_back(ChildRectIn(this, child));
            ::ShowWindow(child, SW_HIDE);
        } else if (shortId == kBarTopBandId) {
            // Only the marker's top edge matters: the band reaches from the top of the bar down to
            // it.
            m_nTopBandHeight = ChildRectIn(this, child).top;
            ::ShowWindow(child, SW_HIDE);
        }
    }
}

void CNewDialogBar::ConvertControls() {
    LOGFONT lf{};
    HFONT font = GetFontHandle();
    CClientDC dc(this);
    // The bar's own font is used when it can be read, otherwise a user interface font is taken.
    if (!font || !::GetObject(font, sizeof lf, &lf)) lf = UiPointLogFont(&dc, 90);
    ApplyLangCharSet(lf);
    int charWidth = 0, charHeight = 0;
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    // Up to 96 dpi the character cell is measured from the font. Above that a 6 by 15 cell is
    // scaled, rounding down: 144 dpi gives 9 by 22.
    if (dpi <= 96) {
        const TEXTMETRIC tm = GetLangFontMetrics(&dc, lf);
        charWidth = tm.tmAveCharWidth;
        charHeight = tm.tmHeight;
    } else {
        charWidth = dpi * 6 / 96;
        charHeight = dpi * 15 / 96;
    }
    CDialogSkin skin;
    skin.Reset();
    skin.m_insideBack = m_crBar;
    skin.m_insideText = GetThemeColor(ThemeColor::DialogFrameText);
    skin.m_outsideBack = m_crOutside;
    skin.m_outsideText = GetThemeColor(ThemeColor::DialogFrameText);
    skin.m_headingBack = GetThemeColor(ThemeColor::HeadingBack);
    skin.m_headingText = GetThemeColor(ThemeColor::HeadingText);
    skin.m_convertButtons = 1;
    skin.m_ownerDrawLists = 1;
    skin.m_ownerDrawCombos = 1;
    skin.m_embedded = 0;
    // The skin keeps the address of the local lf, so it must not be used after this method
    // returns.
    skin.m_font = &lf;
    skin.m_charWidth = charWidth;
    skin.m_charHeight = charHeight;
    ConvertDialogControls(this, skin);
}

// ---- Task groups ------------------------------------------------------------------------------

BOOL CNewDialogBar::SetTaskMenu(UINT menuId, COLORREF color) {
    m_nTaskMenuId = menuId;
    if (!m_taskGroups.m_hWnd) return FALSE;
    m_taskGroups.LoadFromMenu(menuId, int(color));
    // Loading gives the control its full height; the bar's room decides again.
    FitTaskGroups();
    m_taskGroups.Invalidate();
    m_taskGroups.UpdateWindow();
    return TRUE;
}

void CNewDialogBar::FitTaskGroups() {
    // There is no window when the template has no group marker, or when a size message comes
    // before the control is attached.
    if (!m_taskGroups.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // An example with unscaled sizes: a client height of 500, the band on and the group top at 30
    // leave 500 - 70 - 30 = 400. If the full height is 450 and the logo needs 80, 320 remain above
    // the logo. Compact groups of 300 fit, so the control gets 320; compact groups of 350 do not,
    // and it keeps 400.
    int room = client.bottom - (m_bBottomBand ? Scaled(kBottomBandRoom) : 0) - m_rcGroup.top;
    const int full = m_taskGroups.GetHeight();
    // Compact groups leave the logo its place below them while they fit above it.
    const int aboveLogo = room - GetLogoRoom();
    if (full > room && aboveLogo >= m_taskGroups.GetCompactHeight()) room = aboveLogo;
    // A bar that ends above the group rectangle gives a negative room, which becomes a height of
    // 0.
    const int height = std::max(0, std::min(room, full));
    const int compact = height < full ? 1 : 0;
    if (compact != m_taskGroups.m_compact) {
        // The look is set before the new size, so anything the resize triggers in the control
        // already finds the right one.
        m_taskGroups.m_compact = compact;
        m_taskGroups.Invalidate();
    }
    m_taskGroups.SetWindowPos(nullptr, m_rcGroup.left, m_rcGroup.top, m_rcGroup.Width(), height,
                              SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNewDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    // Controls without a handler keep their state (the search field, the lists).
    UpdateDialogControls(pTarget, FALSE);
}

// ---- Sizing and painting ----------------------------------------------------------------------

void CNewDialogBar::OnSize(UINT nType, int cx, int cy) {
    CDialogBar::OnSize(nType, cx, cy);
    // Must come before FitTaskGroups, which reads this margin through GetLogoRoom.
    m_nLogoBottomMargin = Scaled(15);
    FitTaskGroups();
    Invalidate();
    UpdateWindow();
}

BOOL CNewDialogBar::OnEraseBkgnd(CDC* pDC) {
    // The empty rectangle stands for no clipping, so the whole client area is painted.
    DrawBackground(pDC, CRect());
    return TRUE;
}

LRESULT CNewDialogBar::OnPaintRect(WPARAM, LPARAM lParam) {
    const RECT* rect = reinterpret_cast<const RECT*>(lParam);
    // An empty rectangle has to be turned away here, because DrawBackground would take it as a
    // request for the whole bar.
    if (!rect || ::IsRectEmpty(rect)) return 0;
    CClientDC dc(this);
    DrawBackground(&dc, *rect);
    return 0;
}

void CNewDialogBar::DrawBackground(CDC* dc, const RECT& clip) {
    // Restoring the saved state at the end drops the clipping and takes the local pen and brush
    // out of the context before their destructors delete them.
    const int saved = dc->SaveDC();
    if (!::IsRectEmpty(&clip)) dc->IntersectClipRect(&clip);
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, m_crFrame);
    CBrush brush(m_crBar);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->FillSolidRect(&client, m_frames.empty() ? m_crBar : m_crOutside);
    for (const CRect& frame : m_frames) dc->RoundRect(frame.left, frame.top, frame.right, frame.bottom, 5, 5);
    if (m_bRightBorder) {
        dc->MoveTo(client.right - 1, client.top);
        dc->LineTo(client.right - 1, client.bottom);
    }
    if (m_bBottomBand) {
        // Both bands stop one pixel short of the right edge, so they do not cover the border line
        // drawn before them.
        CRect band(client.left, client.bottom - Scaled(kBottomBandHeight), client.right - 1, client.bottom);
        dc->FillSolidRect(&band, m_crBottomBand);
        dc->MoveTo(band.left, band.top);
        dc->LineTo(band.right, band.top);
    }
    if (m_nTopBandHeight > 0) {
        CRect band(client.left, client.top, client.right - 1, client.top + m_nTopBandHeight);
        dc->FillSolidRect(&band, m_crTopBand);
        dc->MoveTo(band.left, band.bottom - 1);
        dc->LineTo(band.right, band.bottom - 1);
    }
    DrawLogo(dc, client);
    dc->RestoreDC(saved);
}

UINT CNewDialogBar::LogoBitmapId() const {
    UINT id = UINT(GetThemeValue(ThemeValue::BarBackground));
    // The edition swaps only the standard logo; any other bitmap id from the theme stays as it is,
    // and 0 means no logo.
    if (id == kBarLogoBitmap && GetUniLibSettings().m_edition != 0) id = kBarPartnerLogoBitmap;
    return id;
}

int CNewDialogBar::GetLogoRoom() {
    const UINT id = LogoBitmapId();
    // The bitmap is loaded on first use, here or in DrawLogo, and then kept even if the id changes
    // to another non-zero one. After a failed load the next call tries again, and the layout
    // reserves no room meanwhile.
    if (id == 0 || (!m_logo.m_hObject && !m_logo.LoadBitmap(id))) return 0;
    const SIZE natural = m_logo.GetSize();
    // Unscaled, a logo 40 pixels high with a margin of 15 takes 40 + 15 + 10 = 65.
    return int(ScaleSizeForDpi(int(natural.cx), int(natural.cy)).cy) + m_nLogoBottomMargin + Scaled(10);
}

void CNewDialogBar::DrawLogo(CDC* dc, const CRect& client) {
    const UINT id = LogoBitmapId();
    if (id == 0) return;
    if (!m_logo.m_hObject && !m_logo.LoadBitmap(id)) return;
    const SIZE natural = m_logo.GetSize();
    const SIZE size = ScaleSizeForDpi(int(natural.cx), int(natural.cy));
    // Width and height are limited separately, so a narrow bar squeezes the logo in width alone:
    // unscaled, a 200 pixel logo in a 180 pixel bar becomes 150 wide and, when centred, starts at
    // 15.
    const int w = std::min(int(size.cx), client.Width() - Scaled(30));
    const int h = std::min(int(size.cy), client.Height() - m_nLogoBottomMargin);
    int left = 0;
    if (m_nLogoAlign == 0) {
        left = client.left + Scaled(kLogoSideMargin);
    } else if (m_nLogoAlign == 2) {
        // The lower bound keeps the logo's left edge inside the bar when there is little width.
        left = std::max<int>(client.left, client.right - Scaled(kLogoSideMargin) - w);
    } else {
        left = std::max(0, (client.Width() - w) / 2);
    }
    const int bottom = client.bottom - m_nLogoBottomMargin;
    m_rcLogo = CRect(left, bottom - h, left + w, bottom);
    m_logo.DrawStretchedTransparentHalftone(dc, m_rcLogo.left, m_rcLogo.top, m_rcLogo.right, m_rcLogo.bottom);
}

// ---- Mouse ------------------------------------------------------------------------------------

void CNewDialogBar::OnMouseMove(UINT nFlags, CPoint point) {
    // Windows sends WM_SETCURSOR before a mouse move, which can put the default cursor back, so
    // the hand is set again on every move.
    if (!m_rcLogo.IsRectEmpty() && m_rcLogo.PtInRect(point)) ::SetCursor(m_hHandCursor);
    CDialogBar::OnMouseMove(nFlags, point);
}

void CNewDialogBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_rcLogo.IsRectEmpty() || !m_rcLogo.PtInRect(point)) {
        CDialogBar::OnLButtonDown(nFlags, point);
        return;
    }
    ::SetCursor(m_hHandCursor);
    UINT command = UINT(GetThemeValue(ThemeValue::BarClickCommand));
    // A theme without a click command of its own falls back to the fixed one.
    if (command == 0) command = kMakerWebPageCommand;
    // Posting lets the mouse message finish before the command runs; without a main window the
    // click has no effect.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, command, 0);
}

void CNewDialogBar::OnDestroy() {
    // Deleting clears the handle, so the logo would be loaded afresh if it were needed again.
    if (m_logo.m_hObject) m_logo.DeleteObject();
    CDialogBar::OnDestroy();
}
