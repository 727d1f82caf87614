// CDruckenDlg: the main window's print preview (page 7). It shows the application's two print
// documents, which a list page fills before it asks for this page, page by page in portrait or
// landscape, zooms and prints them. Invariants (beside those of the shared preview page):
// 1. The page always opens in portrait on page 1; the zoom state is kept for later previews.
// 2. "Querformat" is offered once a page has filled both documents in this run.
// 3. The step arrows are shown only for more than one page.
// 4. "Pdf erstellen" writes the portrait document only, with texts shortened to their boxes;
//    the first preview page of the run sets the proposed name "pdf-dokument".
#pragma once

#include "documents/unidruckendlg.h"

// The page's template, controls, commands and page text.
constexpr UINT IDD_DRUCKEN_PAGE = 190;
constexpr UINT IDC_DRUCKEN_PORTRAIT = 1001;
constexpr UINT IDC_DRUCKEN_PAGELINE = 1016;
constexpr UINT IDC_DRUCKEN_LANDSCAPE = 1017;
constexpr UINT ID_DRUCKEN_PRINT = 32870;
constexpr UINT ID_DRUCKEN_PDF = 32872;
constexpr UINT ID_DRUCKEN_ZOOM = 32874;
constexpr UINT ID_DRUCKEN_LANDSCAPE = 32876;
constexpr UINT IDS_DRUCKEN_PAGE_OF = 149;  // "Seite %d von %d"
constexpr UINT IDS_DRUCKEN_PDF_NAME = 215; // "pdf-dokument"

// The preview's zoom state, kept for the program run.
extern int PreviewZoom;
// The file name "Pdf erstellen" proposes; set by the first preview page of the run.
extern CString PreviewPdfName;

class CDruckenDlg : public CUniDruckenDlg {
    DECLARE_DYNAMIC(CDruckenDlg)
public:
    CDruckenDlg();

protected:
    afx_msg void OnCreatePortraitPdf();
    afx_msg void OnUpdatePortraitPdf(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
