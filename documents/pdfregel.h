// CPdfRegel: one recognition rule, record type 24 of the main store: which text marks a
// supplier's PDF and how its text fills a new invoice. Invariants:
// 1. Stored layout (after the optional change stamp): name, exclusion text, date choice, amount
//    choice, recognition text, company id, one flags byte (bit 0 amount includes VAT, bit 1 pay
//    automatically, bit 2 digits only), VAT slot, due days, number position (y << 16 | x),
//    number choice, invoice text, payment method, group.
// 2. The recognition text holds at most 200 characters (longer ones are cut when stored).
// 3. The sample PDF of a stored rule is "rules<id>.pdf" in the document folder; it lives as
//    long as the rule. Deleting removes the record first and the sample after it, so a failed
//    delete never leaves a rule without its sample.
// 4. Matching reads the store each time: the last matching rule in block order wins; an empty
//    recognition text never matches; a rule whose exclusion text occurs does not match.
// 5. A found total goes into the rule's VAT slot as a gross amount (single-rate invoice) or
//    into slot 0 as a net amount (multi-rate invoice); the automatic payment is added only for
//    a found total above 0 with a found date.
#pragma once

#include "store/pdftextresult.h"
#include "store/vardata.h"

class CWnd;
class CZulauf;

class CPdfRegel : public CVarData {
public:
    static constexpr int kType = 24;
    static constexpr int kMaxErkennung = 200;

    CPdfRegel() : CVarData(kType) { CPdfRegel::Clear(); }
    ~CPdfRegel() override = default;

    void Clear() override;
    void Serialize(CVarArchive& ar) override;

    CString GetSamplePdfPath() const;
    // The rule editor, then the store; true when confirmed and stored.
    bool Edit(CWnd* parent);
    bool Delete();
    // Fills the invoice from the text; always 1 (the caller stores the invoice).
    int ApplyToInvoice(CZulauf& invoice, const PdfTextResult& text) const;
    bool Matches(const PdfTextResult& text) const;

    CString m_name;
    CString m_ausschluss;
    int32_t m_datumWahl = 0;
    int32_t m_betragWahl = 0;
    CString m_erkennung;
    int32_t m_firmaId = 0;
    int m_mitMwst = 1;
    int m_autoBezahlt = 0;
    int m_nurZiffern = 0;
    int32_t m_mwstSlot = 2;
    int32_t m_faelligTage = 7;
    uint32_t m_nummerPos = 0;
    int32_t m_nummerWahl = -1;
    CString m_text;
    int32_t m_zahlart = 0;
    int32_t m_gruppe = 0;
    // Not stored: the PDF a new rule is made from.
    CString m_pendingSample;
};

// The object id of the rule that matches the text, 0 when none.
uint32_t FindMatchingPdfRule(const PdfTextResult& text);
// True for an XML file whose root element is an XRechnung invoice (UBL "Invoice" or
// "CrossIndustryInvoice", any prefix).
bool IsXRechnungFile(const char* path);
