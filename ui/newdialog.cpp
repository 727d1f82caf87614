/*
 * Gives dialogs their themed look. On initialisation it takes font and metrics, walks the child
 * windows to find the layout frame, help line, bottom band and white frames, and hands the result
 * to the control converter before data is loaded into the controls. The rectangles found there
 * later decide how the background is painted and which colours statics and buttons get. The rest
 * shows and collapses the help panel, offers a code with its data to visible dialogs owned by a
 * window, and works out list row heights from global font settings.
 */
#include "ui/newdialog.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "platform/mfc/windowdcs.h"
#include "platform/win/resources.h"
#include "ui/convertdialogcontrols.h"
#include "ui/darkwndstack.h"
#include "ui/dialogskin.h"
#include "ui/bitmapdc.h"
#include "ui/drawmarkuptext.h"
#include "ui/gradient.h"
#include "ui/metromenu.h"
#include "ui/newbitmapx.h"
#include "ui/owneddialogs.h"
#include "ui/singlelineedit.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>
#include <vector>

// One flag for the whole program: collapsing the panel in one dialog also decides how the next
// dialog with a help line opens.
int g_bHelpPanelShown = 1;
// List font sizes are in tenths of a point, so 90 is 9 points. A negative size is replaced by 90
// when the row height is computed.
int g_listFontSize = 90;
int g_listRowPadding = 6;
int g_virtualListFontSize = -1;
int g_virtualListRowPadding = 6;
int g_virtualListAvgCharWidth = -1;

IMPLEMENT_DYNAMIC(CNewDialog, CDialog)

BEGIN_MESSAGE_MAP(CNewDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_PAINTPARENTRECT, OnPaintRect)
ON_COMMAND(kHelpLineId, OnToggleHelp)
END_MESSAGE_MAP()

