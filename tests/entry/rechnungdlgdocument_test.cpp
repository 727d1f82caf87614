// The invoice dialog's document: what an analysed document fills in by each of its roads (rule,
// e-invoice XML, PDF with an embedded e-invoice, nothing recognised, a failing service), the
// menu's entries, and deleting a pending or a stored document.
#include "entryfixture.h"

#include "core/filehelpers.h"
#include "entry/rechnungdlg.h"
#include "tests/store/fakeservices.h"
#include "store/zulauf.h"

namespace {

class DocumentTest : public EntryTest {
protected:
    FakeDocuments documents;
    std::string answer;
    bool serviceOk = true;
    std::vector<std::string> calls;

    void SetUp() override {
        EntryTest::SetUp();
        SetXRechnungClientFactory(
            [this] { return std::make_unique<CannedClient>(answer, serviceOk, &calls); });
    }
    void TearDown() override {
        SetXRechnungClientFactory(nullptr);
        EntryTest::TearDown();
    }

    // Opens a new invoice on `path` as a pending document, lets `look` see the dialog, then
    // cancels it.
    void OpenOn(const std::string& path, const std::function<void(CRechnungDlg*)>& look) {
        bool seen = false;
        Inside([&] {
            auto* dlg = OpenDialog<CRechnungDlg>();
            ASSERT_NE(dlg, nullptr);
            seen = true;
            look(dlg);
            dlg->EndDialog(IDCANCEL);
        });
        CZulauf z;
        EXPECT_FALSE(z.CreateFromPdf(&mainWnd, 0, path.c_str()));
        EXPECT_TRUE(seen);
    }
};

const char kServiceAnswer[] =
    R"({"xrechnung":{"id":"RE-77","date":20261201,"due":20261215,)"
    R"("total":{"items":[{"percent":19.00,"net":100.00}],"paid":0},"seller":{"company":"Muster GmbH"}})";

TEST_F(DocumentTest, AnalysedDocumentsFillTheFieldsByTheirRoad) {
    dir.Write("scan.pdf", "%PDF-1.4\n");
    dir.Write("rechnung.xml", "<Invoice>x</Invoice>");
    dir.Write("hybrid.pdf", "%PDF-1.4\n");
    const uint32_t supplier = StoreCompany(4711, "Lieferant & Co");
    struct Case {
        const char* name;
        std::string file;
        bool readOk;
        const char* embeddedXml;
        uint32_t rule;
        bool serviceOk;
        const char* nummer;  // "" = left as it was
        const char* pending; // file name part of PendingSource, "" = the analysed file
        const char* xmlText; // XmlText afterwards
        uint32_t regelId;
        const char* recognition; // a part of the recognition text
    };
    const Case cases[] = {
        {"rule found", "scan.pdf", true, "", 9, true, "R-9", "", "", 9, "(Keine Bezeichnung)"},
        {"e-invoice XML", "rechnung.xml", true, "", 0, true, "RE-77", "rechnung.pdf", "<Invoice>x</Invoice>",
         0, "nicht automatisch erkannt"},
        {"hybrid PDF", "hybrid.pdf", true, "<Invoice>h</Invoice>", 9, true, "RE-77", "",
         "<Invoice>h</Invoice>", 0, "nicht automatisch erkannt"},
        {"nothing found", "scan.pdf", true, "", 0, true, "", "", "", 0, "nicht automatisch erkannt"},
        {"unreadable PDF", "scan.pdf", false, "", 9, true, "", "", "", 0, "nicht automatisch erkannt"},
        {"service error", "rechnung.xml", true, "", 0, false, "", "", "<Invoice>x</Invoice>", 0,
         "nicht automatisch erkannt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents.readOk = c.readOk;
        documents.result = PdfTextResult();
        documents.result.embeddedXml = c.embeddedXml;
        documents.rule = c.rule;
        documents.onApply = [supplier](CZulauf& z) {
            z.m_nummer = "R-9";
            z.m_firmaId = int32_t(supplier);
            z.m_mwstSatz[1] = 700;
            z.m_mwstSatz[2] = 1900;
            z.m_betrag[2] = 11900;
        };
        serviceOk = c.serviceOk;
        answer = std::string(kServiceAnswer) + (c.file == "rechnung.xml" ? R"(,"pdf":"JVBERi0xLjQK"})" : "}");
        const std::string path = dir / c.file;
        OpenOn(path, [&](CRechnungDlg* dlg) {
            EXPECT_EQ(dlg->Nummer, c.nummer);
            CString number;
            dlg->GetDlgItemText(CRechnungDlg::kNumber, number);
            EXPECT_EQ(number, c.nummer);
            const std::string pending = *c.pending ? c.pending : c.file;
            EXPECT_EQ(std::string(GetFileNamePart(dlg->PendingSource)), pending);
            if (!*c.pending) {
                EXPECT_EQ(std::string(dlg->PendingSource), path);
            }
            EXPECT_EQ(std::string(dlg->XmlText), c.xmlText);
            EXPECT_EQ(dlg->RegelId, c.regelId);
            EXPECT_NE(std::string(dlg->RecognitionText()).find(c.recognition), std::string::npos)
                << dlg->RecognitionText();
            if (std::string(c.nummer) == "R-9") {
                EXPECT_EQ(dlg->FirmaId, supplier);
                EXPECT_EQ(dlg->FirmaText, "4711 Lieferant & Co");
                CString gross;
                dlg->GetDlgItemText(CRechnungDlg::kGross, gross);
                EXPECT_EQ(gross, "119,00 EUR");
            }
            if (std::string(c.nummer) == "RE-77") {
                EXPECT_STREQ(CFirmenCache::GetName(dlg->FirmaId), "Muster GmbH");
                CString due;
                dlg->GetDlgItemText(CRechnungDlg::kDueDate, due);
                EXPECT_EQ(due, "15.12.2026");
            }
        });
    }
}

TEST_F(DocumentTest, DeletingAPendingDocumentAsksNothingAndAStoredOneAsksFirst) {
    dir.Write("scan.pdf", "%PDF-1.4\n");
    OpenOn(dir / "scan.pdf", [&](CRechnungDlg* dlg) {
        dlg->DokumentPath = "/daten/pdf/alt.pdf";
        dlg->SendMessage(WM_COMMAND, CRechnungDlg::kDeleteDocument, 0);
        EXPECT_TRUE(dlg->PendingSource.IsEmpty());
        EXPECT_EQ(dlg->DokumentPath, "/daten/pdf/alt.pdf");
        EXPECT_TRUE(boxes.empty());
        answers = {IDCANCEL};
        dlg->SendMessage(WM_COMMAND, CRechnungDlg::kDeleteDocument, 0);
        EXPECT_EQ(dlg->DokumentPath, "/daten/pdf/alt.pdf");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(Shown("Dokument l\xF6schen"));
        dlg->SendMessage(WM_COMMAND, CRechnungDlg::kDeleteDocument, 0);
        EXPECT_TRUE(dlg->DokumentPath.IsEmpty());
        EXPECT_EQ(boxes.size(), 2u);
        dlg->SendMessage(WM_COMMAND, CRechnungDlg::kDeleteDocument, 0);
        EXPECT_EQ(boxes.size(), 2u); // nothing left to delete
    });
}

} // namespace
