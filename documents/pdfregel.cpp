/*
 * Stores recognition rules, edits them through a registered editor, and uses them to pick a rule
 * for a PDF text and fill an invoice from it. FindMatchingPdfRule walks the stored rules with
 * Matches and returns an id; ApplyToInvoice then works on a loaded rule and leaves storing the
 * invoice to its caller. Edit and Delete change the record first and the sample PDF second, since
 * the sample's file name comes from the record's id.
 */
#include "documents/pdfregel.h"

#include "core/filehelpers.h"

#include "core/datetime.h"
#include "core/programfolders.h"
#include "core/singleentryzip.h"
#include "documents/pdfregeleditor.h"
#include "platform/pdf/xmlroot.h"
#include "platform/sys/filepath.h"
#include "store/stammdaten.h"
#include "store/storeos.h"
#include "store/storetexts.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"

#include <cstdio>
#include "platform/sys/fileops.h"

namespace {

// The exclusion text has no dialog field and is not copied in either direction, so editing a rule
// keeps the one it has.
void ToDialog(const CPdfRegel& r, PdfRegelDlgData& d) {
    d.name = r.m_name, d.datumWahl = r.m_datumWahl, d.betragWahl = r.m_betragWahl;
    d.erkennung = r.m_erkennung, d.firmaId = r.m_firmaId, d.mitMwst = r.m_mitMwst;
    d.autoBezahlt = r.m_autoBezahlt, d.nurZiffern = r.m_nurZiffern, d.mwstSlot = r.m_mwstSlot;
    d.faelligTage = r.m_faelligTage, d.nummerPos = r.m_nummerPos, d.nummerWahl = r.m_nummerWahl;
    d.text = r.m_text, d.zahlart = r.m_zahlart, d.gruppe = r.m_gruppe;
}

void FromDialog(const PdfRegelDlgData& d, CPdfRegel& r) {
    r.m_name = d.name, r.m_datumWahl = d.datumWahl, r.m_betragWahl = d.betragWahl;
    r.m_erkennung = d.erkennung.Left(CPdfRegel::kMaxErkennung), r.m_firmaId = d.firmaId;
    r.m_mitMwst = d.mitMwst, r.m_autoBezahlt = d.autoBezahlt, r.m_nurZiffern = d.nurZiffern;
    r.m_mwstSlot = d.mwstSlot, r.m_faelligTage = d.faelligTage, r.m_nummerPos = d.nummerPos;
    r.m_nummerWahl = d.nummerWahl, r.m_text = d.text, r.m_zahlart = d.zahlart, r.m_gruppe = d.gruppe;
}

} // namespace

// The values a new rule starts with: amount with VAT in slot 2, due after 7 days, no number
// position (0) and no number choice (-1).
void CPdfRegel::Clear() {
    CVarData::Clear();
    m_name.Empty();
    m_ausschluss.Empty();
    m_datumWahl = m_betragWahl = 0;
    m_erkennung.Empty();
    m_firmaId = 0;
    m_mitMwst = 1, m_autoBezahlt = 0, m_nurZiffern = 0;
    m_mwstSlot = 2;
    m_faelligTage = 7;
    m_nummerPos = 0;
    m_nummerWahl = -1;
    m_text.Empty();
    m_zahlart = m_gruppe = 0;
    m_pendingSample.Empty();
}

// The same calls read and write, so their order is the record format; moving one would misread
// stored rules.
void CPdfRegel::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
    // Cuts the member itself, so the object in memory matches the record after saving.
    if (ar.IsStoring() && m_erkennung.GetLength() > kMaxErkennung)
        m_erkennung = m_erkennung.Left(kMaxErkennung);
    ar.SerializeString(m_name);
    ar.SerializeString(m_ausschluss);
    ar.SerializeInt(m_datumWahl);
    ar.SerializeInt(m_betragWahl);
    ar.SerializeString(m_erkennung);
    ar.SerializeInt(m_firmaId);
    ar.SerializeFlags(&m_mitMwst, &m_autoBezahlt, &m_nurZiffern);
    ar.SerializeInt(m_mwstSlot);
    ar.SerializeInt(m_faelligTage);
    ar.SerializeInt(m_nummerPos);
    ar.SerializeInt(m_nummerWahl);
    ar.SerializeString(m_text);
    ar.SerializeInt(m_zahlart);
    ar.SerializeInt(m_gruppe);
}

// Depends on m_id: rule 12 gives "rules12.pdf". A rule not yet stored has id 0 and no sample name
// of its own.
CString CPdfRegel::GetSamplePdfPath() const {
    CString name;
    name.Format("rules%lu.pdf", (unsigned long)m_id);
    return GetPdfFolderPath(name);
}

bool CPdfRegel::Matches(const PdfTextResult& text) const {
    if (m_erkennung.IsEmpty() || !text.Contains(m_erkennung)) return false;
    return m_ausschluss.IsEmpty() || !text.Contains(m_ausschluss);
}