namespace {

constexpr int kLayoutInset = 8;

bool SameClass(const CString& name, const char* cls) {
    return name.CompareNoCase(cls) == 0;
}

CString ClassOf(HWND hwnd) {
    char buffer[200] = {};
    ::GetClassName(hwnd, buffer, 199);
    return buffer;
}

// The ID -1 of a template's static can come back as a full -1 or as its 16-bit form 0xFFFF, so
// both are accepted.
bool IsStaticId(int id) {
    return id == -1 || id == 0xFFFF;
}

// A static that shows a bitmap or an icon.
bool IsPictureStatic(const CWnd* wnd) {
    const DWORD kind = wnd->GetStyle() & SS_TYPEMASK;
    return SameClass(ClassOf(wnd->m_hWnd), "Static") && (kind == SS_BITMAP || kind == SS_ICON);
}

// The rectangle of `child` in the client coordinates of `dialog`.
CRect ChildRect(const CWnd* dialog, const CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

// The tags that never take room on screen, removed before a caption is measured.
CString MeasurableText(CString text) {
    for (const char* tag :
         {"<htext>", "<text>", "<html>", "<line>", "<strong>", "</strong>", "</big>", "<link>", "</link>"})
        text.Replace(tag, "");
    return text;
}

} // namespace

CNewDialog::CNewDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_crOuterBack(GetThemeColor(ThemeColor::DialogOuterBack)),
      m_crOuterText(GetThemeColor(ThemeColor::DialogOuterText)),
      m_crFrameBack(GetThemeColor(ThemeColor::DialogFrameBack)),
      m_crFrameBorder(GetThemeColor(ThemeColor::DialogFrameBorder)),
      m_crFrameText(GetThemeColor(ThemeColor::DialogFrameText)),
      m_crAccentBack(GetThemeColor(ThemeColor::HeadingBack)),
      m_crAccentText(GetThemeColor(ThemeColor::HeadingText)),
      m_bGradient(GetThemeSwitch(ThemeSwitch::Gradient)),
      m_bDimParent(GetThemeSwitch(ThemeSwitch::DimParent)) {
    // RouteToDialogsOwnedBy compares this pointer with the owner to find the dialog again.
    m_pParentWnd = pParentWnd;
}

// Unlike the constructor with a template, this one takes the outer text colour from
// DialogFrameText and sets neither the parent nor the dimming switch.
CNewDialog::CNewDialog()
    : m_crOuterBack(GetThemeColor(ThemeColor::DialogOuterBack)),
      m_crOuterText(GetThemeColor(ThemeColor::DialogFrameText)),
      m_crFrameBack(GetThemeColor(ThemeColor::DialogFrameBack)),
      m_crFrameBorder(GetThemeColor(ThemeColor::DialogFrameBorder)),
      m_crFrameText(GetThemeColor(ThemeColor::DialogFrameText)),
      m_crAccentBack(GetThemeColor(ThemeColor::HeadingBack)),
      m_crAccentText(GetThemeColor(ThemeColor::HeadingText)),
      m_bGradient(GetThemeSwitch(ThemeSwitch::Gradient)) {}

CNewDialog::~CNewDialog() {
    delete m_pFocusBrush;
    delete m_pErrorBrush;
    delete m_pDesignBrush;
    delete m_pBackBrush;
}

// ---- Initialisation ---------------------------------------------------------------------------

BOOL CNewDialog::OnInitDialog() {
    if (m_bDimParent && !m_bEmbedded) m_bPushedOverlay = CDarkWndStack::Push(m_pParentWnd) != 0;
    // CDialog::OnInitDialog runs the first data exchange, so the single-line edits are subclassed
    // before it.
    if (m_bSingleLineEdits) SubclassSingleLineEdits();
    CDialog::OnInitDialog();

    const int language = GetCurrentLanguage();
    m_bTranslating = language != 0 && GetTranslationTable().GetRowCount() > 0;
    if (m_bTranslating) {
        CString caption;
        GetWindowText(caption);
        SetWindowText(TranslateText(GetTranslationTable(), caption, language));
    }
    // The order matters: TakeMetrics measures the font that TakeFont describes, and PrepareChild
    // needs both to widen controls.
    TakeFont();
    TakeMetrics();

    // The handles are collected first because preparing a child can change the windows; one that
    // has gone by its turn is skipped.
    std::vector<HWND> children;
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
    for (HWND h : children)
        if (::IsWindow(h)) PrepareChild(CWnd::FromHandle(h));

    RunConverter();
    // The converter has already received the flag. Clearing it now makes OnDrawItem use the plain
    // outer colour for statics when there is no layout frame.
    if (::IsRectEmpty(&m_rcLayout)) m_bGradient = 0;
    m_bInitialised = 1;
    // The exchange is repeated because converted controls exist only now: DDX_NewCheckBox, for
    // one, skips a control that is not yet a CNewCheckBox.
    UpdateData(FALSE);
    if (m_bHasHelpLine) LayoutHelpPanel();
    if (m_bPushedOverlay) BringWindowToTop();
    return TRUE;
}

void CNewDialog::SubclassSingleLineEdits() {
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (ClassOf(h).CompareNoCase("Edit") != 0 || (::GetWindowLong(h, GWL_STYLE) & ES_MULTILINE)) continue;
        auto* edit = new SingleLineEdit;
        edit->m_selfDelete = 1;
        // After success nothing here keeps the pointer and the object is left to its m_selfDelete
        // flag. After a failure no window is attached to it, so it is deleted here.
        if (!edit->SubclassDlgItem(UINT(::GetDlgCtrlID(h)), this)) delete edit;
    }
}

void CNewDialog::TakeFont() {
    // Where the template font is not kept, a 9-point user-interface font replaces it, and
    // PrepareChild passes that font on to each child. The description in m_logFont comes from the
    // font in effect, or is built for 9 points when that font cannot be read.
    const bool keepTemplateFont = GetWindowsVersionCode() > 5 && GetCurrentLanguage() != kPolishLanguage;
    if (!keepTemplateFont && m_font.CreateLangPointFont(90, GetUiFontName())) SetFont(HFONT(m_font), FALSE);
    HFONT font = GetFontHandle();
    if (!font || !::GetObject(font, sizeof(LOGFONT), &m_logFont)) {
        CClientDC dc(this);
        m_logFont = UiPointLogFont(&dc, 90);
    }
}

void CNewDialog::TakeMetrics() {
    CClientDC dc(this);
    m_tm = GetLangFontMetrics(&dc, m_logFont);
    m_nDpi = std::max(96, dc.GetDeviceCaps(LOGPIXELSX));
    if (m_nDpi == 96) {
        m_nLineHeight = m_tm.tmHeight;
        m_nCharWidth = m_tm.tmAveCharWidth;
    } else {
        // Above 96 DPI the cell is scaled from 15 by 6 pixels instead of measured: at 144 DPI the
        // line height is 144 * 15 / 96 = 22 and the width 144 * 6 / 96 = 9.
        m_nLineHeight = m_nDpi * 15 / 96;
        m_nCharWidth = m_nDpi * 6 / 96;
    }
}

