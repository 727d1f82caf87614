// CUniDruckenDlg: the shared print-preview page of the main window. It shows one of two print
// documents, a portrait and a landscape one, page by page, with zoom and the orientation
// switch, and prints the shown one. The application's own preview page is the same page over
// the application's documents (CDruckenDlg). Invariants:
// 1. The documents and the orientation and zoom flags live outside the page (PreviewPageSetup),
//    so a page made again shows the same documents in the same state.
// 2. The current page always lies in 0 .. page count - 1 of the shown document; the page line
//    reads "Seite n von m" with m at least 1, and its step arrows are active only for more than
//    one page.
// 3. Exactly one preview is visible: the portrait one in portrait, the landscape one in
//    landscape. Switching the orientation starts at the first page and turns zoom off on the
//    way to landscape; zoom is only offered in portrait.
// 4. "Pdf erstellen" and "Pdf-Mail" are offered only while the shown document has something
//    in it; "Pdf erstellen" says when the file was written. They write the shown document; the mail's PDF
//    goes into a folder of this process's own (made once, readable only by the user) below the temporary
//    folder, or below the data folder when there is no temporary folder, and stays there for the mail program
//    to read.
#pragma once

#include "documents/newdcpreview.h"
#include "frame/mainchilddlg.h"
#include "ui/printdocument.h"

class CHtmlTextCtrl;

// The shared page's template, controls, commands and page text.
constexpr UINT IDD_UNIDRUCKEN_PAGE = 24658;
constexpr UINT IDC_UNIPRINT_PAGELINE = 49170;
constexpr UINT IDC_UNIPRINT_PORTRAIT = 49318;
constexpr UINT IDC_UNIPRINT_LANDSCAPE = 49319;
constexpr UINT ID_UNIPRINT_PRINT = 53288;
constexpr UINT ID_UNIPRINT_PDF = 53290;
constexpr UINT ID_UNIPRINT_PDFMAIL = 53292;
constexpr UINT ID_UNIPRINT_ZOOM = 53294;
constexpr UINT ID_UNIPRINT_LANDSCAPE = 53296;
constexpr UINT IDS_UNIPRINT_PAGE_OF = 29000;  // "Seite %d von %d"
constexpr UINT IDS_UNIPRINT_PDF_NAME = 29125; // "dokument"
constexpr UINT IDS_UNIPRINT_PDF_FAILED = 29126;
constexpr UINT IDS_UNIPRINT_PDF_DONE = 3904; // "Pdf-Datei erstellt ..."

// Opens a new mail in the user's mail program with the file attached; the address may be
// empty. False when the mail program could not be asked.
bool SendPdfByMail(const char* address, const char* subject, const char* path);

// What one preview page shows and where: its template and control ids, its documents and the
// process-wide flags it keeps its state in.
struct PreviewPageSetup {
    UINT templateId;
    UINT portraitId;
    UINT landscapeId;
    UINT pageLineId;
    UINT pageTextString; // "Seite %d von %d"
    int arrowScaleMin;   // smallest heading scale of the page line in per cent
    CPrintDocument* portrait;
    CPrintDocument* landscape;
    int* landscapeFlag; // null: the page keeps its own, portrait at first
    int* zoomFlag;
    // The landscape preview takes the landscape flag for its proportions.
    bool markLandscapePreview;
    // Whether the landscape document may be shown.
    bool (*landscapeAvailable)(const CPrintDocument& landscape);
    // One page: the step arrows are hidden (true) or only faded (false).
    bool hideArrowsForOnePage;
    // When set, the page prints as soon as it opens and clears the flag; may be null.
    int* printAtOnce;
};

// The shared page's documents and flags, made before the first use and kept for the whole run.
struct UniPrintState {
    UniPrintState();
    CPrintDocument portrait;
    CPrintDocument landscape;
    int landscapeShown = 0;
    int zoom = 0;
    int printAtOnce = 0; // the page prints as soon as it opens
    CString pdfName;
    CString mailAddress;
    CString mailSubject;
};
UniPrintState& GetUniPrintState();

class CUniDruckenDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CUniDruckenDlg)
public:
    CUniDruckenDlg();
    BOOL OnInitDialog() override;

    int GetCurrentPage() const { return m_nPage; }
    bool IsLandscapeShown() const { return *m_pLandscapeFlag != 0; }
    CPrintDocument& ShownDocument() const;
    CNewDCPreview& ShownPreview() { return IsLandscapeShown() ? m_landscape : m_portrait; }
    // "<h1>Seite n von m" of the shown document.
    CString PageLineText() const;

    CNewDCPreview m_portrait;
    CNewDCPreview m_landscape;
    CHtmlTextCtrl* m_pPageLine = nullptr;

protected:
    explicit CUniDruckenDlg(const PreviewPageSetup& setup);

    void ShowPreview();
    void UpdateTitle();
    void StepPage(int arrow);

    // The PDF file name: the page's name or "dokument", with ".pdf".
    CString PdfName() const;
    // The folder the mail's PDF is written to; empty when none can be made.
    static CString MailPdfFolder();

    afx_msg void OnPrint();
    afx_msg void OnCreatePdf();
    afx_msg void OnPdfMail();
    afx_msg void OnUpdatePdf(CCmdUI* pCmdUI);
    afx_msg void OnZoom();
    afx_msg void OnLandscape();
    afx_msg void OnPageNav();
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoom(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLandscape(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    PreviewPageSetup m_setup;
    int m_bOwnLandscape = 0;
    int* m_pLandscapeFlag;
    int m_nPage = 0;
    int m_bArrowsShown = -1; // the page line's arrow state last drawn

private:
    void AttachPreview(CNewDCPreview& preview, UINT id, CPrintDocument* document, int zoom, int landscape);
};
