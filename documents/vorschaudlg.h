// CVorschauDlg: a modal, resizable dialog that shows one PDF file page by page and prints it.
// Invariants:
// 1. The current page lies in 0 .. page count - 1; the page line reads "Seite n von m" with m at
//    least 1 and shows its step arrows only for more than one page.
// 2. A missing file gives an empty view (page 1 of 1, no arrows). A file that is there but could
//    not be read counts no page: the page line says that it is not readable and the view why.
//    "Drucken" is enabled only while a document is open, so it never prints nothing.
// 3. The controls follow the dialog's size through two grids (the view, a gap and the button
//    row); the grids are laid out again only when the client size changed.
// 4. The file is only read.
#pragma once

#include "documents/pdfviewctrl.h"
#include "ui/gridlayout.h"
#include "ui/newdialog.h"

class CHtmlTextCtrl;

constexpr UINT kVorschauTemplate = 170;
constexpr int kVorschauView = 1001;
constexpr int kVorschauPageLine = 1077;
constexpr int kVorschauPrint = 1078;
constexpr UINT kPageOfString = 149; // "Seite %d von %d"

class CVorschauDlg : public CNewDialog {
public:
    explicit CVorschauDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The title for a path: the part after its last "\", "/" or ":".
    static CString TitleFor(const CString& path);
    CString PageLineText() const;
    void StepPage(int arrow);
    int GetPageCount() const { return m_view.m_nPageCount; }

    CString m_strPath;
    int m_nPage = 0;
    CPdfViewCtrl m_view;
    GridLayout m_mainGrid;
    GridLayout m_buttonGrid;
    CHtmlTextCtrl* m_pPageLine = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int UnitsX(int units) const;
    int UnitsY(int units) const;
    void SetUpGrids();
    void LayOut();
    void UpdatePageLine();

    bool m_bGrids = false;
    SIZE m_lastClient{0, 0};
};
