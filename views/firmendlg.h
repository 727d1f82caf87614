// CFirmenDlg: main-window page 6, the account of the current company: its invoices and payments
// of the list period in three views ("Komplett" with the carried and the running balance,
// "Rechnungen" in the invoice columns, "Zahlungen"), with the invoice, payment and company
// commands. Invariants:
// 1. The current company (CurrentCompanyId), the current view and the invoice to select outlive
//    the page; the current company is kept in "FirmenID" between runs.
// 2. A row's item data is its position in the page's side table; entry 0 is the carried-balance
//    row. Each entry names its invoice id and its payment index (-1: the invoice itself), so any
//    id and any payment index is addressed without aliasing.
// 3. The carried balance ("Komplett", only for a period with a fixed end) is the payments minus
//    the owed amounts (CFirmenSummen) of everything dated before the period's start; its row
//    names the day before the start.
// 4. Rows sort by date: the carried row first, then empty dates, then the earlier date; on one
//    day the invoices before the payments; rows of one kind and day keep the store's order.
// 5. The running balance starts at the carried balance; a payment adds its amount, an invoice
//    subtracts its gross amount and adds back the Skonto its row shows. Balances are 64-bit.
// 6. After a change the rows are read again from the store, so what is shown is what is
//    stored; a failed save or delete is reported with the store's error.
// 7. Outside texts (company name, invoice number and text, payment note) enter markup escaped.
#pragma once

#include "core/date.h"
#include "frame/mainchilddlg.h"
#include "views/newlistctrl4.h"
#include "views/invoicecommands.h"

#include <cstdint>
#include <vector>

class CHtmlTextCtrl;
class CZulauf;

// The view the account page shows (0 "Komplett", 1 "Rechnungen", 2 "Zahlungen").
int& FirmenKontoTab();
// The invoice whose row the next fill of the account page selects (0: none).
uint32_t& FirmenKontoSelectId();

class CFirmenDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CFirmenDlg)
public:
    static constexpr UINT kTemplate = 189;
    enum : int { kList = 1005, kTitle = 1006, kTotals = 1008, kCaption = 1017, kLine = 1031, kTabs = 1033 };
    enum : int { kKomplett = 0, kRechnungen = 1, kZahlungen = 2 };

    struct RowRef {
        uint32_t invoiceId = 0; // 0: the carried-balance row
        int payment = -1;       // the payment's index in its invoice; -1 for the invoice
        CDate date;
        int64_t amount = 0; // the invoice's gross amount or the payment's amount
        int64_t skonto = 0; // the Skonto the invoice's row shows (0 when none)
    };

    CFirmenDlg();
    BOOL OnInitDialog() override;

    void SelectTab(int tab, bool force);
    void FillList();
    // The running balance ("Komplett") or the totals of the other views.
    void UpdateBalance();
    // Shows a new or changed invoice: a date outside the period moves the period to its month;
    // the list is read again and the invoice's row selected.
    void ShowChangedInvoice(const CZulauf& invoice);
    // The side-table entry of a row; null for a row that has none.
    const RowRef* RefOfRow(int row) const;
    int64_t GetCarriedBalance() const { return m_carried; }
    int FirstSelectedRow() const;

    CNewListCtrl4 m_list;

protected:
    afx_msg void OnNewInvoice();
    afx_msg void OnChooseFile();
    afx_msg void OnScan();
    afx_msg void OnInsertPdf();
    afx_msg void OnEditInvoice();
    afx_msg void OnPay();
    afx_msg void OnEditPayment();
    afx_msg void OnEditRow();
    afx_msg void OnDeleteRows();
    afx_msg void OnShowInvoice();
    afx_msg void OnDuplicate();
    afx_msg void OnNewCompany();
    afx_msg void OnEditCompany();
    afx_msg void OnDeleteCompany();
    afx_msg void OnChooseCompany();
    afx_msg void OnCustomize();
    afx_msg void OnPrint();
    afx_msg void OnChoosePeriod();
    afx_msg void OnTitleClick();
    afx_msg void OnCaptionClick();
    afx_msg void OnTabClick();
    afx_msg void OnUpdateInvoiceRow(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePaymentRow(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDeleteRows(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCompany(CCmdUI* pCmdUI);
    afx_msg void OnUpdateInsertPdf(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCustomize(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void InitList();
    void SetUpColumns(int tab);
    void UpdateCaption();
    void UpdateTitle();
    void Refill();
    void AddInvoiceRow(const CZulauf& invoice);
    void AddPaymentRow(const CZulauf& invoice, int index);
    void AddCarriedRow();
    void WriteRunningBalance();
    void SelectRememberedInvoice();
    // The first selected row's entry; null without a selection or for the carried row.
    const RowRef* SelectedRef() const;
    bool LoadSelectedInvoice(CZulauf& invoice, int& payment) const;
    // Saves a changed invoice; false (and the rows read again) when the store refused.
    bool SaveChangedInvoice(CZulauf& invoice);
    void SetCurrentCompany(uint32_t id);
    void StepCompany(bool forward);
    CString PrintHeading() const;
    CHtmlTextCtrl* Title() const;
    CHtmlTextCtrl* Caption() const;
    // Invariant 4, on the rows' item data.
    static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM page);

    std::vector<RowRef> m_rows;
    int64_t m_carried = 0;
    CDate m_today;
    // The shared invoice commands on this page's selected invoice row (not a payment row); new
    // invoices from the clipboard belong to the page's company.
    CInvoiceCommands m_commands{this,
                                [this](CZulauf& z) {
                                    int payment = -1;
                                    return LoadSelectedInvoice(z, payment) && payment < 0;
                                },
                                [this](CZulauf& z) { ShowChangedInvoice(z); }};
};
