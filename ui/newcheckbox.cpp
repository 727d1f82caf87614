/*
 * Paints and runs an owner-drawn check box whose state is held in m_checkState. Clicks that the
 * parent reflects arrive in OnChildNotify, button messages in WindowProc and dialog data in
 * DDX_NewCheckBox, and these routes all change the state through SetCheckState, which repaints at
 * once. DrawItem takes the tags off the caption, has BuildImages make the pictures when there are
 * none for the current background, and draws picture and text on that one colour.
 */
#include "ui/newcheckbox.h"

#include "platform/win/resources.h"
#include "ui/buttoncaption.h"
#include "ui/drawmarkuptext.h"
#include "ui/newbitmapx.h"
#include "ui/parentbackground.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

CNewCheckBox::CNewCheckBox()
    : m_textColor(GetThemeColor(ThemeColor::DialogFrameText)),
      m_blueTextColor(GetThemeColor(ThemeColor::Blue)), m_backColor(kParentPaintsColor),
      m_headingSize(GetThemeSwitch(ThemeSwitch::HeadingSize)) {}

// Size and background are stored before the bitmap is loaded, so after a failure DrawItem still
// leaves room for the picture, draws the text alone and tries again on the next paint. The strip's
// width gives the number of images: 180 by 20 pixels at size 20 makes 180 / 20 = 9.
void CNewCheckBox::BuildImages(int size, COLORREF back) {
    m_checkImageSize = size;
    m_imageBack = back;
    CNewBitmapX strip;
    strip.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(kCheckBitmap)));
    // Scaled on the control's background: the smoothed edges blend with what they are drawn on,
    // and the background left around the boxes becomes the key again.
    if (!strip.GetSafeHandle() || size <= 0) return;
    if (size != strip.GetSize().cy && !strip.Resize(back, -1, size)) return;
    if (m_checkImages.Create(size, size, ILC_COLOR24 | ILC_MASK, std::max<LONG>(1, strip.GetSize().cx / size),
                             1))
        m_checkImages.Add(&strip, kKeyColor);
}

void CNewCheckBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    // An empty face name means the font description has not been filled yet. This has to come
    // before the tags are handled, since filling it later would overwrite their height and weight.
    if (m_font.lfFaceName[0] == 0) GetUiLogFont(&m_font, m_pointSize);
    bool disabled = dis->itemState & ODS_DISABLED;
    int saved = dc->SaveDC();
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, m_pointSize);
    int checkSize = tm.tmHeight;

    CString caption;
    if (m_hWnd) GetWindowText(caption);
    int sizeInEffect = m_pointSize;
    if (RemoveWord(caption, "<h1>")) {
        LOGFONT heading{};
        GetUiLogFont(&heading, m_headingSize);
        m_font.lfHeight = heading.lfHeight;
        sizeInEffect = m_headingSize;
    }
    if (RemoveWord(caption, "<b>")) m_font.lfWeight = FW_BOLD;
    COLORREF textColor = RemoveWord(caption, "<blue>") ? m_blueTextColor : m_textColor;
    if (disabled) textColor = GetThemeColor(ThemeColor::ButtonDisabledText);

    LOGFONT lf = m_font;
    ApplyLangCharSet(lf);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc->SelectObject(&font);
    TEXTMETRIC inEffect{};
    GetUiFontMetrics(&inEffect, sizeInEffect);
    int gap = inEffect.tmAveCharWidth;

    const COLORREF back = ResolveBackColor(m_hWnd, dis->hDC, m_backColor);
    if (m_checkImages.GetSafeHandle() && back != m_imageBack) m_checkImages.DeleteImageList();
    if (!m_checkImages.GetSafeHandle()) BuildImages(checkSize, back);
    CRect client(dis->rcItem);
    // The whole client area gets the background, so a state change leaves no old picture.
    dc->FillSolidRect(&client, back);
    int image = (disabled ? 3 : 6) + m_checkState;
    // The picture is centred vertically: 16 pixels in a height of 30 start 7 below the top. A
    // picture taller than the client area starts at its top.
    int y = client.top + std::max(0, (client.Height() - m_checkImageSize) / 2);
    if (m_checkImages.GetSafeHandle()) m_checkImages.Draw(dc, image, POINT{client.left, y}, ILD_TRANSPARENT);

    CRect text = client;
    text.left += m_checkImageSize + gap;
    dc->SetTextColor(textColor);
    dc->SetBkColor(back);
    dc->SetBkMode(OPAQUE);
    dc->DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->RestoreDC(saved);
}

void CNewCheckBox::SetCheckState(int state) {
    if (state == m_checkState) return;
    m_checkState = state;
    if (!m_hWnd) return;
    Invalidate();
    UpdateWindow();
}

void CNewCheckBox::OnClicked() {
    int next = m_threeState ? (m_checkState + 1) % 3 : (m_checkState ? 0 : 1);
    // The state changes before the command is posted, so the parent's handler already reads the
    // new value.
    SetCheckState(next);
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID()), 0);
}

BOOL CNewCheckBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        if (pResult) *pResult = 1;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CNewCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ISNEWCHECKBOX:
        return 1;
    // The state lives here, so the window's own button state is never asked: DDX_Check,
    // IsDlgButtonChecked and CheckDlgButton read and set the state the user sees.
    case BM_GETCHECK:
        return m_checkState;
    case BM_SETCHECK:
        // Without the three-state flag an indeterminate 2 is stored as checked, 1.
        SetCheckState(int(wParam) == BST_INDETERMINATE && !m_threeState ? BST_CHECKED : int(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        m_checkImages.DeleteImageList();
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewCheckBox::PostNcDestroy() {
    // Nothing may touch the object after this, and only an object made with new may have the flag
    // set.
    if (m_autoDelete) delete this;
}

void DDX_NewCheckBox(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    // The message is asked first, then the permanent object is looked up; if either fails, value
    // keeps what it had.
    if (!::SendMessage(control, WM_ISNEWCHECKBOX, 0, 0)) return;
    auto* box = dynamic_cast<CNewCheckBox*>(CWnd::FromHandlePermanent(control));
    if (!box) return;
    if (pDX->m_bSaveAndValidate)
        value = box->m_checkState;
    else
        box->SetCheckState(value);
}
