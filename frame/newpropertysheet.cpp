/*
 * Gives a property sheet the theme's look by hiding the native tab control and putting its own tab
 * strip and caption in its place, at the top or, with m_bLeftTabs, on the left. OnInitDialog does
 * this in a fixed order: font, button texts and captions first, then the new size and the shifted
 * children, and last the buttons and strips, which measure the resized window. Later a press on
 * the strip reaches OnPageChange through OnCommand, which brings page, strip and caption into
 * line. DrawBackground paints from the rectangles and colours left by this set-up.
 */
#include "frame/newpropertysheet.h"

#include "core/themeswitches.h"
#include "core/translationtable.h"
#include "platform/mfc/windowdcs.h"
#include "ui/convertdialogcontrols.h"
#include "ui/dialogskin.h"
#include "ui/theme.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CNewPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CNewPropertySheet, CPropertySheet)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kStripStyle = 0x5000000B;   // WS_CHILD | WS_VISIBLE | BS_OWNERDRAW
constexpr DWORD kCaptionStyle = 0x5000020B; // the same, vertically centred
// In whole points, as the dialog templates want it; the font creation in OnInitDialog takes tenths
// and therefore gets 90.
constexpr int kSheetPointSize = 9;

// Both conditions are needed: language 0 uses the texts as they are, and an empty table has
// nothing to look up.
bool Translating() {
    return GetCurrentLanguage() != 0 && GetTranslationTable().GetRowCount() > 0;
}

CString Translated(const CString& text) {
    return Translating() ? TranslateText(GetTranslationTable(), text, GetCurrentLanguage()) : text;
}

// PSCB_PRECREATE arrives before the dialog is created, while its template can still be changed.
// The face and size count only when DS_SETFONT is in the style. BuildPropPageArray gives the pages
// the same font, so sheet and pages are laid out in the same dialog units.
int CALLBACK SheetCallback(HWND, UINT message, LPARAM lParam) {
    if (message == PSCB_PRECREATE && lParam) {
        auto* t = reinterpret_cast<platform::res::DialogTemplate*>(lParam);
        t->style |= DS_SETFONT;
        t->fontFace = GetUiFontName();
        t->fontPointSize = kSheetPointSize;
    }
    return 0;
}

// Window rectangles come in screen coordinates; the result is relative to the parent's client
// area, which is what MoveWindow expects for a child.
CRect ChildRectIn(CWnd* parent, CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

// Only success is reported: the caller then ties its control object to the new window through the
// id. The window belongs to its parent and is destroyed with it.
bool MakeButtonWindow(CWnd* parent, UINT id, DWORD style, const RECT& r, const char* text) {
    return ::CreateWindowEx(0, "Button", text, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            parent->m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr,
                            nullptr) != nullptr;
}

} // namespace

// Of the arguments only the parent is used, so the title is the same for every caller until
// OnInitDialog changes it. The colours are read once here, and a later theme change does not reach
// an open sheet.
CNewPropertySheet::CNewPropertySheet(UINT, CWnd* pParentWnd, UINT, int)
    : CPropertySheet(kSheetTitleString, pParentWnd), m_crCaptionBack(GetThemeColor(ThemeColor::SheetBack)),
      m_crCaptionText(GetThemeColor(ThemeColor::SheetText)),
      m_crPageBack(GetThemeColor(ThemeColor::DialogFrameBack)),
      m_crLine(GetThemeColor(ThemeColor::DialogFrameBorder)),
      m_crPageText(GetThemeColor(ThemeColor::DialogFrameText)) {
    // The callback is called only when PSH_USECALLBACK is set, and both must be in place before
    // the sheet is created. PSH_NOAPPLYNOW leaves out the Apply button.
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_USECALLBACK;
    m_psh.pfnCallback = SheetCallback;
}

CNewPropertySheet::~CNewPropertySheet() = default; // the font object deletes its GDI font

void CNewPropertySheet::BuildPropPageArray() {
    // The base call comes first because it fills m_pageTemplates; the loop then changes the
    // templates before pages are created from them.
    CPropertySheet::BuildPropPageArray();
    for (platform::res::DialogTemplate& t : m_pageTemplates) {
        t.style |= DS_SETFONT;
        t.fontFace = GetUiFontName();
        t.fontPointSize = kSheetPointSize;
    }
}

