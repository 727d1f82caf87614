/*
 * Gives property pages a common look. OnInitDialog makes the font and the metrics, prepares the
 * child controls and hands them to the control converter; the message handlers later paint with
 * the same colours and the same LOGFONT. Pages call ExchangeAfterEdit to move edited values in and
 * out of their members, and a flag keeps that exchange from nesting.
 */
#include "frame/bgpropertypage.h"

#include "core/privatemessages.h"
#include "core/texthelpers.h"
#include "core/themeswitches.h"
#include "core/translationtable.h"
#include "platform/mfc/windowdcs.h"
#include "ui/convertdialogcontrols.h"
#include "ui/dialogskin.h"
#include "ui/drawmarkuptext.h"
#include "ui/metromenu.h"
#include "ui/newdialog.h"
#include "ui/owneddialogs.h"
#include "ui/theme.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CBgPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CBgPropertyPage, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_MESSAGE(WM_PAINTPARENTRECT, OnPaintRect)
END_MESSAGE_MAP()

namespace {

constexpr int kVistaVersionCode = 6;

bool Translating() {
    return GetCurrentLanguage() != 0 && GetTranslationTable().GetRowCount() > 0;
}

} // namespace

CBgPropertyPage::CBgPropertyPage(UINT nIDTemplate)
    : CPropertyPage(nIDTemplate), m_crBack(GetThemeColor(ThemeColor::DialogFrameBack)),
      m_crText(GetThemeColor(ThemeColor::DialogFrameText)),
      m_crHeadingBack(GetThemeColor(ThemeColor::HeadingBack)),
      m_crHeadingText(GetThemeColor(ThemeColor::HeadingText)) {}

BOOL CBgPropertyPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CClientDC dc(this);
    m_font.CreateLangPointFont(90, GetUiFontName(), &dc);
    SetFont(HFONT(m_font), FALSE);
    // The LOGFONT copy serves the metrics below, the converter's skin and the drawing of
    // owner-drawn statics, so it must be filled before any of them.
    m_font.GetLogFont(&m_logFont);
    const TEXTMETRIC tm = GetLangFontMetrics(&dc, m_logFont);
    m_nCharWidth = tm.tmAveCharWidth;
    m_nCharHeight = tm.tmHeight;
    // 96 is the floor, so a device that reports less never counts as a smaller screen.
    m_nDpi = std::max(96, dc.GetDeviceCaps(LOGPIXELSX));
    // Runs before the converter, which therefore meets the controls with their final texts, fonts
    // and picture sizes.
    PrepareChildren();

    CDialogSkin skin;
    skin.m_insideBack = skin.m_outsideBack = m_crBack;
    skin.m_insideText = skin.m_outsideText = m_crText;
    skin.m_headingBack = m_crHeadingBack;
    skin.m_headingText = m_crHeadingText;
    skin.m_ownerDrawLists = m_bOwnerDrawLists;
    skin.m_ownerDrawCombos = m_bOwnerDrawCombos;
    skin.m_font = &m_logFont;
    skin.m_charWidth = m_nCharWidth;
    skin.m_charHeight = m_nCharHeight;
    ConvertDialogControls(this, skin);
    // Comes last so that the members' values go into controls that are already converted.
    UpdateData(FALSE);
    return TRUE;
}

void CBgPropertyPage::PrepareChildren() {
    const bool forceFont =
        GetWindowsVersionCode() < kVistaVersionCode || GetCurrentLanguage() == kPolishLanguage;
    const bool translate = Translating();
    // Walks the direct children only; controls nested inside a child window are not visited.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        if (forceFont) child->SetFont(HFONT(m_font), FALSE);
        if (translate) {
            CString text;
            child->GetWindowText(text);
            child->SetWindowText(TranslateText(GetTranslationTable(), text, GetCurrentLanguage()));
        }
        char cls[32] = {};
        ::GetClassName(child->m_hWnd, cls, sizeof cls);
        // The style is masked because SS_BITMAP is one value of the type field, not a bit of its
        // own. At 96 dpi the pictures keep their size; at 120 dpi they are scaled.
        if (m_nDpi > 100 && CString(cls).CompareNoCase("Static") == 0 &&
            (child->GetStyle() & SS_TYPEMASK) == SS_BITMAP)
            ScaleBitmapStatic(child, m_nDpi);
    }
}

