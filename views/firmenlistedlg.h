// CFirmenListeDlg: main-window page 4, the list of companies with the sum of their invoices,
// the sum of their payments and their balance, in two views: "Alle Firmen" (every company, the
// amounts of the list period and the balance up to its end) and "Suchen" (the companies that
// match a term, over all dates). Invariants:
// 1. The view, the search term and the company to select outlive the page.
// 2. Every fill reads the companies once from the store into the company caches, walks the
//    invoices once into their sums (CFirmenSummen) and keeps a row of each company shown in
//    the row table (FirmenRowTable); a row's item data is the company's id. The list is an
//    owner-data list: texts are made for the rows painted, printed or exported.
// 3. Sums and balances are 64-bit; a sum the company has none of stays empty, a balance it has
//    none of reads 0,00.
// 4. Deleting removes each company with its invoices (records first, documents after); a
//    failed delete has been reported by the store and the list is read again.
// 5. Company names and the search term enter markup escaped.
#pragma once

#include "frame/mainchilddlg.h"
#include "views/firmenrowtable.h"
#include "views/firmensummen.h"
#include "views/newlistctrl4.h"

#include <cstdint>

class CHtmlTextCtrl;

// The view the company list shows (0 "Alle Firmen", 1 "Suchen").
int& FirmenListeTab();
// The last term accepted for "Suchen".
CString& FirmenSuchbegriff();
// The company whose row the next fill selects (0: none).
uint32_t& FirmenListeSelectId();

class CFirmenListeDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CFirmenListeDlg)
public:
    static constexpr UINT kTemplate = 177;
    static constexpr int kListSlot = 8;
    enum : int { kList = 1005, kTitle = 1006, kTotals = 1008, kLine = 1031, kTabs = 1033 };
    enum : int { kAlle = 0, kSuchen = 1 };
    static constexpr int kColumnCount = 5;

    CFirmenListeDlg();
    BOOL OnInitDialog() override;

    void SelectTab(int tab);
    void FillList();
    void UpdateTotals();
    // The five cells of a company's row (invariant 3); `sums` may be null.
    static void RowTexts(uint32_t number, const CString& name, const CFirmenSummen::Sums* sums,
                         CString (&texts)[kColumnCount]);

    CNewListCtrl4 m_list;
    FirmenRowTable m_rows{m_list};

protected:
    afx_msg void OnNewCompany();
    afx_msg void OnEditCompany();
    afx_msg void OnDeleteCompanies();
    afx_msg void OnShowCompany();
    afx_msg void OnSearch();
    afx_msg void OnNewInvoice();
    afx_msg void OnInsertPdf();
    afx_msg void OnPrint();
    afx_msg void OnExportCsv();
    afx_msg void OnChoosePeriod();
    afx_msg void OnTitleClick();
    afx_msg void OnTabClick();
    afx_msg void OnUpdateInsertPdf(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePeriod(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void InitList();
    void UpdateTitle();
    int SetCompanyRow(uint32_t id, int row);
    // The first selected row's company id; 0 without a selection.
    uint32_t SelectedCompany() const;
    bool AskSearchTerm();
    CString PrintHeading() const;
    CHtmlTextCtrl* Title() const;
};
