/*
 * Paints one picture of an image strip, loading the strip only when a paint finds the list empty.
 * SetImageSize and SetImage change the state that DrawItem reads; a new size empties the list, a
 * new index just repaints. A changed bitmap id therefore shows only after the list has been
 * emptied.
 */
#include "ui/imagelistbutton.h"

#include "platform/mfc/cdc.h"
#include "ui/hookbutton.h"
#include "ui/theme.h"

#include <algorithm>

CImagelistButton::CImagelistButton()
    : m_bitmapId(UINT(GetThemeValue(ThemeValue::Symbols))),
      m_backColor(GetThemeColor(ThemeColor::DialogFrameBack)), m_hand(LoadHandCursor()) {}

void CImagelistButton::SetImageSize(int size) {
    if (size <= 0) return;
    if (size != m_imageSize) m_imageList.DeleteImageList();
    m_imageSize = size;
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // Too small in either direction, the window becomes a square: 40 by 20 at size 32 turns into
    // 32 by 32, losing width.
    if (client.Height() < size || client.Width() < size)
        SetWindowPos(nullptr, 0, 0, m_imageSize, m_imageSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CImagelistButton::SetImage(int index) {
    m_image = index;
    if (!m_hWnd) return;
    Invalidate();
    UpdateWindow();
}

void CImagelistButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    int saved = dc->SaveDC();
    if (m_bitmapId && !m_imageList.GetSafeHandle())
        m_imageList.LoadBitmapColored(m_bitmapId, m_backColor, m_imageSize);
    CRect r(dis->rcItem);
    dc->FillSolidRect(&r, m_backColor);
    int y = r.top;
    // Bottom wins when both flags are set. A picture taller than the button starts at the top:
    // height 20 at size 32 gives max(0, -6) = 0.
    if (m_alignment & kImageAlignBottom)
        y = std::max<int>(r.top, r.bottom - m_imageSize);
    else if (m_alignment & kImageAlignCenter)
        y = r.top + std::max(0, (r.Height() - m_imageSize) / 2);
    if (m_image >= 0 && m_imageList.GetSafeHandle()) {
        m_imageList.SetBkColor(m_backColor);
        m_imageList.Draw(dc, m_image, POINT{r.left, y}, ILD_NORMAL);
    }
    dc->RestoreDC(saved);
}

LRESULT CImagelistButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        if (m_handCursor && m_hand) ::SetCursor(m_hand);
        break;
    case WM_ERASEBKGND:
        return 1;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CImagelistButton::PostNcDestroy() {
    // With the flag set the object must come from new.
    if (m_autoDelete) delete this;
}
