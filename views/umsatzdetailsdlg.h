// CUmsatzDetailsDlg: one bank transaction with the invoices recognised for it; when the caller
// offers booking, the user chooses the invoice the payment goes to (a candidate, or any other
// open invoice after "Alle offenen Rechnungen anzeigen..."). Invariants:
// 1. The dialog changes nothing: the caller books after OK with the chosen invoice's id.
// 2. OK is possible only with booking offered and an invoice row selected; choosing an invoice
//    that is no candidate and whose open amount is below the payment asks first.
// 3. Outside texts (the transaction's texts, company names, invoice numbers) enter the lists
//    escaped.
#pragma once

#include "core/mydwordarray.h"
#include "ui/newdialog.h"
#include "views/newlistctrl4.h"

class CBankingItem2;
class CZulauf;

class CUmsatzDetailsDlg : public CNewDialog {
public:
    static constexpr UINT kTemplate = 242;
    enum : int { kFields = 1005, kInvoices = 1006, kMessage = 1219, kAllOpenLink = 1220 };

    CUmsatzDetailsDlg(const CBankingItem2& transaction, CWnd* parent);
    BOOL OnInitDialog() override;

    void FillInvoices();
    void UpdateButtons();
    // The open amount shown for an invoice: gross minus payments, 0 when that is negative.
    static int OpenAmount(const CZulauf& invoice);

    CMyDWordArray m_candidates; // filled by the caller
    BOOL m_booking = FALSE;     // set by the caller: "Zahlung eintragen" offered
    BOOL m_allOpen = FALSE;
    DWORD m_chosenId = 0; // the invoice chosen with OK
    CNewListCtrl4 m_fields;
    CNewListCtrl4 m_invoices;

protected:
    void OnOK() override;
    afx_msg void OnAllOpen();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void AddField(UINT labelId, const CString& value);
    void AddInvoiceRow(const CZulauf& invoice);
    bool IsCandidate(DWORD id) const;
    bool InvoicesShown() const;
    const CBankingItem2& m_transaction;
};
