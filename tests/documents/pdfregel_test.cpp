// Recognition rules in a program folder of their own: storing, matching, filling an invoice,
// editing with the sample file, deleting, the XRechnung file test, and the document services
// that the invoice import calls.
#include "core/datetime.h"
#include "core/programfolders.h"
#include "documents/pdfdocumentservices.h"
#include "documents/pdfregel.h"
#include "documents/pdfregeleditor.h"
#include "pdfmaker.h"
#include "store/stammdaten.h"
#include "store/storeos.h"
#include "store/zulauf.h"
#include "tests/store/invoicefixture.h"
#include "tests/store/storetest.h"

#include <filesystem>
#include <functional>

namespace {

// Runs CPdfRegel against a real store in a test folder and checks what lands in records, sample
// files and invoices. Most tests feed a rule with page text built by Text, so no PDF is needed;
// the last one sends a PdfMaker file through the registered document services instead. FakeEditor
// takes the place of the rule dialog, and the Rules fixture records file errors so that tests can
// check what was reported. The store, the editor and the error sink are shared state, which is why
// the fixture and FakeEditor put them back.
PdfTextResult Text(const std::vector<std::string>& runs) {
    PdfTextResult r;
    std::string page;
    int y = 800;
    // The step down happens before the run is written, so runs sit at x 100 and y 780, 760, 740
    // and so on. Tests that pick a run by position rely on these values.
    for (const std::string& t : runs) page += "100," + std::to_string(y -= 20) + ",0,0,0,\"" + t + "\"\n";
    r.AddPage(page, 0);
    return r;
}

// The returned id is the one Insert wrote into the rule. Rules are matched in the order of these
// calls, so callers must mind the sequence.
uint32_t StoreRule(const char* erkennung, const char* ausschluss = "") {
    CPdfRegel rule;
    rule.m_erkennung = erkennung;
    rule.m_ausschluss = ausschluss;
    EXPECT_TRUE(GetMainStore().Insert(rule, TRUE));
    return rule.m_id;
}

// Registers itself for its own lifetime and then restores the previous editor, so a test without a
// FakeEditor in scope runs with whatever was registered before.
class FakeEditor : public IPdfRegelEditor {
public:
    FakeEditor() { m_previous = SetPdfRegelEditor(this); }
    ~FakeEditor() override { SetPdfRegelEditor(m_previous); }
    bool RunRuleEditor(CWnd*, PdfRegelDlgData& data) override {
        ++runs;
        // Copied before change runs, so seen holds what the rule handed to the editor and not the
        // edited values.
        seen = data;
        if (change) change(data);
        return ok;
    }
    // The answer of the dialog: false acts as Cancel, even though change has already altered the
    // data.
    bool ok = true;
    int runs = 0;
    PdfRegelDlgData seen;
    std::function<void(PdfRegelDlgData&)> change;

private:
    IPdfRegelEditor* m_previous;
};

class Rules : public InvoiceFolder {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        // The list of recorded errors outlives a single test, so it is emptied before the sink
        // starts to fill it.
        RecordedFileErrors().clear();
        SetStoreFileErrorSink(RecordFileError);
    }
    // The sink and the store functions are reset before the base class cleans up, so its work does
    // not run through a test's replacements.
    void TearDown() override {
        SetStoreFileErrorSink(nullptr);
        SetStoreOs(nullptr);
        InvoiceFolder::TearDown();
    }
};