// Handles the special IDs first, then translates the text, widens the control for the translated
// text and at last deals with statics. Frames and the band's marker are hidden because the dialog
// paints those areas itself; only their rectangles are kept, in client coordinates.
void CNewDialog::PrepareChild(CWnd* child) {
    if (m_font.GetSafeHandle()) child->SetFont(HFONT(m_font), FALSE);
    const int id = child->GetDlgCtrlID();
    if (UINT(id) == kLayoutFrameId) {
        CRect r;
        child->GetClientRect(&r);
        child->MapWindowPoints(this, &r);
        m_rcLayout = r;
        child->ShowWindow(SW_HIDE);
    } else if (UINT(id) == kHelpLineId) {
        // Subclassing replaces the temporary object of the window: go on with the help line's.
        if (!m_helpCtrl.m_hWnd && m_helpCtrl.SubclassDlgItem(kHelpLineId, this)) child = &m_helpCtrl;
        CString text;
        child->GetWindowText(text);
        if (text.Find("<help>") >= 0) {
            text.Replace("<help>", "");
            child->SetWindowText(text);
        }
        // Text that remains after the tag is removed is fixed, and OnCommand will not replace it.
        // A caption of just "<help>" becomes empty, so the line follows the focused control.
        if (!text.IsEmpty()) m_bFixedHelpText = 1;
        m_bHasHelpLine = 1;
        CRect help, dialog;
        child->GetWindowRect(&help);
        GetWindowRect(&dialog);
        // Both widths are taken before the panel is ever collapsed; LayoutHelpPanel computes from
        // them.
        m_nHelpWidth = help.Width();
        m_nDialogWidth = dialog.Width();
    } else if (UINT(id) == kBottomBandId) {
        child->ShowWindow(SW_HIDE);
        // The band runs over the full client width, from the top of the marker control down to the
        // bottom edge.
        GetClientRect(&m_rcBottomBand);
        m_rcBottomBand.top = ChildRect(this, child).top;
    }

    const CString cls = ClassOf(child->m_hWnd);
    CString text;
    child->GetWindowText(text);
    if (m_bTranslating) text = TranslateText(GetTranslationTable(), text, GetCurrentLanguage());
    const DWORD style = child->GetStyle();
    // The low four bits of a button's style are a type number, so they are compared as a whole and
    // not tested as flags.
    const bool checkBox =
        SameClass(cls, "button") && ((style & 0xF) == BS_CHECKBOX || (style & 0xF) == BS_AUTOCHECKBOX);
    const bool editOrCombo = SameClass(cls, "edit") || SameClass(cls, "ComboBox");
    // The text of edits and combo boxes is data, so it is neither measured nor translated into the
    // control.
    if (!m_bEmbedded && !editOrCombo) WidenChild(child, text, checkBox);
    if (m_bTranslating && !editOrCombo) child->SetWindowText(text);

    if (SameClass(cls, "Static")) {
        if ((style & SS_TYPEMASK) == SS_WHITEFRAME && IsStaticId(id)) {
            m_frames.Add(ChildRect(this, child));
            child->ShowWindow(SW_HIDE);
        } else if ((style & SS_TYPEMASK) == SS_BITMAP && m_nDpi > 100) {
            ScaleBitmapStatic(child);
        }
    }
}

// Pictures are drawn for 96 DPI; above 100 DPI they grow with the resolution.
void CNewDialog::ScaleBitmapStatic(CWnd* child) {
    ::ScaleBitmapStatic(child, m_nDpi);
}

