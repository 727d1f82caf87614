// The operations on one invoice: create, edit with the document hand-over, duplicate, delete,
// payments, and the document sources. Invariants:
// 1. A document is never lost: a new document whose name collides with a file that is not this
//    invoice's own gets a unique name; a failed copy keeps the old Dokument and tells the
//    user; Dokument always names a file that exists after a copy.
// 2. Deleting an invoice deletes the record first and the document second.
// 3. Stored document names are used only as plain names inside the document folder.
#include "store/zulauf.h"
#include "core/markupescape.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "store/documentservices.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/invoicedialogs.h"
#include "store/rechnungsnummernindex.h"
#include "store/recordhelpers.h"
#include "store/storeos.h"
#include "store/storetexts.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulaufgruppen.h"

#include <cstdint>
#include <cstdio>

namespace {
constexpr UINT kDocumentNotTakenText = 29615, kDeleteStoppedText = 29616; // string table
constexpr UINT kMbOkCancelQuestion = 0x01 | 0x20;
constexpr UINT kMbIconWarning = 0x30;

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

// A day past the end of its month is moved back to the last day: 31.4. becomes 30.4., and
// 30.2.2023 becomes 28.2.2023. An unset date passes through unchanged, and an earlier day is never
// moved forward.
CDate Clamped(const CDate& date) {
    CDate out = date;
    if (out.IsSet() && out.GetDay() > CDate::MonthLength(out.GetMonth(), out.GetYear()))
        out.Set(CDate::MonthLength(out.GetMonth(), out.GetYear()), out.GetMonth(), out.GetYear());
    return out;
}

CString AlreadyPaidQuestion() {
    return StoreText(197, "<h1>Rechnung schon bezahlt</h1><br><br>Diese Rechnung ist bereits "
                          "vollst\xE4ndig bezahlt. Wollen Sie dennoch eine neue Zahlung "
                          "hinzuf\xFCgen?");
}

CString AutomaticPaymentText() {
    return StoreText(236, "Automatische Zahlung");
}

void LogIgnoredName(const CString& name) {
    CString line;
    line.Format("Dokumentname ignoriert (kein einfacher Dateiname): %s", name);
    GetMainStore().WriteLog(line);
}
} // namespace

CString CZulauf::CompanyLine() const {
    CString line;
    line.Format("%lu %s", (unsigned long)CFirmenCache::GetNumber(uint32_t(m_firmaId)),
                CFirmenCache::GetName(uint32_t(m_firmaId)));
    return line;
}

// Only what the caller has not set gets a default. The last VAT slot stands for all three: if it
// is 0, the whole set is replaced by the current rates. A negative group means none chosen, so 0
// is kept as a real group.
bool CZulauf::CreateNew(CWnd* parent) {
    if (m_datum.GetDay() <= 0) m_datum.SetToday();
    if (m_mwstSatz[2] == 0)
        for (int i = 0; i < 3; ++i) m_mwstSatz[i] = VatRateCache::GetRate(i);
    if (m_gruppe < 0) m_gruppe = GetZulaufgruppen().m_default;
    return RunEdit(parent, true);
}