TEST_F(Rules, StoredFieldsComeBack) {
    CPdfRegel rule;
    rule.m_name = "Muster";
    rule.m_ausschluss = "Gutschrift";
    rule.m_datumWahl = 3, rule.m_betragWahl = 2;
    // Longer than the field allows; the check below expects it back cut to kMaxErkennung.
    rule.m_erkennung = CString('x', 250);
    rule.m_firmaId = 17;
    rule.m_mitMwst = 0, rule.m_autoBezahlt = 1, rule.m_nurZiffern = 1;
    // The position packs y into the high 16 bits and x into the low ones, here y 700 and x 400.
    // The numbers in this block differ from a fresh rule's defaults where those are checked below,
    // so a field that was not stored would show up.
    rule.m_mwstSlot = 1, rule.m_faelligTage = 30, rule.m_nummerPos = 700u << 16 | 400u, rule.m_nummerWahl = 5;
    rule.m_text = "Wartung", rule.m_zahlart = 4, rule.m_gruppe = 9;
    ASSERT_TRUE(GetMainStore().Insert(rule, TRUE));
    CPdfRegel back;
    ASSERT_TRUE(GetMainStore().LoadById(back, rule.m_id));
    EXPECT_EQ(CString("Muster"), back.m_name);
    EXPECT_EQ(CString("Gutschrift"), back.m_ausschluss);
    EXPECT_EQ(3, back.m_datumWahl);
    EXPECT_EQ(2, back.m_betragWahl);
    EXPECT_EQ(CPdfRegel::kMaxErkennung, back.m_erkennung.GetLength());
    EXPECT_EQ(17, back.m_firmaId);
    EXPECT_EQ(0, back.m_mitMwst);
    EXPECT_EQ(1, back.m_autoBezahlt);
    EXPECT_EQ(1, back.m_nurZiffern);
    EXPECT_EQ(1, back.m_mwstSlot);
    EXPECT_EQ(30, back.m_faelligTage);
    EXPECT_EQ(700u << 16 | 400u, back.m_nummerPos);
    EXPECT_EQ(5, back.m_nummerWahl);
    EXPECT_EQ(CString("Wartung"), back.m_text);
    EXPECT_EQ(4, back.m_zahlart);
    EXPECT_EQ(9, back.m_gruppe);

    // The defaults of a new rule: gross amount, slot 2, due after 7 days and no chosen number.
    CPdfRegel fresh;
    EXPECT_EQ(1, fresh.m_mitMwst);
    EXPECT_EQ(2, fresh.m_mwstSlot);
    EXPECT_EQ(7, fresh.m_faelligTage);
    EXPECT_EQ(-1, fresh.m_nummerWahl);
}

TEST_F(Rules, MatchingTable) {
    uint32_t muster = StoreRule("muster gmbh");
    StoreRule(""); // never matches
    uint32_t excluded = StoreRule("Rechnung", "Gutschrift");
    uint32_t later = StoreRule("GmbH");
    // An expected 0 means that no rule matches. Case is ignored, each run is searched by itself
    // for the recognition text, and the exclusion text counts wherever it stands on the page.
    struct Case {
        std::vector<std::string> runs;
        uint32_t expected;
    } cases[] = {
        {{"MUSTER GmbH, Hauptstr. 1"}, later}, // both match: the later one in the file
        {{"MUSTER AG"}, 0},
        {{"Rechnung 12"}, excluded},
        {{"Rechnung 12", "Gutschrift"}, 0}, // the exclusion text in another run
        {{"muster g", "mbh"}, 0},           // split over two runs
        {{"Muster GmbH Rechnung", "Gutschrift"}, later},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, FindMatchingPdfRule(Text(c.runs))) << c.runs[0];

    // With the later rule gone, the same kind of text falls back to the earlier one, which shows
    // that it had matched all along and only lost by order.
    CPdfRegel gone;
    ASSERT_TRUE(GetMainStore().LoadById(gone, later));
    ASSERT_TRUE(gone.Delete());
    EXPECT_EQ(muster, FindMatchingPdfRule(Text({"MUSTER GmbH"})));
}