// Replaces the static's bitmap with a copy scaled by dpi / 96: a height of 32 at 144 DPI becomes
// 32 * 144 / 96 = 48. A static without a bitmap, or a failed resize, leaves the old picture in
// place.
void ScaleBitmapStatic(CWnd* child, int dpi) {
    HBITMAP shown = reinterpret_cast<HBITMAP>(child->SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    if (!shown || !::GetObject(shown, sizeof info, &info) || info.bmHeight <= 0) return;
    CDC source, target;
    source.CreateCompatibleDC(nullptr);
    target.CreateCompatibleDC(nullptr);
    HGDIOBJ oldSource = source.SelectObject(HGDIOBJ(shown));
    CNewBitmapX copy;
    // The shown bitmap must already be selected into the source context. A new memory context
    // holds a monochrome bitmap, and a bitmap compatible with that would lose the colours.
    copy.Replace(::CreateCompatibleBitmap(source.m_hDC, info.bmWidth, info.bmHeight));
    HGDIOBJ oldTarget = target.SelectObject(HGDIOBJ(copy.m_hObject));
    target.BitBlt(0, 0, info.bmWidth, info.bmHeight, &source, 0, 0, SRCCOPY);
    target.SelectObject(oldTarget);
    source.SelectObject(oldSource);
    if (!copy.Resize(0x800080, -1, info.bmHeight * dpi / 96)) return;
    // Setting the image returns the previous bitmap, which the static no longer uses and which is
    // deleted here; the new one is detached so that the copy's destructor does not destroy it.
    HGDIOBJ old =
        reinterpret_cast<HGDIOBJ>(child->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(copy.Detach())));
    if (old) ::DeleteObject(old);
}

void CNewDialog::WidenChild(CWnd* child, const CString& text, bool checkBox) {
    CRect r = ChildRect(this, child);
    // Controls of at least 1.75 text lines are taken as multi-line and left alone. With a text
    // height of 16 the limit is 28 pixels.
    if (r.Height() * 4 >= m_tm.tmHeight * 7) return;
    if (!checkBox && text.IsEmpty()) return;
    CClientDC dc(this);
    CFont* old = nullptr;
    if (HFONT font = GetFontHandle()) old = dc.SelectObject(CFont::FromHandle(font));
    int width = 0;
    if (!text.IsEmpty()) width = dc.GetTextExtent(MeasurableText(text)).cx + dc.GetTextExtent("0", 1).cx;
    if (old) dc.SelectObject(old);
    // A check box also needs its square and a gap. With text 100 wide, a "0" of 7, height 16 and
    // average width 6 this gives 107 + 16 + 12 = 135.
    if (checkBox) width += m_tm.tmHeight + (text.IsEmpty() ? 0 : 2 * m_tm.tmAveCharWidth);
    if (r.Width() < width) child->MoveWindow(r.left, r.top, width, r.Height(), TRUE);
}

void CNewDialog::RunConverter() {
    CDialogSkin skin;
    skin.Reset();
    // The layout frame, when there is one, is the first group and the white frames follow it.
    if (!::IsRectEmpty(&m_rcLayout)) skin.m_groups.Add(m_rcLayout);
    skin.m_groups.AddAll(m_frames);
    skin.m_insideBack = m_crFrameBack;
    skin.m_insideText = m_crFrameText;
    skin.m_outsideBack = m_crOuterBack;
    skin.m_outsideText = m_crOuterText;
    skin.m_headingBack = m_crAccentBack;
    skin.m_headingText = m_crAccentText;
    skin.m_grey = m_crFrameBorder;
    skin.m_convertButtons = m_bConvertButtons;
    skin.m_ownerDrawLists = m_bOwnerDrawLists;
    skin.m_ownerDrawCombos = m_bConvertCombos;
    skin.m_embedded = m_bEmbedded;
    skin.m_framedLayout = m_bGradient;
    skin.m_listIdOut = &m_nListCtrlId;
    skin.m_font = &m_logFont;
    skin.m_charWidth = m_nCharWidth;
    skin.m_charHeight = m_nLineHeight;
    ConvertDialogControls(this, skin);
}

// ---- Background -------------------------------------------------------------------------------

void CNewDialog::DrawBackground(CDC* dc, const RECT& clip) {
    int saved = dc->SaveDC();
    CRect client;
    GetClientRect(&client);
    // An empty clip means no restriction, which is how OnEraseBkgnd asks for the whole client
    // area.
    if (!::IsRectEmpty(&clip)) dc->IntersectClipRect(&clip);
    CPen pen(PS_SOLID, 1, m_crFrameBorder);
    CBrush brush(m_crFrameBack);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    if (GetThemeLook() == ThemeLook::Classic)
        PaintClassic(dc, client);
    else
        PaintMetro(dc, client);
    // Restoring takes the pen and brush out of the context before their destructors delete them.
    dc->RestoreDC(saved);
}

