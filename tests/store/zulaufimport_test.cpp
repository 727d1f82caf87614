// The e-invoice import against canned service answers.
#include "fakeservices.h"
#include "invoicefixture.h"

#include "core/filehelpers.h"
#include "store/firma.h"
#include "store/ixrechnungclient.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"

#include <fstream>

namespace {
// The factory's lambda reads answer and ok each time it is called, so a test can change them
// between two imports; calls keeps the log of all of them.
class ImportTest : public InvoiceFolder {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        SetXRechnungClientFactory([this] { return std::make_unique<CannedClient>(answer, ok, &calls); });
    }
    void TearDown() override {
        // The lambda holds this, so it must go before the fixture does, or a later import would
        // reach into a destroyed object.
        SetXRechnungClientFactory(nullptr);
        InvoiceFolder::TearDown();
    }
    std::string answer;
    bool ok = true;
    std::vector<std::string> calls;
};

// Builds a whole answer around the tax items. The extra text lands behind the seller object but
// still inside "xrechnung", so it has to bring its own leading comma.
std::string Answer(const std::string& items, const std::string& extra = "") {
    return R"({"xrechnung":{"id":"RE-1","date":20240315,"due":"20240414","total":{"items":[)" + items +
           R"(],"paid":0},"seller":{"company":"Muster GmbH"})" + extra + "}}";
}
} // namespace

TEST_F(ImportTest, AllMembers) {
    answer =
        R"({"xrechnung":{"id":"RE-2024-017","date":20240315,"due":"20240414",)"
        R"("total":{"items":[{"percent":19.00,"net":100.00},{"percent":7.00,"net":50.00}],"paid":25.50},)"
        R"("payment":{"code":"58"},"seller":{"company":"","name":"Max Muster"}}})";
    CZulauf z;
    // An id from before must not survive: the import leaves 0, the id of an invoice not yet
    // stored.
    z.m_id = 5;
    ASSERT_TRUE(z.ImportXRechnung("<Invoice/>"));
    EXPECT_EQ(0u, z.m_id);
    EXPECT_EQ("xml <Invoice/>", calls.at(0));
    EXPECT_STREQ("RE-2024-017", z.m_nummer);
    CDate expected;
    expected.Set(15, 3, 2024);
    EXPECT_TRUE(z.m_datum.IsEqual(expected));
    expected.Set(14, 4, 2024);
    EXPECT_TRUE(z.m_faellig.IsEqual(expected)); // a text and an integer read alike
    // Amounts are held in hundredths and so are the percentages: 100.00 becomes 10000 and 19.00
    // becomes 1900. The gross below is 10000 * 1.19 + 5000 * 1.07 = 11900 + 5350 = 17250.
    EXPECT_EQ(10000, z.m_betrag[2]);
    EXPECT_EQ(1900, z.m_mwstSatz[2]);
    EXPECT_EQ(5000, z.m_betrag[1]);
    EXPECT_EQ(700, z.m_mwstSatz[1]);
    EXPECT_EQ(1, z.m_mehrereSaetze);
    EXPECT_EQ(17250, z.GetBrutto());
    ASSERT_EQ(1, z.m_zahlungen.GetCount());
    EXPECT_EQ(2550, z.m_zahlungen.GetAt(0).m_betrag);
    EXPECT_EQ(1, z.m_zahlungen.GetAt(0).m_zahlart); // "Überweisung"
    // The seller's company is empty in the answer, so the name is taken in its place.
    EXPECT_STREQ("Max Muster", CFirmenCache::GetName(uint32_t(z.m_firmaId)));
    EXPECT_EQ(0, z.m_gruppe);
    EXPECT_TRUE(z.m_importWarning.IsEmpty());
}

TEST_F(ImportTest, SlotsAndRates) {
    // What each row expects: slot 0 takes untaxed amounts, slots 1 and 2 take taxed ones, and a
    // slot that gets no item keeps its default rate of 700 or 1900.
    struct Case {
        const char* items;
        int slot0, slot1, slot2, rate1, rate2;
        bool warning;
    };
    // A number without decimals counts as hundredths already, so 300 stays 300 while 100.00
    // becomes 10000. Items of one rate add up: 100 + 50 = 150. With three rates, 16.00 joins the 2
    // in slot 2 to make 6 and leaves its own rate there. A negative rate is dropped with a
    // warning, and a sum beyond the int range stops at 2147483647 with a warning.
    const Case cases[] = {
        {R"({"percent":0,"net":300})", 300, 0, 0, 700, 1900, false},
        {R"({"percent":16.00,"net":100.00})", 0, 0, 10000, 700, 1600, false},
        {R"({"percent":19,"net":100},{"percent":19,"net":50})", 0, 150, 0, 19, 1900, false}, // 0.19 %
        // Two rates that fall into one slot: the second takes the free slot.
        {R"({"percent":19.00,"net":100},{"percent":16.00,"net":50})", 0, 50, 100, 1600, 1900, false},
        // Three rates for two slots: the amounts need checking.
        {R"({"percent":7.00,"net":1},{"percent":19.00,"net":2},{"percent":16.00,"net":4})", 0, 1, 6, 700,
         1600, true},
        {R"({"percent":-100.00,"net":5})", 0, 0, 0, 700, 1900, true},
        {R"({"percent":19.00,"net":2147483647},{"percent":19.00,"net":2147483647})", 0, 0, 2147483647, 700,
         1900, true},
    };
    for (const Case& c : cases) {
        answer = Answer(c.items);
        CZulauf z;
        ASSERT_TRUE(z.ImportXRechnung("<x/>"));
        SCOPED_TRACE(c.items);
        EXPECT_EQ(c.slot0, z.m_betrag[0]);
        EXPECT_EQ(c.slot1, z.m_betrag[1]);
        EXPECT_EQ(c.slot2, z.m_betrag[2]);
        EXPECT_EQ(c.rate1, z.m_mwstSatz[1]);
        EXPECT_EQ(c.rate2, z.m_mwstSatz[2]);
        EXPECT_EQ(c.warning, !z.m_importWarning.IsEmpty());
    }
}

