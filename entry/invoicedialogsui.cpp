#include "entry/invoicedialogsui.h"

#include "entry/firmadlg.h"
#include "entry/gruppendlg.h"
#include "entry/rechnungdlg.h"
#include "entry/zulaufgruppeeditdlg.h"
#include "entry/zahlungendlg.h"
#include "entry/zahlungeditdlg.h"

#include <memory>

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
    if (GetInvoiceDialogs() == this) SetInvoiceDialogs(nullptr);
}

void CInvoiceDialogsUi::FillDialog(const RechnungDlgData& d, CRechnungDlg& dlg) {
    dlg.Nummer = d.nummer;
    dlg.Datum = d.datum;
    dlg.Faellig = d.faellig;
    dlg.Titel = d.text;
    dlg.EnterNets = d.mehrereSaetze != 0;
    dlg.Gruppe = d.gruppe;
    dlg.Skonto = d.skonto;
    dlg.SkontoBis = d.skontoBis;
    dlg.DokumentPath = d.dokumentPfad;
    dlg.PendingSource = d.quelldatei;
    dlg.OriginalName = d.ursprungsname;
    dlg.RecordId = d.objectId;
    dlg.FirmaId = uint32_t(d.firmaId);
    for (int i = 0; i < 3; ++i) {
        dlg.Rates[i] = d.mwstSatz[i];
        dlg.Nets[i] = d.netto[i];
        dlg.Gross[i] = d.brutto[i];
    }
    dlg.Zahlart = d.zahlart;
    dlg.ZahlBetrag = d.zahlBetrag;
}

void CInvoiceDialogsUi::ReadDialog(const CRechnungDlg& dlg, RechnungDlgData& d) {
    d.nummer = dlg.Nummer;
    d.datum = dlg.Datum;
    d.faellig = dlg.Faellig;
    d.text = dlg.Titel;
    d.mehrereSaetze = dlg.EnterNets ? 1 : 0;
    d.gruppe = dlg.Gruppe;
    d.skonto = dlg.Skonto;
    d.skontoBis = dlg.SkontoBis;
    d.dokumentPfad = dlg.DokumentPath;
    d.quelldatei = dlg.PendingSource;
    d.ursprungsname = dlg.OriginalName;
    d.firmaId = int32_t(dlg.FirmaId);
    for (int i = 0; i < 3; ++i) {
        d.mwstSatz[i] = dlg.Rates[i];
        d.netto[i] = dlg.Nets[i];
        d.brutto[i] = dlg.Gross[i];
    }
    d.zahlart = dlg.Zahlart;
    d.zahlBetrag = dlg.ZahlBetrag;
}

int CInvoiceDialogsUi::RunRechnungDlg(CWnd* parent, RechnungDlgData& data) {
    CRechnungDlg dlg(parent);
    dlg.m_bEntryEditors = true;
    FillDialog(data, dlg);
    if (data.confirm) {
        dlg.m_confirm = [&dlg, &data] {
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
    auto read = [&dlg](FirmaDlgData& d) {
        d.nummer = dlg.m_nNummer, d.name = dlg.m_strName, d.reserved = dlg.m_nReserved;
    };
    if (data.confirm) {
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
    data.datum = dlg.Datum, data.betrag = dlg.Betrag, data.zahlart = dlg.Zahlart, data.text = dlg.Notiz;
    return IDOK;
}

int CInvoiceDialogsUi::RunZahlungenDlg(CWnd* parent, CZulauf& invoice, ZahlungenDlgData& data) {
    CZahlungenDlg dlg(&invoice, parent);
    dlg.Titel = data.title;
    dlg.FirmaZeile = data.companyLine;
    dlg.RechnungZeile = data.invoiceNumber;
    const INT_PTR result = dlg.DoModal();
    data.changed = dlg.Geaendert ? 1 : 0;
    return int(result);
}

int CInvoiceDialogsUi::RunGruppeEditDlg(CWnd* parent, GruppeEditDlgData& data) {
    std::unique_ptr<CGruppeEditDlg> dlg;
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
    dlg->Standard = data.isDefault ? 1 : 0;
    if (dlg->DoModal() != IDOK) return kCancelled;
    data.name = dlg->Name, data.symbol = dlg->Symbol, data.isDefault = dlg->Standard;
    if (withAccounts)
        for (int a = 0; a < 3; ++a)
            data.accounts[a] = withAccounts->Konto[a] > 0 ? withAccounts->Konto[a] : 0;
    return IDOK;
}

int CInvoiceDialogsUi::RunGruppenDlg(CWnd* parent, GruppenDlgData& data) {
    CGruppenDlg dlg(parent);
    dlg.Liste = data.list;
    dlg.TitelId = data.titleId;
    dlg.BildId = data.imageListId;
    dlg.SymbolBitmapId = data.symbolBitmapId;
    const INT_PTR result = dlg.DoModal();
    data.changed = dlg.Geaendert ? 1 : 0;
    return int(result);
}
