// CZahlungenDlg: all payments of one invoice with their total, and new, change, delete,
// reverse and print. Invariants:
// 1. The dialog changes the invoice's payments in memory only; Geaendert tells the caller to
//    store the invoice. The one record it stores itself is the company's new default payment
//    method (through CZulauf::AddPayment).
// 2. A row's item data is its payment's index in the invoice; every change refills or rewrites
//    rows from the invoice, so rows and payments never drift apart.
// 3. Deleting marks every selected payment first and compacts the list once afterwards:
//    deleting payments 1 and 3 of 5 keeps exactly the other three.
// 4. Summe is the 64-bit sum of the shown amounts; "Ändern", "Löschen" and "Storno" are
//    enabled exactly while a row is selected.
// 5. Outside texts (the invoice number and the company name) enter the heading escaped.
#pragma once

#include "ui/newdialog.h"

#include <cstdint>

class CNewListCtrl2;
class CZulauf;

constexpr UINT kZahlungenTemplate = 188;

class CZahlungenDlg : public CNewDialog {
public:
    enum : int {
        kHeading = 1002,
        kList = 1005,
        kTotals = 1008,
        kNew = 1099,
        kChange = 1004,
        kDelete = 1083,
        kStorno = 49175,
        kPrint = 1078,
    };

    CZahlungenDlg(CZulauf* invoice, CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The three texts the dialog shows, from the invoice and the company caches.
    void BuildTexts();
    void SetPaymentRow(int index, int row);
    void RefillList(int select);
    void UpdateTotal();
    void UpdateButtons();
    void OnNew();
    void OnChange();
    void OnDelete();
    void OnStorno();
    void OnPrint();
    CNewListCtrl2* GetList() const;

    CZulauf* Rechnung;
    CString Titel;
    CString FirmaZeile;
    CString RechnungZeile;
    bool Geaendert = false;
    int64_t Summe = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int FirstSelected() const;
    // Appends a payment made by the editor and shows it selected; false when nothing came.
    void ShowAdded(int index);
};