// Overwrites dates, text, company, VAT rates and group, even with empty values when nothing was
// found. Only one amount slot is written; the others stay as the caller left them.
int CPdfRegel::ApplyToInvoice(CZulauf& invoice, const PdfTextResult& text) const {
    const CDate found = text.FindDate(m_datumWahl);
    const int amount = text.FindAmount(m_betragWahl);
    const CDate date = found.IsSet() ? found.Normalized() : CDate();
    invoice.m_datum = date;
    CDate due;
    if (date.IsSet()) {
        due = date;
        // Without a found date the due date stays unset too. With 7 days, 28 January becomes 4
        // February.
        due.AddDays(m_faelligTage);
        due = due.Normalized();
    }
    invoice.m_faellig = due;
    invoice.m_text = m_text;
    invoice.m_firmaId = m_firmaId;
    for (int i = 0; i < 3; ++i) invoice.m_mwstSatz[i] = VatRateCache::GetRate(i);
    if (m_mitMwst) {
        invoice.m_mehrereSaetze = 0;
        // A stored slot outside 0 to 2 falls back to slot 2, which keeps the index inside the
        // three slots.
        invoice.m_betrag[m_mwstSlot >= 0 && m_mwstSlot <= 2 ? m_mwstSlot : 2] = amount;
    } else {
        invoice.m_mehrereSaetze = 1;
        invoice.m_betrag[0] = amount;
    }
    // Position 0 means no number was chosen, and the invoice number stays untouched. Otherwise x
    // is in the low 16 bits and y above them: 0x00640032 is x 50, y 100.
    if (m_nummerPos != 0) {
        CString number = text.TextAt(-1, int(m_nummerPos & 0xFFFF), int(m_nummerPos >> 16));
        invoice.m_nummer = m_nurZiffern ? ExtractNumberText(number) : number;
    }
    invoice.m_gruppe = m_gruppe;
    // A payment without an amount or a date would book nothing the user could check.
    if (m_autoBezahlt && amount > 0 && date.IsSet()) {
        CZahlung payment;
        payment.m_datum = date;
        payment.m_zahlart = m_zahlart;
        payment.m_betrag = amount;
        payment.m_text = StoreText(236, "Automatische Zahlung");
        invoice.m_zahlungen.Add(payment);
    }
    return 1;
}

// True means the record was stored; a sample that could not be copied is reported but does not
// undo that. After a failed save this object still holds the dialog's values.
bool CPdfRegel::Edit(CWnd* parent) {
    IPdfRegelEditor* editor = GetPdfRegelEditor();
    if (!editor) return false;
    const CString ownSample = GetSamplePdfPath();
    PdfRegelDlgData data;
    ToDialog(*this, data);
    data.samplePath = m_id != 0 ? ownSample : m_pendingSample;
    if (!editor->RunRuleEditor(parent, data)) return false;
    FromDialog(data, *this);

    CVarBase& store = GetMainStore();
    // Taken before the store call, so that an error the store has already shown is not shown a
    // second time.
    const uint32_t shown = StoreFileErrorsShown();
    if (!(m_id != 0 ? store.Save(*this) : store.Insert(*this, TRUE))) {
        ShowFileErrorUnlessShown(shown, store.GetPath()); // unless the store told it
        return false;
    }
    // Asked again after the store call, because a new rule had id 0 before Insert. An unchanged
    // sample has the same path as the target and is not copied onto itself.
    const CString target = GetSamplePdfPath();
    if (!data.samplePath.IsEmpty() && data.samplePath != target && !CopyFileBytes(data.samplePath, target))
        StoreShowFileError(target);
    CDateTime now;
    now.SetNow();
    CStammdaten().SetGlobal("RulesChanged", now.Format());
    return true;
}

bool CPdfRegel::Delete() {
    if (m_id == 0) return false;
    const CString sample = GetSamplePdfPath();
    CVarBase& store = GetMainStore();
    // Deleting means saving the record as unused; if that fails the mark is set back, so the
    // object still counts as a live rule.
    m_used = 0;
    const uint32_t shown = StoreFileErrorsShown();
    if (!store.Save(*this)) {
        m_used = 1;
        ShowFileErrorUnlessShown(shown, store.GetPath());
        return false;
    }
    if (platform::FileExists(sample.str())) platform::RemoveFile(sample.str());
    return true;
}

uint32_t FindMatchingPdfRule(const PdfTextResult& text) {
    uint32_t match = 0;
    CPdfRegel rule;
    while (rule.GetNext())
        if (rule.Matches(text)) match = rule.m_id;
    // The loop has no early exit, so a later match replaces an earlier one.
    return match;
}

bool IsXRechnungFile(const char* path) {
    CString p(path ? path : "");
    // The ending is tested before the file is opened, so files with other endings are not read.
    // The length test keeps shorter names out of Right(4).
    if (p.GetLength() < 4 || p.Right(4).CompareNoCase(".xml") != 0) return false;
    std::string local = pdf::XmlLocalName(pdf::XmlRootName(ReadTextFromZipOrFile(p).str()));
    return local == "Invoice" || local == "CrossIndustryInvoice";
}