BOOL CNewPropertySheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    {
        // The inner block gives the window's device context back as soon as the font has been made
        // and measured.
        CClientDC dc(this);
        m_font.CreateLangPointFont(kSheetPointSize * 10, GetUiFontName(), &dc);
        SetFont(HFONT(m_font), FALSE);
        // m_logFont has to be filled before ConvertButtons, which passes its address on.
        m_font.GetLogFont(&m_logFont);
        const TEXTMETRIC tm = GetLangFontMetrics(&dc, m_logFont);
        m_nCharWidth = tm.tmAveCharWidth;
        m_nCharHeight = tm.tmHeight;
    }
    if (Translating())
        for (UINT id : {UINT(IDCANCEL), UINT(kSheetApplyButtonId), UINT(IDHELP)})
            if (CWnd* button = GetDlgItem(id)) {
                CString text;
                button->GetWindowText(text);
                button->SetWindowText(Translated(text));
            }
    ConvertButtons();
    if (Translating()) {
        CString title;
        GetWindowText(title);
        SetTitle(Translated(title));
    }
    // Comes after the translation, so with this switch on the title stays empty in every language.
    if (GetThemeSwitch(ThemeSwitch::DesignEdits)) SetTitle("");
    // This hides the tab control without destroying it, so its rectangle and item size can still
    // be asked for below.
    const CString captions = CollectCaptions();

    CWnd* tab = GetTabControl();
    CPropertyPage* page = GetActivePage();
    const CRect T = tab ? ChildRectIn(this, tab) : CRect();
    CRect item(0, 0, 0, 0);
    if (tab) tab->SendMessage(TCM_GETITEMRECT, 0, LPARAM(&item));
    CRect client;
    GetClientRect(&client);
    int dx = 0, dy, height, contentWidth;
    if (!m_bLeftTabs) {
        m_rcBanner.SetRectEmpty();
        const int gap =
            page && page->m_hWnd ? std::max(0, int(ChildRectIn(this, page).top - T.top - item.Height())) : 0;
        // Only what the existing gap lacks is added: with a gap of 4 and V(6) giving 10, d is 6
        // and the page moves down by 6 more. A gap that is already large enough gives 0.
        const int d = std::max(0, V(6) - gap);
        dy = std::max(0, int(V(28) + d - item.Height() - T.top));
        height = T.Height() + V(66);
        contentWidth = client.Width();
    } else {
        // Here the strip stands at the side, so the contents move right by dx, and the height of
        // the hidden tab row is taken off the downward shift.
        dy = std::max(0, int(V(20) - item.Height() - T.top));
        dx = H(114);
        height = T.Height() + V(54);
        contentWidth = H(122) + T.Width();
        m_rcBanner.SetRect(0, 0, contentWidth, V(18));
    }
    CRect window;
    GetWindowRect(&window);
    // SetWindowPos wants the outer size. A window 416 wide with a client width of 400 has a border
    // of 16, so a content width of 500 needs a window of 516.
    const int border = std::max(0, window.Width() - client.Width());
    SetWindowPos(nullptr, 0, 0, contentWidth + border, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The page is a child of the sheet, not of the tab control, so moving the tab control alone
    // would leave it behind.
    for (CWnd* moved : {static_cast<CWnd*>(tab), static_cast<CWnd*>(page)})
        if (moved && moved->m_hWnd) {
            CRect r = ChildRectIn(this, moved);
            r.OffsetRect(dx, dy);
            moved->MoveWindow(&r);
        }
    ::OffsetRect(&m_rcPage, dx, dy);
    // Has to follow the resizing, because the button band is measured from the window's bottom
    // edge.
    PlaceButtons(contentWidth);
    if (m_bLeftTabs)
        CreateLeftStrip(captions);
    else
        CreateTopStrip(captions);
    CenterWindow();
    return TRUE;
}

void CNewPropertySheet::ConvertButtons() {
    CDialogSkin skin;
    skin.m_insideBack = m_crPageBack;
    skin.m_insideText = m_crPageText;
    skin.m_outsideBack = skin.m_headingBack = m_crCaptionBack;
    skin.m_outsideText = skin.m_headingText = m_crCaptionText;
    skin.m_grey = m_crLine;
    skin.m_ownerDrawLists = 0;
    skin.m_ownerDrawCombos = 0;
    // Points at a member rather than a local, so the font description outlives this call.
    skin.m_font = &m_logFont;
    ConvertDialogControls(this, skin);
}

