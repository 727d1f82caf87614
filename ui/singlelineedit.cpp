#include "ui/singlelineedit.h"

#include "platform/mfc/cdc.h"

int SingleLineEdit::MeasureTextHeight() {
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) return 0;
    HGDIOBJ old = nullptr;
    if (HFONT font = GetFontHandle()) old = ::SelectObject(hdc, font);
    RECT r{0, 0, 0, 0};
    ::DrawText(hdc, "Ky", 2, &r, DT_CALCRECT);
    if (old) ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    return r.bottom - r.top;
}

LRESULT SingleLineEdit::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
    RECT client{};
    GetClientRect(&client);
    LRESULT result = CEdit::WindowProc(WM_NCCALCSIZE, wParam, lParam);
    if (client.bottom - client.top == 0 || !lParam) return result;
    // The default calculation has taken the frame off the proposed rectangle; centring one text
    // line in what it left keeps the answer the same however often the frame is recomputed.
    RECT* rc =
        wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    int inset = (rc->bottom - rc->top - MeasureTextHeight()) / 2;
    if (inset <= 0) return result;
    rc->top += inset;
    rc->bottom -= inset;
    return result;
}

LRESULT SingleLineEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCALCSIZE) return OnNcCalcSize(wParam, lParam);
    return CEdit::WindowProc(message, wParam, lParam);
}

void SingleLineEdit::PostNcDestroy() {
    if (m_selfDelete) delete this;
}
