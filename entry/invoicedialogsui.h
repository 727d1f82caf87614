// CInvoiceDialogsUi: the invoice and company dialogs behind the data model's dialog seam
// (store/invoicedialogs.h). Invariants:
// 1. While registered it is the one IInvoiceDialogs; Unregister (or destruction) removes it
//    only when it is still the registered one.
// 2. The fields go into the dialog before it opens and come back only after IDOK; the data's
//    confirm step runs inside the dialog's OK with the values as typed, so a failed store keeps
//    the dialog open.
// 3. The invoice dialog offers its "new group" and "new payment method" entries, whose
//    editors are behind this seam too.
#pragma once

#include "store/invoicedialogs.h"

class CRechnungDlg;
class CFirmaDlg;

class CInvoiceDialogsUi : public IInvoiceDialogs {
public:
    CInvoiceDialogsUi() = default;
    ~CInvoiceDialogsUi() override;
    CInvoiceDialogsUi(const CInvoiceDialogsUi&) = delete;
    CInvoiceDialogsUi& operator=(const CInvoiceDialogsUi&) = delete;

    void Register();
    void Unregister();

    int RunRechnungDlg(CWnd* parent, RechnungDlgData& data) override;
    int RunZahlungEditDlg(CWnd* parent, ZahlungEditDlgData& data) override;
    int RunZahlungenDlg(CWnd* parent, CZulauf& invoice, ZahlungenDlgData& data) override;
    int RunFirmaDlg(CWnd* parent, FirmaDlgData& data) override;
    int RunGruppeEditDlg(CWnd* parent, GruppeEditDlgData& data) override;
    int RunGruppenDlg(CWnd* parent, GruppenDlgData& data) override;

    // The hand-over in both directions (for the dialogs' callers and tests).
    static void FillDialog(const RechnungDlgData& data, CRechnungDlg& dlg);
    static void ReadDialog(const CRechnungDlg& dlg, RechnungDlgData& data);
};
