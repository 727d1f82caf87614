// CSummenDlg: the sums page "Kontensummen" (page 9): net, VAT and gross of the list period's
// invoices per invoice group and VAT rate, with the group's booking account, totals below,
// a rate filter, printing and CSV. Invariants:
// 1. The rate filter outlives the page (SumsRateFilter, 10000 = all rates); the rate list the
//    filter offers lives with the page and is rebuilt by every fill.
// 2. Every change of period or filter redoes, in this order, the rate link, the header, the
//    fill and the totals.
// 3. Totals are 64-bit sums of the amount columns as shown.
#pragma once

#include "frame/mainchilddlg.h"
#include "ui/newlistctrl3.h"
#include "views/kontensummen.h"

class CHtmlTextCtrl;

constexpr UINT IDD_SUMMEN_PAGE = 218;
constexpr UINT IDC_SUMMEN_LIST = 1005;
constexpr UINT IDC_SUMMEN_HEADER = 1006;
constexpr UINT IDC_SUMMEN_TOTALS = 1008;
constexpr UINT IDC_SUMMEN_RATE = 1065;

extern int SumsRateFilter;

class CSummenDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CSummenDlg)
public:
    CSummenDlg();
    ~CSummenDlg() override;

    BOOL OnInitDialog() override;
    void FillSums();
    void UpdateSums();
    void UpdateHeader();
    void UpdateRateLink();
    // "Kontensummen" or "Kontensummen 7,00 %".
    CString Title() const;

    CNewListCtrl3 m_list;
    std::vector<int> m_rates;

protected:
    int SelectedGroup();
    afx_msg void OnShowInvoices();
    afx_msg void OnUpdateShowInvoices(CCmdUI* pCmdUI);
    afx_msg void OnPeriod();
    afx_msg void OnPrint();
    afx_msg void OnCsv();
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    afx_msg void OnHeaderClick();
    afx_msg void OnRateClick();
    afx_msg void OnListDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Refresh();
    void AddRow(const CKontenSummen::Row& row);
};
