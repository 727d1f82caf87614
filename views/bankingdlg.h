// CBankingDlg: main-window page 13, the bank transactions of the banking product in two views:
// "Neue Umsätze" (the debits not yet dealt with, each with the invoice recognised for it) and
// "Gebuchte Umsätze" (the transactions dealt with in the view's period). Invariants:
// 1. The view, the booked view's period and the row to reselect outlive the page; the open-
//    invoice table is built once when the page opens and takes the figures of every invoice
//    booked while it is open.
// 2. Every fill reads the banking file once; a row's item data is the transaction's id.
//    Outside texts (names, purposes, notes, accounts, company names, invoice numbers) enter the
//    cells escaped.
// 3. Booking saves the invoice first and marks the transaction only after that worked; a row
//    leaves the list only when its transaction was marked (or is gone). A failed save is
//    reported once and ends the command, and the rows left show the state on disk.
// 4. The automatic booking takes only rows recognised as exactly one unpaid invoice: a row
//    whose only match is a paid invoice stays with its red recognition text, for the user to
//    decide in the details dialog. After the run every row it left is written anew and says
//    why: red when its only match was paid before the run or was booked by an earlier row
//    of the run, "mehrere Rechnungen" when several match.
// 5. The refresh starts the banking program only from an absolute path to a regular executable
//    file, with an argument vector; when it cannot start, the page says so and reads the files
//    again. The watch of a running program ends with the page, and its notice then never comes.
#pragma once

#include "core/daterange.h"
#include "core/processwatch.h"
#include "intake/banking/bankingbooking.h"
#include "frame/mainchilddlg.h"
#include "intake/banking/openinvoicetable.h"
#include "views/newlistctrl4.h"

#include <cstdint>

class CBankingItem2;
class CHtmlTextCtrl;

// The view the page shows (0 new, 1 booked), the booked view's period (today minus 30 days to
// today at its first use) and the transaction whose row the next fill selects. Transaction ids
// start at 0 (the first record of a variant-1 file), so "none" is an id no record has.
constexpr DWORD kNoTransaction = 0xFFFFFFFF;
int& BankingTab();
CDateRange& BankingPeriod();
DWORD& BankingReselectId();

class CBankingDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CBankingDlg)
public:
    static constexpr UINT kTemplate = 241;
    static constexpr int kListSlot = 7;
    static constexpr int kColumnCount = 7;
    enum : int { kList = 1005, kTitle = 1006, kTotals = 1008, kLine = 1031, kTabs = 1033 };
    enum : int { kNeu = 0, kGebucht = 1 };
    enum : int { kColDate = 0, kColName, kColPurpose, kColNote, kColRecognition, kColAmount, kColAccount };

    CBankingDlg();
    BOOL OnInitDialog() override;

    void SelectTab(int tab);
    void UpdateHeader();
    void FillList();
    void UpdateStatusLine();
    // The cells of a transaction's row by column id, for the columns whose bit (1 << id) is set
    // in `wanted`; the number of invoices it is taken to pay (tab 0) or booked to (tab 1).
    int RowTexts(const CBankingItem2& t, int tab, CStringArray& texts, uint32_t wanted) const;

    CNewListCtrl4 m_list;
    OpenInvoiceTable m_table;
    int m_recognised = 0;
    CProcessWatch m_watch;

protected:
    afx_msg void OnShowTransaction();
    afx_msg void OnAutoBook();
    afx_msg void OnRemove();
    afx_msg void OnRestore();
    afx_msg void OnShowInvoice();
    afx_msg void OnColumns();
    afx_msg void OnChoosePeriod();
    afx_msg void OnRefreshBanking();
    afx_msg void OnRefreshEnded();
    afx_msg void OnPrint();
    afx_msg void OnCsv();
    afx_msg void OnTitleClick();
    afx_msg void OnTabClick();
    afx_msg void OnUpdateAutoBook(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRemove(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRestore(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePeriod(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRefresh(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CHtmlTextCtrl* Title() const;
    void ApplyColumns();
    // The first selected row's transaction id; kNoTransaction without a selection.
    DWORD SelectedId() const;
    std::vector<DWORD> SelectedIds() const;
    void DeleteRowsOf(const std::vector<DWORD>& ids);
    // Writes the rows the automatic booking left anew, each with why it was left.
    void ShowSkippedRows(const std::vector<SkippedTransaction>& skipped);
    bool m_refreshOffered = false;
};