TEST_F(ImportTest, MissingMembersBadDatesAndFailures) {
    // 31 February and a text that is no date both give empty dates, yet the import as a whole
    // succeeds.
    answer = R"({"xrechnung":{"date":20240231,"due":"abc"}})";
    CZulauf z;
    ASSERT_TRUE(z.ImportXRechnung("<x/>"));
    EXPECT_TRUE(z.m_datum.IsEmpty());
    EXPECT_TRUE(z.m_faellig.IsEmpty());
    EXPECT_TRUE(z.m_nummer.IsEmpty());
    EXPECT_EQ(0, z.m_firmaId); // no seller name: no company
    EXPECT_EQ(0, z.m_zahlungen.GetCount());
    EXPECT_EQ(0, z.GetBrutto());

    ok = false;
    // The same invoice is used again, so a refused answer has to clear the old number and not
    // leave it standing.
    z.m_nummer = "old";
    EXPECT_FALSE(z.ImportXRechnung("<x/>"));
    EXPECT_TRUE(z.m_nummer.IsEmpty());

    EXPECT_FALSE(z.ImportDocument("notes.txt"));
    ok = true;
    answer = Answer("");
    // The suffix is matched in either case, and a document goes to the service by its path ("file
    // ...") where a literal XML text goes as "xml ...".
    std::ofstream(Path("inv.XML")) << "<Invoice/>";
    EXPECT_TRUE(z.ImportDocument(Path("inv.XML").c_str()));
    EXPECT_EQ("file " + Path("inv.XML"), calls.back());
}

TEST_F(ImportTest, PdfRenderingBecomesThePendingDocument) {
    FakeDocuments documents;
    answer = Answer("", R"(,"pdf":"JVBERi0xLjQK")");
    // Here "pdf" stands beside "xrechnung", not in it. Its text is decoded into a file in the temp
    // folder, named after the XML file, and that file waits in m_quelldatei.
    answer = R"({"pdf":"JVBERi0xLjQK","xrechnung":{"id":"A"}})";
    std::ofstream(Path("rechnung.xml")) << "<Invoice/>";
    CZulauf z;
    ASSERT_TRUE(z.ImportXRechnung(Path("rechnung.xml").c_str()));
    EXPECT_EQ(GetTempFolderPath("rechnung.pdf"), z.m_quelldatei);
    EXPECT_STREQ("rechnung.xml", z.m_ursprungsname);
    std::ifstream in(z.m_quelldatei.str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ("%PDF-1.4\n", bytes);
    ASSERT_EQ(1u, documents.embedded.size());
    // A second rendering of the same name takes a name of its own.
    CZulauf second;
    // The first rendering is still waiting under rechnung.pdf; overwriting it would give the first
    // invoice the second one's document.
    ASSERT_TRUE(second.ImportXRechnung(Path("rechnung.xml").c_str()));
    EXPECT_NE(second.m_quelldatei, z.m_quelldatei);
    EXPECT_STREQ("rechnung.pdf", GetFileNamePart(z.m_quelldatei));
    EXPECT_TRUE(FileExists(second.m_quelldatei));
}

TEST_F(ImportTest, PaymentCodeFollowsMovedMethodNames) {
    // This is a reference to the shared list, so the changes below would outlast the test without
    // the Load at its end.
    CZahlarten& methods = GetZahlarten();
    methods.SetEntry(2, "Bar", 9); // the user renamed and moved "Bar"
    methods.SetEntry(0, "Kasse", 9);
    answer = R"({"xrechnung":{"total":{"paid":100},"payment":{"code":10}}})";
    CZulauf z;
    ASSERT_TRUE(z.ImportXRechnung("<x/>"));
    // Code 10 finds "Bar" by its name at its new index 2, not at the place it held before.
    EXPECT_EQ(2, z.m_zahlungen.GetAt(0).m_zahlart);
    methods.Load();
}

TEST_F(ImportTest, PdfBranch) {
    FakeDocuments documents;
    CZulauf z;
    documents.readOk = false;
    EXPECT_FALSE(z.ImportDocument("a.PDF"));
    documents.readOk = true;
    EXPECT_FALSE(z.ImportPdf("a.pdf")); // no rule
    documents.rule = 3;
    // Stands in for the rule's work: it adds one payment of its own to the invoice being imported.
    documents.onApply = [](CZulauf& invoice) {
        CZahlung p;
        p.m_betrag = 100;
        invoice.m_zahlungen.Add(p);
    };
    ASSERT_TRUE(z.ImportPdf("a.pdf"));
    EXPECT_EQ(1, z.m_zahlungen.GetCount()); // the rule's payment only
    // Rule 3 is still set, but XML embedded in the PDF is sent to the service all the same.
    documents.result.embeddedXml = "<Invoice/>";
    answer = Answer("");
    ASSERT_TRUE(z.ImportPdf("a.pdf"));
    EXPECT_EQ("xml <Invoice/>", calls.back());
}