// Returns false only after a failed copy, which the user has been told about; nothing to copy
// counts as success. A document removed in the dialog is merely named in dropped here. Its file
// stays on disk until RunEdit decides, so a failed save can still go back to it.
bool CZulauf::TakeDocument(const RechnungDlgData& data, CString& dropped) {
    if (data.dokumentPfad.IsEmpty() && !m_dokument.IsEmpty()) {
        if (IsPlainDocumentName(m_dokument))
            dropped = m_dokument;
        else
            LogIgnoredName(m_dokument);
        m_dokument.Empty();
        m_ursprungsname.Empty();
    }
    if (data.quelldatei.IsEmpty()) return true;
    // The name is built from the file part alone, so the source's folders never reach the document
    // folder path. If no usable character is left, a fixed name takes its place.
    CString name = MakeAsciiFileName(GetFileNamePart(data.quelldatei));
    if (name.IsEmpty()) name = "dokument.pdf";
    CString target = GetPdfFolderPath(name);
    if (target.CompareNoCase(data.quelldatei) == 0) return true;
    // Another invoice's document (or any other file of that name, a removed one included)
    // stays untouched.
    const bool ownFile = !m_dokument.IsEmpty() && m_dokument.CompareNoCase(name) == 0;
    if (FileExists(target) && !ownFile) target = MakeUniquePath(target);
    if (target.IsEmpty() || !CopyFileBytes(data.quelldatei, target)) {
        // The system's reason follows (a documents folder that is a link the program does not
        // follow says so).
        const CString reason = GetLastErrorText();
        // The reason is fetched before this text is built, because loading and formatting a string
        // may change the system's last error. Path and reason are escaped since the message box
        // reads markup.
        CString text = FormatTextOr(kDocumentNotTakenText,
                                    "<h1>Dokument nicht \xFC"
                                    "bernommen</h1><br><br>Die Datei %s konnte nicht in den "
                                    "Dokumentordner kopiert werden.",
                                    EscapeMarkup(data.quelldatei).GetString());
        if (!reason.IsEmpty()) text += "<br><br>" + EscapeMarkup(reason);
        ShowMessageBoxThroughSink(text, kMbIconWarning);
        return false;
    }
    // The name comes from target and not from name, because MakeUniquePath may have changed it.
    m_dokument = GetFileNamePart(target);
    m_ursprungsname = data.ursprungsname;
    return true;
}

void CZulauf::TakeFields(const RechnungDlgData& d, CString& dropped) {
    // The result is not looked at: if the copy fails, the user has had the message and the other
    // fields are still taken.
    TakeDocument(d, dropped);
    // The source is used up at this point. The confirm step in RunEdit keeps its own copy and puts
    // it back when the record cannot be stored.
    m_quelldatei.Empty();
    m_nummer = d.nummer, m_text = d.text, m_gruppe = d.gruppe, m_skonto = d.skonto;
    m_mehrereSaetze = d.mehrereSaetze, m_firmaId = d.firmaId;
    m_datum = Clamped(d.datum), m_faellig = Clamped(d.faellig), m_skontoBis = Clamped(d.skontoBis);
    // What m_betrag means depends on m_mehrereSaetze: net amounts per slot with several rates,
    // gross amounts otherwise. The flag therefore has to be taken before this loop runs.
    for (int i = 0; i < 3; ++i)
        m_mwstSatz[i] = d.mwstSatz[i], m_betrag[i] = m_mehrereSaetze ? d.netto[i] : d.brutto[i];
    // Only an invoice without an id gets a payment along with it. RunEdit presets the method to
    // -1, so nothing is added unless the dialog sets one.
    if (m_id == 0 && d.zahlart >= 0) {
        CZahlung payment;
        payment.m_datum = m_datum;
        payment.m_zahlart = d.zahlart;
        // An amount of 0 means the whole sum, worked out after the amounts and the Skonto have
        // been taken over.
        payment.m_betrag = d.zahlBetrag != 0 ? d.zahlBetrag : GetBruttoOhneSkonto();
        payment.m_text = AutomaticPaymentText();
        m_zahlungen.Add(payment);
    }
}

// Inserts a new record or saves a stored one; false after reporting the store's error.
bool CZulauf::StoreTaken(const CString& previousDocument) {
    CVarBase& store = GetMainStore();
    // Must be read before Insert, which gives the record its id; afterwards a new invoice would
    // look like a stored one to the number index.
    const bool isNew = m_id == 0;
    // The count before the attempt shows later whether the store has already reported an error
    // itself, so that the user does not get two messages for one failure.
    const uint32_t shown = StoreFileErrorsShown();
    if (isNew ? store.Insert(*this, TRUE) : store.Save(*this)) {
        CRechnungsnummernIndex::Note(*this, isNew);
        return true;
    }
    ShowFileErrorUnlessShown(shown, store.GetPath()); // unless the store told it
    // A document copied in for this attempt is not kept: the next OK copies it again.
    if (!m_dokument.IsEmpty() && m_dokument != previousDocument && IsPlainDocumentName(m_dokument))
        DeleteFileQuiet(GetPdfFolderPath(m_dokument));
    return false;
}