// Without a layout frame the client area is one colour, split at the bottom band if there is one.
// With a frame the surroundings are filled first and the frame is drawn over them; the white
// frames play no part in this look.
void CNewDialog::PaintClassic(CDC* dc, const CRect& client) {
    const bool band = !::IsRectEmpty(&m_rcBottomBand);
    if (::IsRectEmpty(&m_rcLayout)) {
        if (!band) {
            dc->FillSolidRect(&client, m_crFrameBack);
            return;
        }
        const int top = m_rcBottomBand.top;
        dc->FillSolidRect(client.left, client.top, client.Width(), top - client.top, m_crFrameBack);
        dc->FillSolidRect(client.left, top, client.Width(), client.bottom - top, kClassicBandBack);
        dc->FillSolidRect(client.left, top, client.Width(), 1, 0xDFDFDF);
        return;
    }
    int inner = dc->SaveDC();
    // Only the middle of the frame is kept out of the outer fill: a frame from 10 to 210 excludes
    // 18 to 202. The 8-pixel rim is filled too, so the outer colour shows behind the rounded
    // corners.
    CRect hole = m_rcLayout;
    hole.DeflateRect(kLayoutInset, kLayoutInset);
    dc->ExcludeClipRect(&hole);
    if (m_bGradient && !m_bEmbedded) {
        FillGradient(dc, m_crOuterBack, 0xFFFFFF, 0, client.left, client.top, client.right, client.bottom);
    } else {
        dc->FillSolidRect(&client, m_crOuterBack);
    }
    // The excluded area must be lifted first, or the rounded rectangle could not fill its own
    // middle.
    dc->RestoreDC(inner);
    dc->RoundRect(m_rcLayout.left, m_rcLayout.top, m_rcLayout.right, m_rcLayout.bottom, 10, 10);
}

void CNewDialog::PaintMetro(CDC* dc, const CRect& client) {
    if (m_frames.GetSize() > 0) {
        // Outer area and frames are put together in memory and copied in one step, so the
        // half-finished background is not seen. The memory context needs its own pen and brush, as
        // DrawBackground selected its pair into dc.
        CBitmapDC mem(dc, client.Width(), client.Height());
        mem.FillSolidRect(&client, m_crOuterBack);
        CPen pen(PS_SOLID, 1, m_crFrameBorder);
        CBrush brush(m_crFrameBack);
        mem.SelectObject(&pen);
        mem.SelectObject(&brush);
        for (INT_PTR i = 0; i < m_frames.GetSize(); ++i) {
            const RECT& r = m_frames.GetRect(int(i));
            mem.RoundRect(r.left, r.top, r.right, r.bottom, 5, 5);
        }
        mem.BlitTo(dc, client.left, client.top);
    } else {
        dc->FillSolidRect(&client, m_crFrameBack);
    }
    if (!::IsRectEmpty(&m_rcBottomBand)) {
        dc->MoveTo(m_rcBottomBand.left, m_rcBottomBand.top);
        dc->LineTo(m_rcBottomBand.right, m_rcBottomBand.top);
    }
}

BOOL CNewDialog::OnEraseBkgnd(CDC* dc) {
    DrawBackground(dc, RECT{});
    return TRUE;
}

LRESULT CNewDialog::OnPaintRect(WPARAM, LPARAM lParam) {
    const RECT* rect = reinterpret_cast<const RECT*>(lParam);
    // An empty rectangle has to be refused here, because DrawBackground would take it as the whole
    // client area.
    if (!rect || ::IsRectEmpty(rect)) return 0;
    CClientDC dc(this);
    DrawBackground(&dc, *rect);
    return 0;
}

// Follows the choices of the two painters, so that a control's background matches what lies under
// it. The band counts only in the classic look without a layout frame; the metro look draws just a
// line at its top.
COLORREF CNewDialog::BackColorAt(POINT point) const {
    const bool band = !::IsRectEmpty(&m_rcBottomBand) && point.y >= m_rcBottomBand.top;
    if (GetThemeLook() == ThemeLook::Classic) {
        if (::IsRectEmpty(&m_rcLayout)) return band ? kClassicBandBack : m_crFrameBack;
        return ::PtInRect(&m_rcLayout, point) ? m_crFrameBack : m_crOuterBack;
    }
    if (m_frames.GetSize() > 0 && m_frames.HitTest(point.x, point.y) < 0) return m_crOuterBack;
    return m_crFrameBack;
}

