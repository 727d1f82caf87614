// CProgressCtrl: the class library's wrapper of a "msctls_progress32" window.
#pragma once

#include "platform/mfc/cwnd.h"

// Turns calls into messages to the progress bar window, which must have been created first. The
// bar itself holds the range, position and step; this class adds no copy of them.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Both limits share one lParam as 16-bit halves, so an upper limit above 32767 needs
    // SetRange32.
    void SetRange(short nLower, short nUpper) {
        ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(WORD(nLower), WORD(nUpper)));
    }
    void SetRange32(int nLower, int nUpper) {
        ::SendMessage(m_hWnd, PBM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper));
    }
    // The bar writes both limits into r, as one return value holds just one of them.
    void GetRange(int& nLower, int& nUpper) const {
        PBRANGE r{};
        ::SendMessage(m_hWnd, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&r));
        nLower = r.iLow;
        nUpper = r.iHigh;
    }
    int GetPos() const { return int(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0)); }
    // Returns the position before the change, not the new one; OffsetPos and StepIt do likewise.
    int SetPos(int nPos) { return int(::SendMessage(m_hWnd, PBM_SETPOS, WPARAM(nPos), 0)); }
    int OffsetPos(int nPos) { return int(::SendMessage(m_hWnd, PBM_DELTAPOS, WPARAM(nPos), 0)); }
    int SetStep(int nStep) { return int(::SendMessage(m_hWnd, PBM_SETSTEP, WPARAM(nStep), 0)); }
    int StepIt() { return int(::SendMessage(m_hWnd, PBM_STEPIT, 0, 0)); }
    COLORREF SetBarColor(COLORREF clr) {
        return COLORREF(::SendMessage(m_hWnd, PBM_SETBARCOLOR, 0, LPARAM(clr)));
    }
    COLORREF SetBkColor(COLORREF clr) {
        return COLORREF(::SendMessage(m_hWnd, PBM_SETBKCOLOR, 0, LPARAM(clr)));
    }
};
