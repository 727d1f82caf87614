// CHandbuchDlg: the manual page (page 14): the program's manual, a PDF file, and the update
// notes, a text file, on the two tabs "Handbuch" and "Updates"; the side bar's contents list
// shows the manual's bookmarks, and a double click there shows that page. Invariants:
// 1. The files are looked for in "manual/" below the base folder, then in "manual/" of the
//    program folder (the installed share folder); in each, the current language's file first,
//    then the German one ("manual_de.pdf", "update_de.txt").
// 2. The files are read again on every visit, after the page is shown (a posted command 1237).
//    The contents list is emptied first and filled only from a manual that opened.
// 3. The tab and the manual's scroll position outlive the page (ManualViewState): the
//    position is kept when the page is left on the manual tab and stays as it was when it is
//    left on the notes.
// 4. A file that is missing or cannot be read shows, in place of its view, what is missing and
//    where the program looked; printing that tab does nothing.
// 5. "Ausgabe" and "Liste drucken" print the tab shown: the manual through the print dialog,
//    the notes into the shared print documents (portrait and landscape, the margins of
//    "DruckenRand"), which the print page then shows.
#pragma once

#include "app/mydlgbar.h"
#include "app/reportctrl.h"
#include "documents/pdfviewer2.h"
#include "frame/mainchilddlg.h"

constexpr UINT IDD_HANDBUCH_PAGE = 250;
constexpr UINT IDC_HANDBUCH_HEADING = 1002;
constexpr UINT IDC_HANDBUCH_TABS = 1033;
constexpr UINT IDC_HANDBUCH_PDF = 1240;
constexpr UINT IDC_HANDBUCH_NOTES = 1238;
constexpr UINT IDC_HANDBUCH_LOAD = 1237;
constexpr UINT IDC_HANDBUCH_MISSING = 1236;

// What the manual page keeps between its visits.
struct ManualViewState {
    int tab = 0;       // 0 manual, 1 update notes
    int scrollPos = 0; // pixels of the manual view
};
ManualViewState& GetManualViewState();

// The file a manual page shows: pattern "manual_%s.pdf" or "update_%s.txt" (invariant 1). When
// none exists, the German file below the base folder (which then does not exist either).
CString FindManualFile(const char* pattern);

class CHandbuchDlg : public CMainChildDlg, public IManualContents {
    DECLARE_DYNAMIC(CHandbuchDlg)
public:
    CHandbuchDlg();
    ~CHandbuchDlg() override;

    BOOL OnInitDialog() override;
    void SetTab(int tab);
    void GotoPage(int page) override;

    CPdfViewer2 m_pdf;
    CReportCtrl m_notes;
    CString m_manualPath;
    CString m_notesPath;
    bool m_manualLoaded = false;
    bool m_notesLoaded = false;

protected:
    afx_msg void OnLoadPdf();
    afx_msg void OnPrint();
    afx_msg void OnUpdatePrint(CCmdUI* pCmdUI);
    afx_msg void OnTabClicked();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void FillContents();
    void ShowMissing();
    void FitPdfWidth();
};
