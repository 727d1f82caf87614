// CHeaderCtrl: the class library's wrapper of a "SysHeader32" window (the header of a report
// list, handed out by CListCtrl::GetHeaderCtrl).
#pragma once

#include "platform/mfc/cwnd.h"

// The object keeps no header state: each call below goes straight to the window in m_hWnd. It
// therefore works just as well when that handle was merely assigned, as CListCtrl::GetHeaderCtrl
// does, as when Create made the window.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;
    using CWnd::Create;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const { return int(::SendMessage(m_hWnd, HDM_GETITEMCOUNT, 0, 0)); }
    // The answer is the index the new item got, or -1 on failure; a position past the last item
    // appends.
    int InsertItem(int nPos, HDITEM* phdi) {
        return int(::SendMessage(m_hWnd, HDM_INSERTITEM, WPARAM(nPos), reinterpret_cast<LPARAM>(phdi)));
    }
    BOOL DeleteItem(int nPos) { return BOOL(::SendMessage(m_hWnd, HDM_DELETEITEM, WPARAM(nPos), 0)); }
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const {
        return BOOL(::SendMessage(m_hWnd, HDM_GETITEM, WPARAM(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem) {
        return BOOL(::SendMessage(m_hWnd, HDM_SETITEM, WPARAM(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
        return BOOL(::SendMessage(m_hWnd, HDM_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect)));
    }
    // HDLAYOUT holds pointers to a RECT and a WINDOWPOS, and the control writes its results
    // through them, so both must point to live structures.
    BOOL Layout(HDLAYOUT* pHeaderLayout) {
        return BOOL(::SendMessage(m_hWnd, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout)));
    }
    // The point is in client coordinates; the control fills in flags and iItem, and the answer is
    // -1 when no item is hit.
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) {
        return int(::SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo)));
    }
    HIMAGELIST SetImageList(HIMAGELIST list) {
        return reinterpret_cast<HIMAGELIST>(
            ::SendMessage(m_hWnd, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