// One brush is kept and replaced when another colour is asked for. The handle belongs to the
// dialog and stays valid until such a call or until the dialog is destroyed, so callers must not
// delete it.
HBRUSH CNewDialog::BackBrushAt(POINT point) {
    const COLORREF color = BackColorAt(point);
    if (m_pBackBrush && m_crBackBrush != color) {
        delete m_pBackBrush;
        m_pBackBrush = nullptr;
    }
    if (!m_pBackBrush) {
        m_pBackBrush = new CBrush(color);
        m_crBackBrush = color;
    }
    return HBRUSH(*m_pBackBrush);
}

// The layout frame takes precedence over the white frames. With neither of them, no point counts
// as outside.
bool CNewDialog::IsOutsideFrames(POINT point) const {
    if (!::IsRectEmpty(&m_rcLayout)) return !::PtInRect(&m_rcLayout, point);
    if (m_frames.GetSize() > 0) return m_frames.HitTest(point.x, point.y) < 0;
    return false;
}

// ---- Destruction ------------------------------------------------------------------------------

void CNewDialog::OnDestroy() {
    // Only an overlay this dialog pushed is popped, so that a failed push can never take the
    // overlay of the dialog below away.
    if (m_bPushedOverlay) {
        m_bPushedOverlay = false;
        CDarkWndStack::Pop();
    }
    CDialog::OnDestroy();
}

// ---- Colours and owner drawing ----------------------------------------------------------------

HBRUSH CNewDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The class library's result: the control's own answer when it colours itself (the flat
    // edit), else the default one.
    LRESULT reflected = 0;
    const bool answered = wnd && wnd->GetSafeHwnd() && ReflectLastMsg(wnd->m_hWnd, &reflected);
    HBRUSH result = answered ? reinterpret_cast<HBRUSH>(reflected) : reinterpret_cast<HBRUSH>(Default());
    if (!wnd || !wnd->GetSafeHwnd()) return result;
    // Pictures and self-drawn buttons that fill with the parent's brush show the dialog's own
    // background where they sit, never the face colour.
    if (!answered && (ctlColor == CTLCOLOR_BTN || (ctlColor == CTLCOLOR_STATIC && IsPictureStatic(wnd))))
        return BackBrushAt(ChildRect(this, wnd).TopLeft());
    HWND focus = ::GetFocus();
    const int id = wnd->GetDlgCtrlID();
    const bool focused = focus && ::GetDlgCtrlID(focus) == id;
    // With this switch on, the focus changes just the text colour, and the error and focus
    // backgrounds below are not reached.
    if (GetThemeSwitch(ThemeSwitch::DesignEdits)) {
        if (!m_pDesignBrush) m_pDesignBrush = new CBrush(m_crFrameBack);
        dc->SetBkColor(m_crFrameBack);
        dc->SetTextColor(focused ? 0x0A0A0A : 0x3C3C3C);
        return HBRUSH(*m_pDesignBrush);
    }
    if (!focused) return result;
    if (!m_pFocusBrush) m_pFocusBrush = new CBrush(GetThemeColor(ThemeColor::EditFocusBack));
    if (!m_pErrorBrush) m_pErrorBrush = new CBrush(kErrorBackColor);
    if (wnd->GetStyle() & 0x4) return result; // multi-line edits stay as they are
    // The error colour appears only while the marked control has the focus; ID 0 means that no
    // control is marked.
    if (m_nErrorCtrlId != 0 && m_nErrorCtrlId == id) {
        dc->SetBkColor(kErrorBackColor);
        return HBRUSH(*m_pErrorBrush);
    }
    // A white focus colour means no highlight, so the brush obtained at the start is returned.
    if (GetThemeColor(ThemeColor::EditFocusBack) == 0xFFFFFF) return result;
    dc->SetBkColor(GetThemeColor(ThemeColor::EditFocusBack));
    return HBRUSH(*m_pFocusBrush);
}

void CNewDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    if (dis && dis->CtlType == ODT_MENU && ActiveMetroMenu) {
        MetroMenuOwnerDraw(WM_DRAWITEM, reinterpret_cast<LPARAM>(dis));
        return;
    }
    // Other items go to CDialog, which reflects them to the control, and so CNewCheckBox::DrawItem
    // gets its call.
    if (!dis || dis->CtlType != ODT_STATIC) {
        CDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    // The copy is mapped to dialog coordinates for the frame test; drawing still uses the static's
    // own rectangle.
    CRect item = dis->rcItem;
    ::MapWindowPoints(dis->hwndItem, m_hWnd, reinterpret_cast<POINT*>(&item), 2);
    const bool outside = IsOutsideFrames(item.TopLeft());
    COLORREF back = outside ? m_crOuterBack : m_crFrameBack;
    COLORREF text = outside ? m_crOuterText : m_crFrameText;
    if (!::IsWindowEnabled(dis->hwndItem)) text = ::GetSysColor(COLOR_GRAYTEXT);
    // A flat colour would show as a block on the gradient, so the parent-paints colour is passed
    // instead.
    if (outside && m_bGradient) back = kParentPaintsColor;
    CString caption;
    CWnd::FromHandle(dis->hwndItem)->GetWindowText(caption);
    DrawMarkupText(CDC::FromHandle(dis->hDC), caption, back, text, 0, &m_logFont, 0, 0, dis->rcItem);
}

void CNewDialog::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT mis) {
    if (mis && mis->CtlType == ODT_MENU && ActiveMetroMenu)
        MetroMenuOwnerDraw(WM_MEASUREITEM, reinterpret_cast<LPARAM>(mis));
    if (mis && mis->CtlType == ODT_LISTVIEW && m_bOwnerDrawLists &&
        GetThemeSwitch(ThemeSwitch::ListStyle) != 0) {
        mis->itemHeight =
            UINT(GetThemeSwitch(ThemeSwitch::ListStyle) == 2 ? CalcListRowHeight() : GetListRowHeight());
        return;
    }
    CDialog::OnMeasureItem(nIDCtl, mis);
}

// ---- Help line --------------------------------------------------------------------------------