// With store set, fields are taken and saved inside the confirm callback while the dialog is still
// running, so a failed save can be answered with false and tried again. Without it, fields are
// taken after the dialog has ended with 1, and saving is left to the caller.
bool CZulauf::RunEdit(CWnd* parent, bool store) {
    IInvoiceDialogs* dialogs = GetInvoiceDialogs();
    if (!dialogs) return false;
    RechnungDlgData d;
    d.nummer = m_nummer, d.datum = m_datum, d.faellig = m_faellig, d.text = m_text;
    d.mehrereSaetze = m_mehrereSaetze, d.gruppe = m_gruppe, d.skonto = m_skonto, d.skontoBis = m_skontoBis;
    d.dokumentPfad = GetDocumentPath();
    d.quelldatei = m_quelldatei, d.ursprungsname = m_ursprungsname;
    d.objectId = m_id, d.firmaId = m_firmaId;
    for (int i = 0; i < 3; ++i)
        d.mwstSatz[i] = m_mwstSatz[i], d.netto[i] = GetNetto(i), d.brutto[i] = GetBruttoOfSlot(i);
    d.zahlart = -1, d.zahlBetrag = 0;
    CString dropped;
    bool taken = false;
    if (store) {
        d.confirm = [this, &dropped, &taken](const RechnungDlgData& in) {
            // A snapshot for the way back: TakeFields changes the invoice before it is known
            // whether the store accepts it.
            CZulauf before;
            before.CopyFrom(*this);
            const CString pending = m_quelldatei;
            // Kept local so that a failed attempt leaves no name in dropped, which would have its
            // file deleted at the end.
            CString drop;
            TakeFields(in, drop);
            if (!StoreTaken(before.m_dokument)) {
                // Id and pending source are put back separately instead of relying on CopyFrom.
                // Without the source, the next OK would have no document to copy.
                const uint32_t id = m_id;
                CopyFrom(before);
                m_id = id, m_quelldatei = pending;
                return false;
            }
            dropped = drop;
            return taken = true;
        };
    }
    if (dialogs->RunRechnungDlg(parent, d) != 1) return false;
    if (!store)
        TakeFields(d, dropped);
    else if (!taken)
        return false;
    // The old file goes last, and not if its name is in use again. Example: a.pdf is dropped but
    // was missing on disk, so a new a.pdf is copied under that same name; deleting it here would
    // remove the new document.
    if (!dropped.IsEmpty() && dropped.CompareNoCase(m_dokument) != 0)
        DeleteToRecycleBin(GetPdfFolderPath(dropped));
    return true;
}

bool CZulauf::Edit(CWnd* parent) {
    return RunEdit(parent, false);
}

bool CZulauf::EditAndSave(CWnd* parent) {
    return RunEdit(parent, true);
}

void CZulauf::Duplicate(CZulauf& source) {
    CopyFrom(source);
    CString text;
    text.Format("%s %s", StoreText(212, "Kopie"), source.m_text);
    m_text = text;
    // Two records must not name the same file, or deleting the copy would delete the original's
    // document as well.
    m_dokument.Empty();
}

bool CZulauf::Delete() {
    if (m_id == 0) return false;
    CString document = m_dokument;
    // A record is deleted by saving it with m_used at 0. If that fails the mark is set back to 1,
    // so the object still counts as a live invoice and its document is left alone.
    m_used = 0;
    if (!GetMainStore().Save(*this)) {
        m_used = 1;
        return false;
    }
    CRechnungsnummernIndex::Forget(m_id);
    if (!document.IsEmpty()) {
        if (IsPlainDocumentName(document))
            DeleteFileQuiet(GetPdfFolderPath(document));
        else
            LogIgnoredName(document);
    }
    return true;
}

// The difference is formed in 64 bits and then fitted to int: 11900 with 5000 paid gives 6900,
// 5000 with 8000 paid gives 0, and anything above INT32_MAX gives INT32_MAX.
int CZulauf::OpenAmount(int64_t gross, int64_t paid) {
    const int64_t open = gross - paid;
    return open <= 0 ? 0 : open > INT32_MAX ? INT32_MAX : int(open);
}

