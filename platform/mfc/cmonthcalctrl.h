// CMonthCalCtrl: the class library's wrapper of a "SysMonthCal32" window.
#pragma once

#include "platform/mfc/ctime.h"
#include "platform/mfc/cwnd.h"

// Turns calls into messages to the calendar window, so Create must have succeeded first. The CTime
// overloads go through the SYSTEMTIME ones.
class CMonthCalCtrl : public CWnd {
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    CMonthCalCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The pointer travels in lParam and SendMessage returns after the message is handled, so a
    // caller may pass the address of a local.
    BOOL SetCurSel(const SYSTEMTIME* pDate) {
        return BOOL(::SendMessage(m_hWnd, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(pDate)));
    }
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL GetCurSel(SYSTEMTIME* pDate) const {
        return BOOL(::SendMessage(m_hWnd, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(pDate)));
    }
    // The selected day at midnight, local time.
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    BOOL GetMinReqRect(RECT* pRect) const {
        return BOOL(::SendMessage(m_hWnd, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect)));
    }
};
