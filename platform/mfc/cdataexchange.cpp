#include "platform/mfc/cdataexchange.h"

#include "platform/mfc/exceptions.h"

#include <cstdio>

#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!control) {
        std::fprintf(stderr, "zulauf: data exchange with control %d, which the dialog does not have\n", nIDC);
        AfxThrowNotSupportedException();
    }
    m_idLastControl = UINT(nIDC);
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl && m_pDlgWnd) {
        HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, int(m_idLastControl));
        if (control) {
            ::SetFocus(control);
            if (m_bEditLastControl) ::SendMessage(control, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}
