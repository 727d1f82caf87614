// CListeDlg: the main-window page that lists invoices, in one of three modes that the frame
// (or the page's own search) sets in ListPageMode: 0 the open invoices, 1 all invoices of the
// list period and a group, 2 a search result. Invariants:
// 1. Every fill walks the store once in block order and keeps the invoices of the mode's
//    filter; rows carry the record id as item data and are found by it, never by position.
// 2. Row states are computed against today and today + "VorFaelligTage" (at least 1) as taken
//    when the page was made; unpaid: 4 due on or before today (an empty due date counts as
//    before), else 3 due on or before the soon-due limit, else 2 discount still open after
//    today, else 0. Paid invoices, and every invoice with colouring off, are 0.
// 3. Commands act on the first selected row: they load its record by id, change it, save it
//    and update that row only. The list is refilled only when the set of rows may change
//    (period, group, search, customising, deleting 10 rows or more).
// 4. Deleting walks the selected ids collected before the first delete; a delete that fails is
//    reported and leaves its row.
// 5. The list definition and sort column are read from the slot of the mode the page was made
//    in (1 open, 2 all and search) and stored under the slot of the mode the page shows when
//    they are stored: the mode it was made in, or 2 after its own search. The frame sets the
//    next page's mode before this page is destroyed, so leaving never asks ListPageMode. The
//    sort column is stored when the user sorts (WM_LIST_SORTED, before any page made next reads
//    it) and again on leaving, each time only when it differs from the one last read or stored.
// 6. Outside texts (company, number, text, group) enter the cells escaped, so no company name
//    can act as a cell tag.
// 7. The list is an owner-data list over m_rows: a fill keeps each invoice's fields and its
//    row state and sums in one pass over the store; texts are made for the rows painted.
#pragma once

#include "core/date.h"
#include "frame/mainchilddlg.h"
#include "store/invoicesearch.h"
#include "views/invoicecommands.h"
#include "views/invoicerowtable.h"
#include "views/newlistctrl4.h"

class CZulauf;
class CHtmlTextCtrl;

constexpr UINT IDD_LISTE_PAGE = 134;
constexpr int IDC_LISTE_LIST = 1005;
constexpr int IDC_LISTE_HEADER = 1006;
constexpr int IDC_LISTE_GROUP = 1023;
constexpr int IDC_LISTE_TOTALS = 1008;
constexpr UINT kListeFirstColumn = 1024; // the invoice columns (views/invoicecolumns.h)
constexpr int kListeColumnCount = 21;

// Shows all invoices of a group (the sums and statistics pages): mode 1, the group as filter,
// and the all-invoices page asked for.
void ShowGroupInvoices(int group);

class CListeDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CListeDlg)
public:
    CListeDlg();

    BOOL OnInitDialog() override;

    // The row state of an invoice by invariant 2.
    int GetRowState(const CZulauf& invoice) const;
    bool IsInFilter(const CZulauf& invoice) const;
    void FillList();
    int AddRow(const CZulauf& invoice, int row);
    void UpdateSums();
    void UpdateHeader();
    void UpdateGroupChooser();
    // Shows a new (row -1) or changed invoice; in mode 1 an invoice outside the period moves
    // the period to the invoice's month and refills.
    void RefreshInvoice(const CZulauf& invoice, int row);

    CNewListCtrl4 m_list;
    InvoiceRowTable m_rows{m_list};
    int m_bFarbig = 1;
    CDate m_today;
    CDate m_soonLimit;
    int m_nLoadSlot = 1;
    // The mode this page shows (invariant 5) and the sort column last read or stored.
    int m_nShownMode = 0;
    int m_nLoadedSortId = 0;
    // The search text made ready by each fill, so that the invoices are tested against it
    // without lower-casing it again for each one.
    CInvoiceSearch m_search{""};

protected:
    afx_msg void OnNewInvoice();
    afx_msg void OnEditInvoice();
    afx_msg void OnShowInvoice();
    afx_msg void OnPay();
    afx_msg void OnShowPayments();
    afx_msg void OnShowCompany();
    afx_msg void OnDuplicate();
    afx_msg void OnInsertPdf();
    afx_msg void OnScan();
    afx_msg void OnChooseFile();
    afx_msg void OnDelete();
    afx_msg void OnSearch();
    afx_msg void OnChoosePeriod();
    afx_msg void OnCustomize();
    afx_msg void OnPrintList();
    afx_msg void OnExportCsv();
    afx_msg void OnHeaderClick();
    afx_msg void OnGroupClick();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnUpdateInsertPdf(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePeriod(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void InitList();
    // Appends the invoice to the row table (EndRows shows it).
    void AppendInvoice(const CZulauf& invoice);
    // The first selected row and its invoice; -1 when none is selected or it cannot be loaded.
    int LoadSelected(CZulauf& invoice);
    void SaveAndUpdateRow(CZulauf& invoice, int row);
    void RefreshAll();
    void StoreOnLeave();
    // Invariant 5: stores the sort column when it is not the one last read or stored.
    void StoreSort();
    CString PrintTitle() const;
    CHtmlTextCtrl* Header() const;
    CHtmlTextCtrl* GroupChooser() const;
    int StoreSlot() const;
    int DefaultSortId() const;
    // The shared invoice commands on this page's selected row.
    CInvoiceCommands m_commands{this, [this](CZulauf& z) { return LoadSelected(z) >= 0; },
                                [this](CZulauf& z) { RefreshInvoice(z, -1); }};
};