BOOL CNewDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A nonzero lParam marks a control's notification, not a menu command. On gaining the focus, a
    // control with an ID from 1000 to 1999 has the text of the same ID loaded; OnHelpText can
    // change it, and an empty result keeps the line as it was.
    if (m_bHasHelpLine && lParam && !m_bFixedHelpText && id >= 1000 && id <= 1999 &&
        (code == EN_SETFOCUS || code == CBN_SETFOCUS)) {
        CString text;
        LoadText(text, UINT(id));
        OnHelpText(id, text);
        if (!text.IsEmpty() && m_helpCtrl.m_hWnd) m_helpCtrl.SetWindowText(text);
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CNewDialog::OnHelpText(int, CString&) {}

void CNewDialog::OnToggleHelp() {
    g_bHelpPanelShown = !g_bHelpPanelShown;
    LayoutHelpPanel();
}

// Resizes from the stored widths, so repeated toggling does not add up errors. With a dialog of
// 600, a help line of 200 and a strip of 20, the collapsed dialog is 600 + 20 - 200 = 420 wide.
// Both windows are resized without redrawing and painted once at the end.
void CNewDialog::LayoutHelpPanel() {
    if (!m_bHasHelpLine || !m_helpCtrl.m_hWnd) return;
    const bool collapsed = !g_bHelpPanelShown;
    m_helpCtrl.m_collapsed = collapsed;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;
    CRect help, dialog;
    m_helpCtrl.GetWindowRect(&help);
    GetWindowRect(&dialog);
    if (collapsed) {
        const int width = ScaleSizeForDpi(20, 0).cx;
        m_helpCtrl.SetWindowPos(nullptr, 0, 0, width, help.Height(), flags);
        SetWindowPos(nullptr, 0, 0, m_nDialogWidth + width - m_nHelpWidth, dialog.Height(), flags);
    } else {
        SetWindowPos(nullptr, 0, 0, m_nDialogWidth, dialog.Height(), flags);
        m_helpCtrl.SetWindowPos(nullptr, 0, 0, m_nHelpWidth, help.Height(), flags);
    }
    Invalidate(TRUE);
    UpdateWindow();
}

// ---- Owned dialogs ----------------------------------------------------------------------------

namespace {

struct OwnedSearch {
    CWnd* owner;
    std::vector<HWND> found;
};

// Collects visible dialogs whose parent pointer is the owner and which can route. The
// permanent-object lookup gives null for windows of other programs, so they drop out. TRUE keeps
// the enumeration going.
BOOL CALLBACK EnumOwnedDialogsProc(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<OwnedSearch*>(lParam);
    if (!::IsWindowVisible(hwnd)) return TRUE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (dialog && dialog != search->owner && dialog->m_pParentWnd == search->owner &&
        (dynamic_cast<CNewDialog*>(dialog) || dynamic_cast<IOwnedDialogRouting*>(dialog)))
        search->found.push_back(hwnd);
    return TRUE;
}

} // namespace

bool RouteToDialogsOwnedBy(CWnd* owner, int code, XJsonValue* data) {
    OwnedSearch search{owner, {}};
    ::EnumWindows(EnumOwnedDialogsProc, reinterpret_cast<LPARAM>(&search));
    // Routing starts after the enumeration has ended, because a dialog may open or close windows
    // while it handles the code; each handle is therefore checked again. The first dialog to
    // return true ends the search. A CNewDialog asks the dialogs it owns in turn, so the code
    // travels down the chain.
    for (HWND hwnd : search.found) {
        if (!::IsWindow(hwnd) || !::IsWindowVisible(hwnd)) continue;
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (auto* dialog = dynamic_cast<CNewDialog*>(wnd)) {
            if (dialog->RouteToOwnedDialogs(code, data)) return true;
        } else if (auto* route = dynamic_cast<IOwnedDialogRouting*>(wnd)) {
            if (route->RouteToOwnedDialogs(code, data)) return true;
        }
    }
    return false;
}

bool CNewDialog::RouteToOwnedDialogs(int code, XJsonValue* data) {
    return RouteToDialogsOwnedBy(this, code, data);
}

// ---- List row heights -------------------------------------------------------------------------

namespace {

// Sizes up to 90 give 16 pixels, 91 to 100 give 20 and larger ones 24.
int MinimumIconHeight(int tenths) {
    return tenths <= 90 ? 16 : tenths <= 100 ? 20 : 24;
}

TEXTMETRIC ScreenFontMetrics(int tenths) {
    CDC dc; // measures like the screen
    dc.CreateCompatibleDC(nullptr);
    int saved = dc.SaveDC();
    LOGFONT lf = UiPointLogFont(&dc, tenths);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The font must leave the context before it is destroyed at the end of the function.
    dc.RestoreDC(saved);
    return tm;
}

} // namespace

int GetListRowHeight() {
    if (g_listFontSize < 0) g_listFontSize = 90;
    const TEXTMETRIC tm = ScreenFontMetrics(g_listFontSize);
    const int h = tm.tmHeight;
    const int m = MinimumIconHeight(g_listFontSize);
    // The larger of the padded text and the icon height wins. With text height 15, no leading and
    // padding 6 at size 90: 6 + 15 + 3 = 24 against 16 + 3 = 19, so 24. With padding 0 it is 18
    // against 19, and the icon decides.
    return std::max(g_listRowPadding + h + h / 4 + tm.tmExternalLeading, std::max(h, m) + h / 4);
}

int CalcListRowHeight() {
    if (g_virtualListFontSize < 0) g_virtualListFontSize = 90;
    const TEXTMETRIC tm = ScreenFontMetrics(g_virtualListFontSize);
    // The average character width is a by-product: it stays -1 until this function has run.
    g_virtualListAvgCharWidth = tm.tmAveCharWidth;
    const int m = MinimumIconHeight(g_virtualListFontSize);
    // With text height 15, no leading and padding 6 the result is max(21, 16) + 15 / 6 = 23.
    return std::max(g_virtualListRowPadding + tm.tmHeight + tm.tmExternalLeading,
                    std::max(int(tm.tmHeight), m)) +
           tm.tmHeight / 6;
}

void CNewDialog::OnEditKillFocus() {
    // When validation fails, nothing is written back and the focus is left alone. Otherwise the
    // values are shown again as they were read, and the control that now has the focus receives it
    // once more through the dialog; a TRUE lParam makes wParam the window handle.
    if (!UpdateData(TRUE)) return;
    UpdateData(FALSE);
    if (HWND focus = ::GetFocus()) SendMessage(WM_NEXTDLGCTL, WPARAM(focus), TRUE);
}
