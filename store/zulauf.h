// CZulauf: one incoming invoice, record type 21 of the main store. Invariants:
// 1. Stored layout (after the optional change stamp): Nummer, Datum, Text, FirmaId, the six
//    int32 Betrag/MwstSatz of slots 0, 1, 2 interleaved, Faellig, SkontoBis, Skonto, two
//    reserved int32, Gruppe, reserved text, the payments, one flags byte (bit 0 MehrereSaetze,
//    bit 1 old id-named document, written 0, bit 2 document name stored, written 1), reserved
//    int32, Dokument, Ursprungsname. Reserved fields are carried unchanged, never interpreted.
// 2. Multi-rate mode: every slot holds a net amount. Single-rate mode: the gross amount stands
//    in the first non-zero slot of the order 2, 1, 0.
// 3. A record of an earlier version (bit 2 clear, bit 1 set) with an id and no document name
//    loads with the name "doc%07lu.pdf" of its id.
// 4. Quelldatei is never stored: it is the document that the next confirmed Edit takes into
//    the document folder; Clear and Edit empty it.
// 5. Dokument is only ever used as a file name inside the document folder; a stored name with
//    a separator or ".." is never opened or deleted (DocumentPath gives empty for it).
// 6. What is open of an invoice is never below zero (OpenAmount): a credit note or an overpaid
//    invoice is paid, shows no "Offen" text and adds nothing to an open sum.
#pragma once

#include "core/date.h"
#include "store/vardata.h"
#include "store/zahlungarray.h"

class CWnd;
struct RechnungDlgData;

class CZulauf : public CVarData {
public:
    static constexpr int kType = 21;
    static constexpr int kListTextCount = 21;

    CZulauf() : CVarData(kType) { CZulauf::Clear(); }
    ~CZulauf() override = default;

    void Clear() override;
    void Serialize(CVarArchive& ar) override;

    CString GetNummer() const { return m_nummer; }
    CDate GetDatum() const { return m_datum; }
    CDate GetFaellig() const { return m_faellig; }
    CDate GetSkontoBis() const { return m_skontoBis; }
    CString GetDokument() const { return m_dokument; }
    void SetDokument(const char* name) { m_dokument = name; }
    // The full path of the document in the document folder; empty when there is none or the
    // stored name is not a plain file name (invariant 5).
    CString GetDocumentPath() const;

    // Amounts (cents); a slot index above 2 asks for the total.
    int GetBrutto() const;
    int GetBruttoOhneSkonto() const;
    int GetMwstSumme() const;
    int GetSkontoBetrag() const;
    int GetNetto(int slot) const;
    int GetBruttoOfSlot(int slot) const;
    int GetMwstOfSlot(int slot) const;

    // Fills the 21 list texts; the group's symbol, -1 when Gruppe is outside 0..399.
    int GetListTexts(CStringArray& texts) const;
    // The same, with only the texts whose bit (1 << index) is set in `wanted`; the others empty.
    int GetListTexts(CStringArray& texts, uint32_t wanted) const;
    // The amount list text `index` shows (cents); false when it is no amount column or its cell
    // stays empty. The list texts of the amount columns are exactly these amounts, formatted.
    bool GetListAmount(int index, int& cents) const;
    // The same for every amount column whose bit is set in `wanted`, into cents[index]; the
    // bits of the amounts whose cells show a text. Each rate is computed once.
    uint32_t GetListAmounts(uint32_t wanted, int (&cents)[kListTextCount]) const;
    bool MatchesSearch(const char* term) const;
    bool IsPaid() const;
    bool IsPaidWithSkonto() const;

    // Operations (zulaufops.cpp). Edit, Pay, EditPayment and CancelPayment change the record
    // in memory only; the caller saves it. CreateNew inserts, Delete deletes. CreateNew and
    // EditAndSave store the record from inside the dialog's OK: a failed write is reported
    // there, the dialog stays open and the record keeps its previous values.
    bool CreateNew(CWnd* parent);
    bool Edit(CWnd* parent);
    bool EditAndSave(CWnd* parent);
    void Duplicate(CZulauf& source);
    bool Delete();
    bool Pay(CWnd* parent, bool withSkonto);
    // A new payment of `amount` (today, the company's default method) through the payment
    // dialog; after OK it is appended and its method becomes the company's default (the
    // company is stored). The new payment's index, -1 when cancelled or not appended.
    int AddPayment(CWnd* parent, int amount);
    // What is still to pay of `gross` after payments of `paid`, clamped to 0 .. INT32_MAX: the
    // one rule of every open amount the program shows or adds up (the lists' "Offen" column and
    // its sums, the payment dialogs, the bank page). Below zero (a credit note, an invoice paid
    // beyond its total) nothing is open; the detail page shows that rest as "Guthaben".
    static int OpenAmount(int64_t gross, int64_t paid);
    bool EditPayment(int index, CWnd* parent);
    int CancelPayment(int index, CWnd* parent);
    int ShowPayments(CWnd* parent);
    // The texts of the payments dialog: "%lu %s" of the company's number and name, and the
    // title with the invoice number and the company name (string 198).
    CString CompanyLine() const;
    CString PaymentsTitle() const;
    bool CreateFromPdf(CWnd* parent, uint32_t firmaId, const char* path);
    bool CreateFromScan(CWnd* parent);
    bool CreateFromChosenFile(CWnd* parent);

    // Import (zulaufimport.cpp).
    bool ImportDocument(const char* path);
    // Whether ImportDocument reads `path` as an e-invoice XML, which only the service reads.
    static bool IsXmlDocument(const char* path);
    bool ImportXRechnung(const char* pathOrXml);
    bool ImportPdf(const char* path);
    // What the last import reported as needing the user's check (amounts refused or mixed
    // rates in one slot); empty when nothing.
    CString m_importWarning;

    // Stored fields.
    CString m_nummer;
    CDate m_datum;
    CString m_text;
    int32_t m_firmaId = 0;
    int32_t m_betrag[3] = {};
    int32_t m_mwstSatz[3] = {};
    CDate m_faellig;
    CDate m_skontoBis;
    int32_t m_skonto = 0;
    int32_t m_reserved1 = 0;
    int32_t m_reserved2 = 0;
    int32_t m_gruppe = -1;
    CString m_reservedText;
    CZahlungArray m_zahlungen;
    int m_mehrereSaetze = 0;
    int32_t m_reserved3 = 0;
    CString m_dokument;
    CString m_ursprungsname;
    // Not stored.
    CString m_quelldatei;

private:
    bool RunEdit(CWnd* parent, bool store);
    // Takes the dialog's fields; `dropped` receives a document the user removed, which goes
    // to the trash once the record no longer names it.
    void TakeFields(const RechnungDlgData& data, CString& dropped);
    bool StoreTaken(const CString& previousDocument);
    bool TakeDocument(const RechnungDlgData& data, CString& dropped);
    int UsedSingleSlot() const; // 2, 1 or -1 (neither holds an amount)
};

// Whether a stored document name is a plain file name (no separator, not "." or "..").
bool IsPlainDocumentName(const char* name);
