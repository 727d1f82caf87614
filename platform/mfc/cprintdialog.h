// CPrintDialog: the class library's print dialog over PrintDlg.
//
// 1. Made in print mode with PD_RETURNDC added to the given flags; m_pd is filled before DoModal
//    by the caller (the application's defaults through CWinApp::GetPrinterDeviceDefaults, the
//    page range) and read after it.
// 2. After a confirmed dialog the chosen printer's DC is the caller's: GetPrinterDC hands it out
//    and the dialog no longer deletes it. A DC that nobody took is deleted with the dialog.
#pragma once

#include "platform/mfc/cobject.h"
#include "platform/win/gdi/printing.h"

class CWnd;

// Points `pd` at the application's printer settings (the process-wide ones, which every
// confirmed print dialog updates) with the given orientation (DMORIENT_*).
void TakePrinterDefaults(PRINTDLG& pd, short orientation);
// StartDoc with a document name and no output file.
int StartDocNamed(HDC dc, LPCTSTR name);

class CPrintDialog : public CObject {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK when the user confirmed, else IDCANCEL.
    virtual INT_PTR DoModal();
    // The chosen printer's DC (the caller deletes it), null before a confirmed DoModal.
    HDC GetPrinterDC();
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

    PRINTDLG m_pd{};

protected:
    CWnd* m_pParentWnd;
};
