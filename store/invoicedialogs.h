// What the invoice data model hands to the dialogs of invoice entry and master data. Each
// dialog is filled from a record, run modally and read back when it returns IDOK (1).
// Invariants:
// 1. Nothing in the data model opens a window itself: the window layer registers an
//    IInvoiceDialogs at start-up; without one every dialog counts as cancelled.
// 2. The records copy their fields into these plain structures and take them back only after
//    IDOK, so a cancelled dialog changes nothing.
// 3. A dialog with a confirm step calls it last in its OK handling, after its own checks; when
//    the step answers false (it has told the user why) the dialog stays open with the values
//    as they were typed.
#pragma once

#include "core/date.h"

#include <functional>

class CWnd;
class CZulauf;

struct RechnungDlgData { // dialog 158 "Rechnung"
    CString nummer;
    CDate datum, faellig, skontoBis;
    CString text;
    int mehrereSaetze = 0;
    int gruppe = -1;
    int skonto = 0;
    CString dokumentPfad;  // full path in the document folder; empty = no document
    CString quelldatei;    // pending source path
    CString ursprungsname; // source file name
    uint32_t objectId = 0;
    int32_t firmaId = 0;
    int mwstSatz[3] = {};
    int netto[3] = {};
    int brutto[3] = {};
    int zahlart = -1;                                    // 0 or above: pay at once
    int zahlBetrag = 0;                                  // 0: the computed amount
    std::function<bool(const RechnungDlgData&)> confirm; // stores the invoice (invariant 3)
};

struct ZahlungEditDlgData { // dialog 186 "Zahlung"
    // The company and invoice lines as plain text; the dialog escapes them into its markup.
    CString companyText, invoiceText;
    CDate datum;
    int betrag = 0;
    int zahlart = 0;
    CString text;
    int mode = 0; // 0 new, 1 reverse (title 337), 2 change (title 336)
};

struct ZahlungenDlgData { // dialog 188 "Zahlungen"
    CString title, companyLine, invoiceNumber;
    int changed = 0;
};

struct FirmaDlgData { // dialog 176 "Firma"
    int nummer = 0;
    CString name;
    int reserved = 0;
    uint32_t objectId = 0;
    std::function<bool(const FirmaDlgData&)> confirm; // stores the company (invariant 3)
};

struct GruppeEditDlgData { // dialog 150, and 239 with the accounts
    CString name;
    int symbol = -1;
    int isDefault = 0;
    int symbolBitmapId = 264;
    int newEntry = 0;
    bool withAccounts = false;
    unsigned long accounts[3] = {};
};

struct GruppenDlgData { // dialog 148 "Gruppen"
    class CGruppen* list = nullptr;
    int titleId = 0, imageListId = 0, symbolBitmapId = 264;
    int changed = 0;
};

class IInvoiceDialogs {
public:
    virtual ~IInvoiceDialogs() = default;
    virtual int RunRechnungDlg(CWnd* parent, RechnungDlgData& data) = 0;
    virtual int RunZahlungEditDlg(CWnd* parent, ZahlungEditDlgData& data) = 0;
    // The payments dialog works on the invoice's payments in memory.
    virtual int RunZahlungenDlg(CWnd* parent, CZulauf& invoice, ZahlungenDlgData& data) = 0;
    virtual int RunFirmaDlg(CWnd* parent, FirmaDlgData& data) = 0;
    virtual int RunGruppeEditDlg(CWnd* parent, GruppeEditDlgData& data) = 0;
    virtual int RunGruppenDlg(CWnd* parent, GruppenDlgData& data) = 0;
};

// Registers the dialogs (null removes them); returns the previous registration.
IInvoiceDialogs* SetInvoiceDialogs(IInvoiceDialogs* dialogs);
IInvoiceDialogs* GetInvoiceDialogs();