bool CZulauf::Pay(CWnd* parent, bool withSkonto) {
    const int64_t paid = m_zahlungen.GetTotal();
    if (IsPaidWithSkonto() || paid >= GetBrutto()) {
        if (ShowMessageBoxThroughSink(AlreadyPaidQuestion(), kMbOkCancelQuestion) != 1) return false;
    }
    // The open amount is only a proposal for the payment dialog. For an invoice already paid in
    // full, it is 0 after the question.
    return AddPayment(parent, OpenAmount(withSkonto ? GetBruttoOhneSkonto() : GetBrutto(), paid)) >= 0;
}

// Returns the new payment's index, or -1 if the dialog was cancelled or the list did not take it.
// The invoice itself is not saved here; that is up to the caller.
int CZulauf::AddPayment(CWnd* parent, int amount) {
    CZahlung payment;
    payment.m_datum = Clamped(Today());
    payment.m_betrag = amount;
    CFirma company;
    bool companyLoaded = m_firmaId != 0 && GetMainStore().LoadById(company, uint32_t(m_firmaId));
    payment.m_zahlart = companyLoaded ? company.m_zahlart : 0;
    if (!payment.Edit(CompanyLine(), m_nummer, parent, 0)) return -1;
    const int index = m_zahlungen.Add(payment);
    if (index < 0) return -1;
    // A method that differs from the company's becomes its new default for later payments.
    if (companyLoaded && payment.m_zahlart != company.m_zahlart) {
        // Loaded afresh because the first copy dates from before the dialog. Only the method is
        // changed, so other edits made meanwhile are not overwritten.
        CFirma again;
        if (GetMainStore().LoadById(again, uint32_t(m_firmaId))) {
            again.m_zahlart = payment.m_zahlart;
            GetMainStore().Save(again);
        }
    }
    return index;
}

bool CZulauf::EditPayment(int index, CWnd* parent) {
    CZahlung* payment = m_zahlungen.GetSlot(index);
    if (!payment) return false;
    // Works directly on the stored slot. A cancelled dialog leaves it as it was, since
    // CZahlung::Edit writes its fields only after OK.
    return payment->Edit(CompanyLine(), m_nummer, parent, 2);
}

// The original payment stays in the list and a counter-entry is added: 5000 is followed by -5000,
// so together they add nothing to the total.
int CZulauf::CancelPayment(int index, CWnd* parent) {
    CZahlung reversal = m_zahlungen.GetAt(index);
    reversal.m_betrag = -reversal.m_betrag;
    reversal.m_datum = Clamped(Today());
    reversal.m_text = FormatTextOr(316, "Storno %s", m_zahlungen.GetAt(index).m_text);
    if (!reversal.Edit(CompanyLine(), m_nummer, parent, 1)) return -1;
    return m_zahlungen.Add(reversal);
}

CString CZulauf::PaymentsTitle() const {
    return FormatTextOr(198, "Alle Zahlungen f\xFCr Rechnung %s  (%s)", m_nummer,
                        CFirmenCache::GetName(uint32_t(m_firmaId)));
}

int CZulauf::ShowPayments(CWnd* parent) {
    IInvoiceDialogs* dialogs = GetInvoiceDialogs();
    if (!dialogs) return 0;
    ZahlungenDlgData data;
    data.title = PaymentsTitle();
    data.companyLine = CompanyLine();
    data.invoiceNumber = m_nummer;
    dialogs->RunZahlungenDlg(parent, *this, data);
    return data.changed;
}

// Without a path the document comes from the clipboard. A firmaId of 0 leaves the company already
// set on the invoice. The file is only noted here and is copied when the dialog is confirmed.
bool CZulauf::CreateFromPdf(CWnd* parent, uint32_t firmaId, const char* path) {
    CString source = path && *path ? CString(path) : GetClipboardDocFile();
    if (source.IsEmpty()) return false;
    m_quelldatei = source;
    if (firmaId != 0) m_firmaId = int32_t(firmaId);
    return CreateNew(parent);
}

bool CZulauf::CreateFromScan(CWnd* parent) {
    IDocumentServices* services = GetDocumentServices();
    // Missing services and a scan without a result are treated alike: both give an empty path and
    // no invoice.
    CString scanned = services ? services->ScanToTempPdf(parent) : CString();
    if (scanned.IsEmpty()) return false;
    CString copy = MakeUniquePath(scanned);
    if (!copy.IsEmpty() && CopyFileBytes(scanned, copy))
        m_quelldatei = copy;
    else
        m_quelldatei = scanned; // the scan itself is still a document to take
    return CreateNew(parent);
}