// Returns the translated tab titles joined by bars, such as "General|Print". m_tabCaptions is only
// topped up: if it already holds one caption and there are two tabs, just the second is added and
// the first stays as it was set.
CString CNewPropertySheet::CollectCaptions() {
    CString captions;
    CWnd* tab = GetTabControl();
    if (!tab) return captions;
    tab->ShowWindow(SW_HIDE);
    const int count = int(tab->SendMessage(TCM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        // One less than the buffer, so a terminating zero is left even when a long title is cut.
        item.cchTextMax = 255;
        tab->SendMessage(TCM_GETITEM, WPARAM(i), LPARAM(&item));
        const CString text = Translated(buffer);
        if (i) captions += "|";
        captions += text;
        if (i >= m_tabCaptions.GetSize()) m_tabCaptions.Add(text);
    }
    return captions;
}

void CNewPropertySheet::PlaceButtons(int contentWidth) {
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    m_rcButtonBand = window;
    m_rcButtonBand.top = window.bottom - V(28);
    const bool design = GetThemeSwitch(ThemeSwitch::DesignEdits) != 0;
    const int bh = design ? V(14) : V(12);
    const int o = design ? H(14) : 4;
    CRect screen, client;
    GetWindowRect(&screen);
    GetClientRect(&client);
    const int border = std::max(0, screen.Width() - client.Width());
    const int s = std::max(0, int(border + screen.left + contentWidth - screen.right));
    for (int id : {IDOK, IDCANCEL, int(kSheetApplyButtonId), IDHELP}) {
        CWnd* button = GetDlgItem(id);
        if (!button) continue;
        CRect r = ChildRectIn(this, button);
        // Normally the button is centred; in the design look it sits higher. A band of 40 with a
        // button height of 20 puts it 10 below the band's top, or 5 with the divisor 4.
        const int y = m_rcButtonBand.top + (m_rcButtonBand.Height() - bh) / (design ? 4 : 2);
        button->MoveWindow(r.left + s - o, y, r.Width(), bh);
    }
}

void CNewPropertySheet::CreateTopStrip(const CString& captions) {
    CRect window;
    GetWindowRect(&window);
    // The settings apply only when the window was made and also attached. DrawBackground tests
    // m_topTabs for a window, so a strip that failed is left out of the painting.
    if (MakeButtonWindow(this, kSheetTabStripId, kStripStyle, CRect(0, V(14), window.Width(), V(28)),
                         captions) &&
        m_topTabs.Attach(kSheetTabStripId, this)) {
        m_topTabs.m_backColor = m_crCaptionBack;
        m_topTabs.m_secondFill = m_crPageBack;
        m_topTabs.SetWindowText(captions);
        m_topTabs.SetCurSel(GetActiveIndex());
    }
    // Turns 13 horizontal dialog units into pixels for the sheet's font: with a base unit of 8
    // pixels this is 13 * 8 / 4 = 26. The caption is inset by that much on both sides.
    RECT unit{13, 0, 0, 0};
    MapDialogRect(&unit);
    const int w = unit.left;
    CRect client;
    GetClientRect(&client);
    if (MakeButtonWindow(this, kSheetCaptionId, kCaptionStyle, CRect(w, 0, window.Width() - w, V(14) - 1),
                         "") &&
        m_caption.Attach(kSheetCaptionId, this)) {
        m_caption.m_backColor = m_crCaptionBack;
        m_caption.m_textColor = m_crCaptionText;
        m_caption.m_vCenter = 1;
        // Without captions the text is empty; an active index of -1 falls back to the first
        // caption.
        m_caption.SetWindowText(m_tabCaptions.GetSize() ? m_tabCaptions[std::max(0, GetActiveIndex())] : "");
    }
}

void CNewPropertySheet::CreateLeftStrip(const CString& captions) {
    CRect strip(0, 19, 110, 29);
    MapDialogRect(&strip);
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    // The mapped bottom is a distance from the window's lower edge, not a position: mapped to 58
    // in a window ending at 400, the strip ends at 342.
    strip.bottom = window.bottom - strip.bottom;
    if (MakeButtonWindow(this, kSheetTabStripId, kStripStyle, strip, captions) &&
        m_leftTabs.SubclassDlgItem(kSheetTabStripId, this)) {
        m_leftTabs.SetImages(UINT(GetThemeValue(ThemeValue::SheetImages)));
        // Colour values keep blue in the high byte, so this is red F9, green F9, blue FC.
        m_leftTabs.m_controlBack = m_leftTabs.m_normalBack = 0xFCF9F9;
        m_leftTabs.m_selectedBack = 0xFFFFFF;
        m_leftTabs.m_selectedText = 0x1E1E1E;
        m_leftTabs.m_normalText = 0x282828;
        m_leftTabs.m_topOffset = V(7);
        // Texts and images are matched by index, so both lists must grow together. With three
        // captions and two images the third entry gets image 0.
        for (int i = 0; i < m_tabCaptions.GetSize(); ++i) {
            m_leftTabs.m_texts.Add(m_tabCaptions[i]);
            m_leftTabs.m_images.Add(i < m_tabImages.GetSize() ? m_tabImages[i] : 0);
        }
        m_leftTabs.SetSelected(GetActiveIndex());
    }
    CRect client;
    GetClientRect(&client);
    if (MakeButtonWindow(this, kSheetCaptionId, kCaptionStyle, CRect(H(7), 0, client.right - H(10), V(17)),
                         "") &&
        m_caption.Attach(kSheetCaptionId, this)) {
        m_caption.m_backColor = m_crCaptionBack;
        m_caption.m_textColor = m_crCaptionText;
        m_caption.m_vCenter = 1;
        m_caption.SetWindowText("<h1><b>" + m_leftTabs.GetTabText(GetActiveIndex()));
    }
}

// The notification code in the high word is not looked at; a notification without a new selection
// does no harm, since OnPageChange then only sets the strip to the active page again.
BOOL CNewPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kSheetTabStripId) {
        OnPageChange();
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

void CNewPropertySheet::OnPageChange() {
    const int wanted = m_bLeftTabs ? m_leftTabs.m_selected : m_topTabs.GetCurSel();
    // SetActivePage fails when the current page refuses to be left, for example because its input
    // is not valid. The strip already shows the new choice by then, so the code below sets it back
    // to the page that is really active.
    if (wanted != GetActiveIndex() && SetActivePage(wanted)) {
        const CString text = m_bLeftTabs
                                 ? m_leftTabs.GetTabText(wanted)
                                 : (wanted < m_tabCaptions.GetSize() ? m_tabCaptions[wanted] : CString());
        if (m_caption.m_hWnd) m_caption.SetWindowText(text);
        return;
    }
    if (m_bLeftTabs) {
        m_leftTabs.SetSelected(GetActiveIndex());
        m_leftTabs.Invalidate(FALSE);
    } else {
        m_topTabs.SetCurSel(GetActiveIndex());
        m_topTabs.Invalidate(FALSE);
    }
}

bool CNewPropertySheet::RouteToOwnedDialogs(int code, XJsonValue* data) {
    // The cast gives null both without an active page and for a page of another class; the object
    // then counts as not taken.
    auto* page = dynamic_cast<CBgPropertyPage*>(GetActivePage());
    return page && page->RouteToOwnedDialogs(code, data);
}

BOOL CNewPropertySheet::OnEraseBkgnd(CDC* dc) {
    DrawBackground(dc, CRect(0, 0, 0, 0));
    return TRUE;
}

void CNewPropertySheet::DrawBackground(CDC* dc, const RECT& clip) {
    const int saved = dc->SaveDC();
    // An empty rectangle means no clipping, which is what OnEraseBkgnd passes to have the whole
    // sheet painted.
    if (!::IsRectEmpty(&clip)) dc->IntersectClipRect(&clip);
    if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd) {
        // Keeping the active page out of the painting avoids flicker. The excluded area is 2
        // pixels smaller on each side, so the sheet still paints under the page's outer rim.
        CRect r = ChildRectIn(this, page);
        r.DeflateRect(2, 2);
        dc->ExcludeClipRect(&r);
    }
    CPen pen(PS_SOLID, 1, 0xDFDFDF);
    dc->SelectObject(&pen);
    CRect client;
    GetClientRect(&client);
    // The height at which the page-coloured area begins. It moves down below the top strip or the
    // banner, so the fill further down does not cover them: ending at 40 with the button band at
    // 300, it is 260 high.
    int bandEnd = client.top;
    if (m_topTabs.m_hWnd) {
        bandEnd = ChildRectIn(this, &m_topTabs).bottom;
        dc->FillSolidRect(client.left, client.top, client.Width(), bandEnd - client.top,
                          m_topTabs.m_backColor);
    }
    if (!m_rcBanner.IsRectEmpty()) {
        dc->FillSolidRect(&m_rcBanner, m_crCaptionBack);
        dc->MoveTo(m_rcBanner.left, m_rcBanner.bottom - 1);
        dc->LineTo(m_rcBanner.right, m_rcBanner.bottom - 1);
        bandEnd = std::max(bandEnd, int(m_rcBanner.bottom));
    }
    if (GetThemeSwitch(ThemeSwitch::DesignEdits)) {
        dc->FillSolidRect(&client, m_crPageBack);
    } else {
        dc->FillSolidRect(client.left, bandEnd, client.Width(), m_rcButtonBand.top - bandEnd, m_crPageBack);
        dc->FillSolidRect(&m_rcButtonBand, IsMetroLook() ? m_crPageBack : 0xF0F0F0);
        dc->MoveTo(m_rcButtonBand.left, m_rcButtonBand.top);
        dc->LineTo(m_rcButtonBand.right, m_rcButtonBand.top);
    }
    // Takes the pen out of the device context before its destructor deletes it, and drops the
    // clipping set above.
    dc->RestoreDC(saved);
}