TEST_F(Rules, ApplyToInvoiceTable) {
    // The runs lie at y 780 down to 700, so the position 760 << 16 | 100 in the table names the
    // second one, "Rechnung Nr. 4711-A".
    const PdfTextResult text =
        Text({"Muster GmbH", "Rechnung Nr. 4711-A", "Datum 31.01.2024", "Summe 1.190,00 EUR", "MwSt 190,00"});
    // A net rule (mitMwst 0) puts the amount into slot 0 and sets the multi-rate flag, whatever
    // its slot says. Position 0 leaves the old number alone. The digits-only case drops letters,
    // spaces and the dot but keeps the hyphen, so "Rechnung Nr. 4711-A" becomes "4711-".
    struct Case {
        const char* what;
        int mitMwst, slot, autoPay, nurZiffern;
        uint32_t pos;
        int single, multiFlag; // slot that gets 119000, multi-rate flag
        const char* number;
        int payments;
    } cases[] = {
        {"gross into slot 1", 1, 1, 0, 0, 0, 1, 0, "alt", 0},
        {"net into slot 0", 0, 2, 0, 0, 0, 0, 1, "alt", 0},
        {"whole run as number", 1, 2, 0, 0, 760u << 16 | 100u, 2, 0, "Rechnung Nr. 4711-A", 0},
        {"digits only", 1, 2, 0, 1, 760u << 16 | 100u, 2, 0, "4711-", 0},
        {"automatic payment", 1, 2, 1, 0, 0, 2, 0, "alt", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPdfRegel rule;
        rule.m_mitMwst = c.mitMwst, rule.m_mwstSlot = c.slot, rule.m_autoBezahlt = c.autoPay;
        rule.m_nurZiffern = c.nurZiffern, rule.m_nummerPos = c.pos;
        rule.m_betragWahl = 0, rule.m_faelligTage = 14, rule.m_text = "Wartung", rule.m_firmaId = 3;
        rule.m_gruppe = 2, rule.m_zahlart = 5;
        CZulauf invoice;
        invoice.m_nummer = "alt";
        // A marker in slot 1: the first case overwrites it, the others must leave it at 7.
        invoice.m_betrag[1] = 7;
        EXPECT_EQ(1, rule.ApplyToInvoice(invoice, text));
        EXPECT_EQ(20240131, invoice.m_datum.ToYmdNumber());
        // 14 days after 31.01.2024, which crosses the end of the month.
        EXPECT_EQ(20240214, invoice.m_faellig.ToYmdNumber());
        // Amounts are in cents: "1.190,00" with a German thousands dot becomes 119000, and the
        // smaller 190,00 is not taken.
        EXPECT_EQ(119000, invoice.m_betrag[c.single]);
        EXPECT_EQ(c.multiFlag, invoice.m_mehrereSaetze);
        if (c.single != 1) {
            EXPECT_EQ(7, invoice.m_betrag[1]);
        } // the other slots keep their values
        EXPECT_EQ(CString(c.number), invoice.m_nummer);
        EXPECT_EQ(CString("Wartung"), invoice.m_text);
        EXPECT_EQ(3, invoice.m_firmaId);
        EXPECT_EQ(2, invoice.m_gruppe);
        EXPECT_EQ(1900, invoice.m_mwstSatz[2]);
        // ASSERT rather than EXPECT, because GetAt(0) below needs the entry to exist.
        ASSERT_EQ(c.payments, invoice.m_zahlungen.GetCount());
        if (c.payments) {
            const CZahlung& p = invoice.m_zahlungen.GetAt(0);
            EXPECT_EQ(119000, p.m_betrag);
            EXPECT_EQ(5, p.m_zahlart);
            // The payment carries the invoice date, not the due date.
            EXPECT_EQ(20240131, p.m_datum.ToYmdNumber());
        }
    }
}

TEST_F(Rules, NoAutomaticPaymentWithoutDateOrAmount) {
    CPdfRegel rule;
    rule.m_autoBezahlt = 1;
    // Each text lacks one of the two values a payment needs: the first has no date, the second no
    // amount.
    for (const char* run : {"Summe 12,00 ohne Datum", "Datum 03.04.2024 ohne Betrag"}) {
        CZulauf invoice;
        rule.ApplyToInvoice(invoice, Text({run}));
        EXPECT_EQ(0, invoice.m_zahlungen.GetCount()) << run;
    }
    // Without an invoice date the due date stays empty too, although the rule has a default of 7
    // days.
    CZulauf invoice;
    rule.ApplyToInvoice(invoice, Text({"Summe 12,00 ohne Datum"}));
    EXPECT_TRUE(invoice.m_datum.IsEmpty());
    EXPECT_TRUE(invoice.m_faellig.IsEmpty());
}

TEST_F(Rules, EditStoresTheRuleAndItsSample) {
    std::string sample = Path("tmp/beleg.pdf");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Edit copies it.
    std::ofstream(sample) << "%PDF sample";
    FakeEditor editor;
    editor.change = [](PdfRegelDlgData& d) { d.name = "Muster", d.erkennung = "Muster GmbH"; };
    CPdfRegel rule;
    rule.m_pendingSample = sample.c_str();
    // Set outside the editor callback, to show that a field the user does not touch survives the
    // edit.
    rule.m_ausschluss = "bleibt";
    ASSERT_TRUE(rule.Edit(nullptr));
    EXPECT_EQ(CString(sample.c_str()), editor.seen.samplePath);
    ASSERT_NE(0u, rule.m_id);
    // The sample is stored under the rule's id, which exists only once the record has been
    // inserted.
    EXPECT_EQ("%PDF sample", m_dir.Read("pdf/rules" + std::to_string(rule.m_id) + ".pdf"));
    CDateTime changed;
    CStammdaten().GetRulesChanged(changed);
    CDateTime now;
    now.SetNow();
    // Only the first ten characters are compared, so whatever follows them may differ between the
    // two moments.
    EXPECT_EQ(now.Format().Left(10), changed.Format().Left(10));

    CPdfRegel back;
    ASSERT_TRUE(GetMainStore().LoadById(back, rule.m_id));
    EXPECT_EQ(CString("Muster GmbH"), back.m_erkennung);
    EXPECT_EQ(CString("bleibt"), back.m_ausschluss);

    // Editing again shows the rule's own sample and leaves it alone.
    std::filesystem::remove(sample);
    editor.change = [](PdfRegelDlgData& d) { d.name = "Neu"; };
    ASSERT_TRUE(back.Edit(nullptr));
    // A rule loaded from the store has no pending sample, so the editor gets the stored copy. The
    // original is already deleted; another attempt to copy it would leave an error in the list
    // checked below.
    EXPECT_EQ(back.GetSamplePdfPath(), editor.seen.samplePath);
    EXPECT_EQ("%PDF sample", m_dir.Read("pdf/rules" + std::to_string(rule.m_id) + ".pdf"));
    EXPECT_TRUE(RecordedFileErrors().empty());

    // Cancel changes nothing.
    editor.ok = false;
    editor.change = [](PdfRegelDlgData& d) { d.name = "Verworfen"; };
    EXPECT_FALSE(back.Edit(nullptr));
    EXPECT_EQ(CString("Neu"), back.m_name);
}

TEST_F(Rules, EditReportsAFailedSampleCopyAndWithoutEditorNothingHappens) {
    CPdfRegel rule;
    EXPECT_FALSE(rule.Edit(nullptr)); // no editor registered
    EXPECT_EQ(0u, rule.m_id);

    FakeEditor editor;
    rule.m_pendingSample = Path("tmp/fehlt.pdf").c_str();
    ASSERT_TRUE(rule.Edit(nullptr)); // the rule is stored; the missing sample is reported
    ASSERT_EQ(1u, RecordedFileErrors().size());
    // The reported path is the target in the rule folder, not the missing source file.
    EXPECT_EQ(rule.GetSamplePdfPath().str(), RecordedFileErrors()[0]);
}

// Takes the place of the store's write function and refuses every call, as if nothing could be
// saved.
bool FailWrite(void*, uint64_t, const void*, uint32_t) {
    return false;
}

TEST_F(Rules, DeleteRemovesRecordThenSample) {
    FakeEditor editor;
    std::string sample = Path("tmp/beleg.pdf");
    std::ofstream(sample) << "%PDF";
    CPdfRegel rule;
    rule.m_pendingSample = sample.c_str();
    ASSERT_TRUE(rule.Edit(nullptr));
    // Kept as a string so that the file can still be checked after the rule is deleted.
    const std::string stored = rule.GetSamplePdfPath().str();
    ASSERT_TRUE(std::filesystem::exists(stored));

    // A failed save keeps both and says so.
    GetMainStore().Close();
    // Only write is replaced; the other functions stay the default ones. The store is given a
    // pointer, so this object must live until SetStoreOs(nullptr).
    StoreOs failing = DefaultStoreOs();
    failing.write = FailWrite;
    SetStoreOs(&failing);
    EXPECT_FALSE(rule.Delete());
    // Closed before the normal functions return, so the checks below work on a freshly opened
    // store and not on state left by the failed save.
    GetMainStore().Close();
    SetStoreOs(nullptr);
    EXPECT_TRUE(std::filesystem::exists(stored));
    EXPECT_FALSE(RecordedFileErrors().empty());
    CPdfRegel still;
    EXPECT_TRUE(GetMainStore().LoadById(still, rule.m_id));

    // The same rule object can be deleted after the failed attempt, so that attempt must not have
    // cleared its id.
    EXPECT_TRUE(rule.Delete());
    EXPECT_FALSE(std::filesystem::exists(stored));
    EXPECT_FALSE(GetMainStore().LoadById(still, rule.m_id));
    // A rule that was never stored has no record to delete, so the answer is false.
    CPdfRegel never;
    EXPECT_FALSE(never.Delete());
}

TEST_F(Rules, XRechnungFileTable) {
    // The extension must be .xml in any case, and the root element decides the rest. A byte order
    // mark, spaces, the declaration, comments and processing instructions before it are skipped,
    // and a namespace prefix is ignored. The name must match in full, so Invoices fails, and an
    // Invoice nested in another root does not count.
    struct Case {
        const char* name;
        const char* text;
        bool expected;
    } cases[] = {
        {"Rechnung.XML", "<Invoice xmlns=\"u\"/>", true},
        {"r.xml", "<?xml version=\"1.0\"?>\n<!-- c --><?pi x?><ubl:Invoice xmlns:ubl=\"u\"/>", true},
        {"r.xml", "\xEF\xBB\xBF  <rsm:CrossIndustryInvoice xmlns:rsm=\"u\"/>", true},
        {"r.xml", "<?xml version=\"1.0\"?><rsm:CrossIndustryDocument/>", false},
        {"r.xml", "<?xml version=\"1.0\"?><Invoices/>", false},
        {"r.xml", "<?xml version=\"1.0\"?><doc><Invoice/></doc>", false},
        {"r.xml", "Invoice", false},
        {"r.xml", "", false},
        {"r.txt", "<Invoice/>", false},
        {"xml", "<Invoice/>", false},
    };
    for (const Case& c : cases) {
        m_dir.Write(c.name, c.text);
        EXPECT_EQ(c.expected, IsXRechnungFile(Path(c.name).c_str())) << c.name << " " << c.text;
    }
    EXPECT_FALSE(IsXRechnungFile(Path("fehlt.xml").c_str()));
    EXPECT_FALSE(IsXRechnungFile(nullptr));
}

TEST_F(Rules, TheImportFillsAnInvoiceThroughTheRegisteredServices) {
    // The registered services are global, so the previous ones are kept and put back at the end.
    IDocumentServices* previous = GetDocumentServices();
    RegisterPdfDocumentServices();
    CPdfRegel rule;
    rule.m_erkennung = "Muster GmbH";
    // The slot is left at its default of 2, which is why the amount is expected in m_betrag[2].
    rule.m_betragWahl = 0, rule.m_autoBezahlt = 1, rule.m_zahlart = 2, rule.m_text = "Wartung";
    ASSERT_TRUE(GetMainStore().Insert(rule, TRUE));

    PdfMaker m;
    m.pages = {PageSpec{
        595, 842, {{50, 800, "Muster GmbH"}, {50, 700, "Datum 03.04.2024"}, {300, 650, "Summe 119,00"}}}};
    m_dir.Write("tmp/r.pdf", m.Build());
    CZulauf invoice;
    ASSERT_TRUE(invoice.ImportPdf(Path("tmp/r.pdf").c_str()));
    EXPECT_EQ(11900, invoice.m_betrag[2]);
    EXPECT_EQ(20240403, invoice.m_datum.ToYmdNumber());
    EXPECT_EQ(CString("Wartung"), invoice.m_text);
    EXPECT_EQ(1, invoice.m_zahlungen.GetCount());

    CZulauf other;
    // Only the company name changes; date and amount are still there, so the refusal comes from
    // the recognition text alone.
    m.pages[0].items[0].text = "Andere AG";
    m_dir.Write("tmp/s.pdf", m.Build());
    EXPECT_FALSE(other.ImportPdf(Path("tmp/s.pdf").c_str())); // no rule matches
    SetDocumentServices(previous);
}

} // namespace
