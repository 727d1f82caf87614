/*
 * Runs the invoice, company, payment and group dialogs for callers that deal only with plain data
 * structs. Register makes this object the one GetInvoiceDialogs returns, and the destructor
 * withdraws it. The edit dialogs get their values copied in and give them back only on IDOK. The
 * two list dialogs work directly on the caller's object and report through `changed`, however they
 * end.
 */
#include "entry/invoicedialogsui.h"

#include "entry/firmadlg.h"
#include "entry/gruppendlg.h"
#include "entry/rechnungdlg.h"
#include "entry/zulaufgruppeeditdlg.h"
#include "entry/zahlungendlg.h"
#include "entry/zahlungeditdlg.h"

#include <memory>
#include <type_traits>

namespace {
constexpr int kCancelled = IDCANCEL;
}

CInvoiceDialogsUi::~CInvoiceDialogsUi() {
    Unregister();
}

void CInvoiceDialogsUi::Register() {
    SetInvoiceDialogs(this);
}

void CInvoiceDialogsUi::Unregister() {
    // Clears the registration only while it is this object's own, so one that registered later
    // stays in place.
    if (GetInvoiceDialogs() == this) SetInvoiceDialogs(nullptr);
}

namespace {
// Copies one field between the record's data and the dialog in the direction ToDialog says,
// converting where the two sides store it differently.
template <bool ToDialog, class D, class G> void Move(D& data, G& dlg) {
    // Whichever side is the source is const: the data in FillDialog, the dialog in ReadDialog. `if
    // constexpr` discards the assignment to that side, which would not compile, and remove_cv_t
    // gives the plain type to convert to.
    if constexpr (ToDialog)
        dlg = static_cast<std::remove_cv_t<G>>(data);
    else
        data = static_cast<std::remove_cv_t<D>>(dlg);
}

// The one list of the invoice dialog's fields: FillDialog and ReadDialog both walk it.
template <bool ToDialog, class Data, class Dlg> void ExchangeFields(Data& d, Dlg& dlg) {
    Move<ToDialog>(d.nummer, dlg.Nummer);
    Move<ToDialog>(d.datum, dlg.Datum);
    Move<ToDialog>(d.faellig, dlg.Faellig);
    Move<ToDialog>(d.text, dlg.Titel);
    if constexpr (ToDialog) {
        // The flag is a number in the data and a bool in the dialog, so any value but 0 turns it
        // on and it comes back as 1: a 2 returns as 1.
        dlg.EnterNets = d.mehrereSaetze != 0;
        dlg.RecordId = d.objectId; // the record's id is never read back
    } else {
        d.mehrereSaetze = dlg.EnterNets ? 1 : 0;
    }
    Move<ToDialog>(d.gruppe, dlg.Gruppe);
    Move<ToDialog>(d.skonto, dlg.Skonto);
    Move<ToDialog>(d.skontoBis, dlg.SkontoBis);
    Move<ToDialog>(d.dokumentPfad, dlg.DokumentPath);
    Move<ToDialog>(d.quelldatei, dlg.PendingSource);
    Move<ToDialog>(d.ursprungsname, dlg.OriginalName);
    Move<ToDialog>(d.firmaId, dlg.FirmaId);
    for (int i = 0; i < 3; ++i) {
        Move<ToDialog>(d.mwstSatz[i], dlg.Rates[i]);
        Move<ToDialog>(d.netto[i], dlg.Nets[i]);
        Move<ToDialog>(d.brutto[i], dlg.Gross[i]);
    }
    Move<ToDialog>(d.zahlart, dlg.Zahlart);
    Move<ToDialog>(d.zahlBetrag, dlg.ZahlBetrag);
}
} // namespace

void CInvoiceDialogsUi::FillDialog(const RechnungDlgData& data, CRechnungDlg& dlg) {
    ExchangeFields<true>(data, dlg);
}

void CInvoiceDialogsUi::ReadDialog(const CRechnungDlg& dlg, RechnungDlgData& data) {
    ExchangeFields<false>(data, dlg);
}

int CInvoiceDialogsUi::RunRechnungDlg(CWnd* parent, RechnungDlgData& data) {
    CRechnungDlg dlg(parent);
    dlg.m_bEntryEditors = true;
    FillDialog(data, dlg);
    if (data.confirm) {
        // The references to dlg and data hold because the callback runs inside DoModal, while both
        // still exist.
        dlg.m_confirm = [&dlg, &data] {
            // The check gets a copy: it starts from `data`, so fields the dialog does not return,
            // such as objectId, are filled too. If the confirm step refuses and the user then
            // cancels, the caller's data is unchanged.
            RechnungDlgData typed = data;
            ReadDialog(dlg, typed);
            return data.confirm(typed);
        };
    }
    if (dlg.DoModal() != IDOK) return kCancelled;
    ReadDialog(dlg, data);
    return IDOK;
}