void CBgPropertyPage::ExchangeAfterEdit(const std::function<void()>& refresh) {
    // UpdateData can show a message box, which moves the focus and may bring another edit
    // notification here; that nested call returns at once.
    if (m_bExchanging) return;
    m_bExchanging = true;
    if (UpdateData(TRUE)) {
        if (refresh) refresh();
        UpdateData(FALSE);
    }
    HWND focus = ::GetFocus();
    // The focus is sent to the control that already has it because WM_NEXTDLGCTL also selects an
    // edit control's text. The flag is still set here, so notifications caused by this step start
    // no new exchange. A focus outside the page is left alone.
    if (focus && ::IsChild(m_hWnd, focus)) SendMessage(WM_NEXTDLGCTL, WPARAM(focus), TRUE);
    m_bExchanging = false;
}

bool CBgPropertyPage::RouteToOwnedDialogs(int code, XJsonValue* data) {
    return RouteToDialogsOwnedBy(this, code, data);
}

BOOL CBgPropertyPage::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_crBack);
    return TRUE;
}

// The message carries a pointer to the rectangle, so the rectangle must still exist when the
// message is handled. A null pointer paints nothing.
LRESULT CBgPropertyPage::OnPaintRect(WPARAM, LPARAM lParam) {
    if (const RECT* rect = reinterpret_cast<const RECT*>(lParam)) {
        CClientDC dc(this);
        dc.FillSolidRect(rect, m_crBack);
    }
    return 0;
}

void CBgPropertyPage::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    if (dis && dis->CtlType == ODT_MENU && ActiveMetroMenu) {
        MetroMenuOwnerDraw(WM_DRAWITEM, reinterpret_cast<LPARAM>(dis));
        return;
    }
    if (!dis || dis->CtlType != ODT_STATIC) {
        CPropertyPage::OnDrawItem(nIDCtl, dis);
        return;
    }
    CString caption;
    CWnd::FromHandle(dis->hwndItem)->GetWindowText(caption);
    const COLORREF text = ::IsWindowEnabled(dis->hwndItem) ? m_crText : ::GetSysColor(COLOR_GRAYTEXT);
    LOGFONT lf = m_logFont;
    // Without a page font the LOGFONT copy cannot be relied on, so the control's own font is asked
    // for.
    if (!m_font.GetSafeHandle())
        ::GetObject(HGDIOBJ(::SendMessage(dis->hwndItem, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    DrawMarkupText(CDC::FromHandle(dis->hDC), caption, m_crBack, text, 0, &lf, 0, 0, dis->rcItem);
}

void CBgPropertyPage::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT mis) {
    if (mis && mis->CtlType == ODT_MENU && ActiveMetroMenu)
        MetroMenuOwnerDraw(WM_MEASUREITEM, reinterpret_cast<LPARAM>(mis));
    // A list style of 0 leaves the row height to the base class; style 2 calculates it, and the
    // other styles take the common row height.
    if (mis && mis->CtlType == ODT_LISTVIEW && m_bOwnerDrawLists &&
        GetThemeSwitch(ThemeSwitch::ListStyle) != 0) {
        mis->itemHeight =
            UINT(GetThemeSwitch(ThemeSwitch::ListStyle) == 2 ? CalcListRowHeight() : GetListRowHeight());
        return;
    }
    CPropertyPage::OnMeasureItem(nIDCtl, mis);
}

void CBgPropertyPage::OnDestroy() {
    CPropertyPage::OnDestroy();
    m_brush.DeleteObject();
    m_font.DeleteObject();
}