bool CZulauf::CreateFromChosenFile(CWnd* parent) {
    CString chosen = ChooseDocumentFile();
    if (chosen.IsEmpty()) return false;
    m_quelldatei = chosen;
    return CreateNew(parent);
}

// The callers here pass mode 0 for a new payment, 1 for a reversal and 2 for changing an existing
// one.
bool CZahlung::Edit(const CString& companyLine, const CString& invoiceLine, CWnd* parent, int mode) {
    IInvoiceDialogs* dialogs = GetInvoiceDialogs();
    if (!dialogs) return false;
    ZahlungEditDlgData d;
    d.companyText = companyLine;
    d.invoiceText = invoiceLine;
    d.datum = m_datum, d.betrag = m_betrag, d.zahlart = m_zahlart, d.text = m_text, d.mode = mode;
    if (dialogs->RunZahlungEditDlg(parent, d) != 1) return false;
    m_datum = d.datum, m_betrag = d.betrag, m_zahlart = d.zahlart, m_text = d.text;
    return true;
}

namespace {
bool RunFirmaEdit(CFirma& firma, CWnd* parent, bool store) {
    IInvoiceDialogs* dialogs = GetInvoiceDialogs();
    if (!dialogs) return false;
    // Only a company that is neither stored nor numbered gets the next free number, so a number
    // set by the caller is kept.
    if (firma.m_id == 0 && firma.m_nummer == 0) firma.m_nummer = int32_t(CFirmenCache::NextFreeNumber());
    FirmaDlgData d;
    d.nummer = firma.m_nummer, d.name = firma.m_name, d.reserved = firma.m_reserved2, d.objectId = firma.m_id;
    auto take = [&firma](const FirmaDlgData& in) {
        firma.m_nummer = in.nummer, firma.m_name = in.name, firma.m_reserved2 = in.reserved;
    };
    bool stored = false;
    if (store) {
        d.confirm = [&](const FirmaDlgData& in) {
            // The old values are held so that a failed Store leaves the company as it was before
            // this OK.
            const int32_t number = firma.m_nummer, reserved = firma.m_reserved2;
            const CString name = firma.m_name;
            take(in);
            if (firma.Store()) return stored = true;
            firma.m_nummer = number, firma.m_name = name, firma.m_reserved2 = reserved;
            return false;
        };
    }
    if (dialogs->RunFirmaDlg(parent, d) != 1) return false;
    if (!store) take(d);
    // When storing was asked for, a dialog result of 1 is not enough; the callback must also have
    // stored the company.
    return !store || stored;
}
} // namespace

bool CFirma::Edit(CWnd* parent) {
    return RunFirmaEdit(*this, parent, false);
}

bool CFirma::EditAndStore(CWnd* parent) {
    return RunFirmaEdit(*this, parent, true);
}

bool CFirma::DeleteWithInvoices() {
    if (m_id == 0) return false;
    // The ids are collected first and the walk is finished before anything is deleted, so
    // deletions cannot disturb the iteration.
    std::vector<uint32_t> invoices;
    {
        CZulauf z;
        while (z.GetNext())
            if (uint32_t(z.m_firmaId) == m_id) invoices.push_back(z.m_id);
    }
    for (uint32_t id : invoices) {
        CZulauf z;
        if (!GetMainStore().LoadById(z, id)) continue; // already gone
        // The first failure stops everything and keeps the company, so the remaining invoices
        // still have their owner. Invoices deleted before that point stay deleted.
        if (!z.Delete()) {
            const CString text = FormatTextOr(
                kDeleteStoppedText,
                "<h1>L\xF6schen abgebrochen</h1><br><br>Die Rechnung %s konnte nicht gel\xF6scht "
                "werden. Die Firma bleibt erhalten.",
                EscapeMarkup(z.m_nummer).GetString());
            ShowMessageBoxThroughSink(text, kMbIconWarning);
            return false;
        }
    }
    m_used = 0;
    if (!GetMainStore().Save(*this)) {
        m_used = 1;
        return false;
    }
    // The cache drops the company only after the record is saved as deleted; on failure it goes on
    // listing it.
    CFirmenCache::RemoveCompany(m_id);
    return true;
}
