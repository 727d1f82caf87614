// CZahlungEditDlg: one payment of an invoice: date, payment method, note and amount, for a new
// payment, a reversal or a change. Invariants:
// 1. The company and invoice lines are outside texts: they enter the markup escaped, in bold.
// 2. OK needs a date: without one the date message is shown, the date field takes the focus
//    and the dialog stays open.
// 3. The method combo lists "new payment method" (value 400) first, then every existing method
//    sorted by name with its symbol. Choosing 400 makes a new method through its entry editor;
//    only a new method that was confirmed and saved becomes the choice, otherwise the previous
//    choice comes back.
// 4. The fields are taken back by the caller only after IDOK.
#pragma once

#include "core/date.h"
#include "platform/mfc/gdiobjects.h"
#include "ui/newdialog.h"

constexpr UINT kZahlungEditTemplate = 186;

class CZahlungEditDlg : public CNewDialog {
public:
    enum : int {
        kHeading = 1002,
        kPicture = 1221,
        kCompanyLine = 1017,
        kInvoiceLine = 1117,
        kDate = 1014,
        kMethod = 1119,
        kNote = 1115,
        kAmount = 1116,
    };
    enum Mode : int { kNew = 0, kReversal = 1, kChange = 2 };
    static constexpr int kNewMethodValue = 400;

    explicit CZahlungEditDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnZahlartChange();

    int Zahlart = 0;
    CString Notiz;
    CDate Datum;
    int Betrag = 0;
    int Modus = kNew;
    CString FirmaZeile;
    CString RechnungZeile;

private:
    void FillMethods();

    CBitmap m_reversalPicture;
};