int CInvoiceDialogsUi::RunFirmaDlg(CWnd* parent, FirmaDlgData& data) {
    CFirmaDlg dlg(parent);
    dlg.m_nReserved = data.reserved;
    dlg.m_nNummer = data.nummer;
    dlg.m_strName = data.name;
    dlg.m_nFirmaId = data.objectId;
    // Used for the confirm copy and for the final result, so both take the same fields. The
    // company's objectId is not among them.
    auto read = [&dlg](FirmaDlgData& d) {
        d.nummer = dlg.m_nNummer, d.name = dlg.m_strName, d.reserved = dlg.m_nReserved;
    };
    if (data.confirm) {
        // Captures `read` by reference too, so `read` has to be declared outside this block to be
        // alive when DoModal calls the lambda.
        dlg.m_confirm = [&] {
            FirmaDlgData typed = data;
            read(typed);
            return data.confirm(typed);
        };
    }
    if (dlg.DoModal() != IDOK) return kCancelled;
    read(data);
    return IDOK;
}

int CInvoiceDialogsUi::RunZahlungEditDlg(CWnd* parent, ZahlungEditDlgData& data) {
    CZahlungEditDlg dlg(parent);
    dlg.FirmaZeile = data.companyText;
    dlg.RechnungZeile = data.invoiceText;
    dlg.Datum = data.datum;
    dlg.Betrag = data.betrag;
    dlg.Zahlart = data.zahlart;
    dlg.Notiz = data.text;
    dlg.Modus = data.mode;
    if (dlg.DoModal() != IDOK) return kCancelled;
    // Company line, invoice line and mode go in only; these four values are what the user can
    // change.
    data.datum = dlg.Datum, data.betrag = dlg.Betrag, data.zahlart = dlg.Zahlart, data.text = dlg.Notiz;
    return IDOK;
}

int CInvoiceDialogsUi::RunZahlungenDlg(CWnd* parent, CZulauf& invoice, ZahlungenDlgData& data) {
    CZahlungenDlg dlg(&invoice, parent);
    dlg.Titel = data.title;
    dlg.FirmaZeile = data.companyLine;
    dlg.RechnungZeile = data.invoiceNumber;
    const INT_PTR result = dlg.DoModal();
    // Set for every result, since the dialog was given the invoice itself and closing it without
    // IDOK does not undo changes already made.
    data.changed = dlg.Geaendert ? 1 : 0;
    return int(result);
}

int CInvoiceDialogsUi::RunGruppeEditDlg(CWnd* parent, GruppeEditDlgData& data) {
    std::unique_ptr<CGruppeEditDlg> dlg;
    // A second, non-owning pointer to the same dialog, needed because `dlg` has the base type and
    // does not know Konto. It stays valid when `own` hands the object to `dlg`, and stays null for
    // a group without accounts.
    CZulaufGruppeEditDlg* withAccounts = nullptr;
    if (data.withAccounts) {
        auto own = std::make_unique<CZulaufGruppeEditDlg>(parent);
        withAccounts = own.get();
        for (int a = 0; a < 3; ++a) own->Konto[a] = long(data.accounts[a]);
        dlg = std::move(own);
    } else {
        dlg = std::make_unique<CGruppeEditDlg>(parent);
    }
    dlg->SymbolBitmapId = data.symbolBitmapId;
    dlg->Name = data.name;
    dlg->Symbol = data.symbol;
    dlg->Neu = data.newEntry != 0;
    // Any value but 0 counts as default and reaches the check box as 1.
    dlg->Standard = data.isDefault ? 1 : 0;
    if (dlg->DoModal() != IDOK) return kCancelled;
    data.name = dlg->Name, data.symbol = dlg->Symbol, data.isDefault = dlg->Standard;
    // Accounts of 0 or less are returned as 0: 1200 stays 1200, -1 becomes 0. Without accounts the
    // caller's array is not touched.
    if (withAccounts)
        for (int a = 0; a < 3; ++a)
            data.accounts[a] = withAccounts->Konto[a] > 0 ? withAccounts->Konto[a] : 0;
    return IDOK;
}

int CInvoiceDialogsUi::RunGruppenDlg(CWnd* parent, GruppenDlgData& data) {
    CGruppenDlg dlg(parent);
    // The dialog edits the caller's list through this pointer, so there is nothing to copy back;
    // `changed` is reported even when the dialog does not end with IDOK.
    dlg.Liste = data.list;
    dlg.TitelId = data.titleId;
    dlg.BildId = data.imageListId;
    dlg.SymbolBitmapId = data.symbolBitmapId;
    const INT_PTR result = dlg.DoModal();
    data.changed = dlg.Geaendert ? 1 : 0;
    return int(result);
}
