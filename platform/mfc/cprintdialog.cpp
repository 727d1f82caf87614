/*
 * Fills a PRINTDLG from the application's printer settings, runs the print dialog on it and
 * manages the printer DC that comes back. The DC belongs to the dialog object until GetPrinterDC
 * hands it over.
 */
#include "platform/mfc/cprintdialog.h"

#include "platform/mfc/cwnd.h"
#include "platform/win/winuser.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CPrintDialog, CObject)

void TakePrinterDefaults(PRINTDLG& pd, short orientation) {
    // Static because hDevMode still points at it after the return. The next call overwrites it,
    // for earlier PRINTDLGs too.
    static DEVMODE mode;
    const gdi::PrinterDefaults& defaults = gdi::GetPrinterDefaults();
    mode = DEVMODE{};
    // The structure was zeroed, so copying at most CCHDEVICENAME - 1 characters leaves a
    // terminator.
    std::strncpy(mode.dmDeviceName, defaults.printerName.c_str(), CCHDEVICENAME - 1);
    mode.dmSize = WORD(sizeof(DEVMODE));
    mode.dmFields = DM_ORIENTATION | DM_COPIES | DM_COLLATE;
    mode.dmOrientation = orientation;
    mode.dmCopies = defaults.copies;
    mode.dmCollate = defaults.collate ? 1 : 0;
    pd.hDevMode = &mode;
}

int StartDocNamed(HDC dc, LPCTSTR name) {
    DOCINFO info{int(sizeof(DOCINFO)), name, nullptr, nullptr, 0};
    return ::StartDoc(dc, &info);
}

CPrintDialog::CPrintDialog(BOOL, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.Flags = dwFlags | PD_RETURNDC;
    m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDC) DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
    // A DC left from an earlier run would leak when PrintDlg stores a new one.
    if (m_pd.hDC) {
        DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    if (!m_pd.hwndOwner && m_pParentWnd) m_pd.hwndOwner = m_pParentWnd->m_hWnd;
    return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

HDC CPrintDialog::GetPrinterDC() {
    HDC dc = m_pd.hDC;
    m_pd.hDC = nullptr;
    return dc;
}
