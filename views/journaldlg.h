// CJournalDlg: the invoice journal (page 11): one row per invoice of the list period (and of
// one group, when chosen) and per VAT slot that holds an amount, with the slot's rate, net,
// VAT and gross and the booking account the group gives that slot. Invariants:
// 1. A row's item data is slot << 24 | (record id & 0xFFFFFF); rows are found by it.
// 2. The group filter and the row to reselect outlive the page; the period is the list period.
// 3. Fills and row updates sort by date; rows of one date keep their order.
// 4. A change to an invoice updates its row in place unless rows may appear or disappear (a
//    second slot, another group under a group filter, several rows of the invoice): then the
//    page is refilled.
// 5. Date is always a visible column; with no visible column stored, the default set shows.
// 6. An invoice without a group has an empty account; outside texts enter the cells escaped.
// 7. The list is an owner-data list over m_rows: a fill keeps each row's invoice and slot and
//    the column sums in one pass over the store; texts are made for the rows painted.
#pragma once

#include "frame/mainchilddlg.h"
#include "views/invoicecommands.h"
#include "views/journalrowtable.h"
#include "views/newlistctrl4.h"

class CZulauf;

constexpr UINT IDD_JOURNAL_PAGE = 238;
constexpr UINT IDC_JOURNAL_LIST = 1005;
constexpr UINT IDC_JOURNAL_HEADER = 1006;
constexpr UINT IDC_JOURNAL_TOTALS = 1008;
constexpr UINT IDC_JOURNAL_GROUP = 1023;
constexpr UINT kJournalFirstColumn = 1576;
constexpr int kJournalColumnCount = 11;
constexpr int kJournalListDef = 5;

extern int JournalGroupFilter;
extern uint32_t JournalSelectItem;

class CJournalDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CJournalDlg)
public:
    CJournalDlg();
    ~CJournalDlg() override;

    BOOL OnInitDialog() override;
    // The eleven cell texts of an invoice's slot, in column-id order; only those whose bit
    // (1 << id) is set in `wanted`, the others empty.
    static void RowTexts(const CZulauf& invoice, int slot, CStringArray& texts, uint32_t wanted = ~0u);
    static DWORD ItemData(uint32_t id, int slot) { return DWORD(slot) << 24 | (id & 0xFFFFFF); }
    static bool Taken(const CZulauf& invoice);

    void FillList();
    int AddRow(const CZulauf& invoice, int slot, int row);
    void UpdateSums();
    void UpdateHeader();
    void UpdateGroupLink();
    void RefreshPage();
    int RefreshInvoice(const CZulauf& invoice, int row);

    CNewListCtrl4 m_list;
    JournalRowTable m_rows{m_list};

protected:
    afx_msg void OnDestroy();
    afx_msg void OnNewInvoice();
    afx_msg void OnEditInvoice();
    afx_msg void OnShowInvoice();
    afx_msg void OnPay();
    afx_msg void OnShowPayments();
    afx_msg void OnShowCompany();
    afx_msg void OnDuplicate();
    afx_msg void OnInsertPdf();
    afx_msg void OnChooseFile();
    afx_msg void OnScan();
    afx_msg void OnDelete();
    afx_msg void OnPeriod();
    afx_msg void OnCustomize();
    afx_msg void OnPrint();
    afx_msg void OnCsv();
    afx_msg void OnHeaderClick();
    afx_msg void OnGroupClick();
    afx_msg void OnUpdateInsertPdf(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    afx_msg void OnListDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    int SelectedRow() const;
    int LoadSelected(CZulauf& invoice) const;
    void SaveAndRefresh(CZulauf& invoice, int row);
    void SelectItem(DWORD data);
    // The shared invoice commands on this page's selected row.
    CInvoiceCommands m_commands{this, [this](CZulauf& z) { return LoadSelected(z) >= 0; },
                                [this](CZulauf& z) { RefreshInvoice(z, -1); }};
};
