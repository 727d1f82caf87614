// CZahlungJournalDlg: main-window page 12, the payment journal: every payment of every invoice
// whose date lies in the journal's period, optionally of one payment method, with change,
// reverse, delete, print and CSV. Invariants:
// 1. JournalPeriod and JournalZahlartFilter outlive the page for the program's run; the rows
//    are rebuilt from the store on opening and after every change, nothing is cached.
// 2. A row's item data is its position in the page's side table of (invoice id, payment
//    index), so any id and any payment index is addressed without aliasing.
// 3. Deleting collects the selected payments first, then loads each invoice once, empties its
//    marked payments, compacts and saves it once.
// 4. A failed save (reported by the store) changes nothing shown: the journal is read again.
// 5. The totals band shows the 64-bit sum of the amount column under that column, only while
//    the column is shown.
// 6. The list is the report list with the column definitions 1600..1606 and list definition 6;
//    column 0 (the date) is always shown. Outside texts enter its cells escaped.
// 7. The list is an owner-data list over m_rows (record i is the payment of m_refs[i]); texts
//    are made for the rows painted, the amount's sum in the fill's pass.
#pragma once

#include "core/daterange.h"
#include "frame/mainchilddlg.h"
#include "views/newlistctrl4.h"
#include "views/paymentrowtable.h"

#include <cstdint>
#include <vector>

class CNewListCtrl2;
class CZahlung;
class CZulauf;

constexpr UINT kZahlungJournalTemplate = 240;

// The journal's period (today minus 30 days to today at first use) and method filter (400 =
// all methods), kept for the program's run.
CDateRange& JournalPeriod();
int& JournalZahlartFilter();

class CZahlungJournalDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CZahlungJournalDlg)
public:
    static constexpr int kColumnCount = 7;
    static constexpr int kAmountColumn = 5;
    static constexpr int kAllMethods = 400;
    enum : int { kList = 1005, kTotals = 1008, kPeriodHeading = 1006, kMethodHeading = 1023 };

    struct PaymentRef {
        uint32_t invoiceId;
        int payment;
    };

    CZahlungJournalDlg();
    BOOL OnInitDialog() override;

    void FillJournal();
    // Row `row` (-1 appends) shows payment `payment` of `invoice`; the row, -1 when none.
    int SetJournalRow(const CZulauf& invoice, int payment, int row);
    void UpdateTotals();
    void UpdatePeriodHeading();
    void UpdateMethodHeading();
    void ReselectPayment(const CZulauf& invoice, int payment, int row);
    // The texts of a payment's row by column id, as the columns define them, for the columns
    // whose bit (1 << id) is set in `wanted` (the others empty); outside texts escaped.
    static void RowTexts(const CZulauf& invoice, int payment, CStringArray& texts, uint32_t wanted);
    static void RowTexts(const CZahlung& payment, const CString& number, uint32_t company,
                         CStringArray& texts, uint32_t wanted);
    CNewListCtrl2* GetList() const;
    CNewListCtrl4& GetReportList() { return m_list; }
    // The row of a payment, -1 when it is not shown.
    int FindRow(uint32_t invoiceId, int payment) const;
    const std::vector<PaymentRef>& Refs() const { return m_refs; }

protected:
    afx_msg void OnChoosePeriod();
    afx_msg void OnPeriodHeading();
    afx_msg void OnMethodHeading();
    afx_msg void OnChange();
    afx_msg void OnReverse();
    afx_msg void OnDelete();
    afx_msg void OnPrint();
    afx_msg void OnCsv();
    afx_msg void OnShowInvoice();
    afx_msg void OnShowCompany();
    afx_msg void OnColumns();
    afx_msg void OnUpdateSelectedCount(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEnabled(CCmdUI* pCmdUI);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void ApplyColumns();
    // The selected row's payment; false without a selection.
    bool SelectedRef(PaymentRef& ref, int& row) const;
    // The selected payment's invoice from the store; false when it does not load or no longer
    // has that payment.
    bool LoadSelected(PaymentRef& ref, int& row, CZulauf& invoice) const;
    // The journal read again with its totals (after changes, and after a failed save).
    void Reload();
    // Appends payment `payment` of `invoice` to the rows (EndRows shows it).
    void AppendJournalRow(const CZulauf& invoice, int payment);

    CNewListCtrl4 m_list;
    PaymentRowTable m_rows{m_list};
    std::vector<PaymentRef> m_refs;
};
