// Real e-invoices opened in the invoice dialog, read by the program's own PDF services and sent
// to the e-invoice service, played by the loopback HTTPS peer: a hybrid PDF fills the fields from
// its attached XML and is stored as the invoice's document, an XML file takes the service's PDF
// rendering as its document, and a failing service leaves the fields as they were.
#include "documents/pdfdocumentservices.h"
#include "entry/rechnungdlg.h"
#include "intake/xrechnungclient.h"
#include "peers/httptestpeer.h"
#include "tests/app/einvoicesamples.h"
#include "platform/net/httpclient.h"
#include "store/zulauf.h"
#include "tests/entry/entryfixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testpeer::HttpTestPeer;
using testpeer::ParseReply;

using einvoice::Bytes;
using einvoice::kAnswer;
using einvoice::Sample;

class EInvoiceImport : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        if (Sample("pdf/EN16931_Einfach.pdf").empty()) GTEST_SKIP() << "no e-invoice samples";
        RegisterPdfDocumentServices();
        m_trust.emplace();
        SetXRechnungServiceHost(HttpTestPeer::Instance().HttpsUrl("").c_str());
        SetXRechnungClientFactory([] { return std::make_unique<XRechnungClient>(); });
    }
    void TearDown() override {
        HttpTestPeer::Instance().SetParseHandler(nullptr);
        SetXRechnungClientFactory(nullptr);
        SetXRechnungServiceHost("");
        m_trust.reset();
        EntryTest::TearDown();
    }
    std::optional<testpeer::TrustedPeerLimits> m_trust;
};

TEST_F(EInvoiceImport, OpenedDocumentsFillTheDialogThroughTheService) {
    const std::string hybrid = Sample("pdf/EN16931_Einfach.pdf");
    const std::string xml = Sample("xrechnung/01.01a-INVOICE_ubl.xml");
    struct Case {
        const char* name;
        std::string file;
        int status;
        const char* nummer;        // "" = left empty
        const char* pendingSuffix; // the pending document's name ends so
        bool pendingIsChosen;
        const char* xmlStart; // the XML kept for saving starts so
    };
    const Case cases[] = {
        {"hybrid PDF", hybrid, 200, "471102", ".pdf", true, "<?xml"},
        {"XML file", xml, 200, "471102", "01.01a-INVOICE_ubl.pdf", false, "<?xml"},
        {"service error", hybrid, 500, "", ".pdf", true, "<?xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sent;
        bool pdfAsked = false;
        HttpTestPeer::Instance().SetParseHandler([&](const std::string& data, bool pdf) {
            sent = data, pdfAsked = pdf;
            std::string body = kAnswer;
            if (pdf) body.insert(body.size() - 1, R"(,"pdf":"JVBERi0xLjQK")");
            return ParseReply{c.status, body};
        });
        Inside([&] {
            auto* dlg = OpenDialog<CRechnungDlg>();
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->Nummer, c.nummer);
            const std::string pending = dlg->PendingSource.GetString();
            EXPECT_EQ(pending.substr(pending.size() - std::string(c.pendingSuffix).size()), c.pendingSuffix);
            if (c.pendingIsChosen) {
                EXPECT_EQ(pending, c.file);
            }
            EXPECT_EQ(std::string(dlg->XmlText.GetString()).rfind(c.xmlStart, 0), 0u);
            if (*c.nummer) {
                EXPECT_STREQ(CFirmenCache::GetName(dlg->FirmaId), "Lieferant GmbH");
                EXPECT_EQ(dlg->Nets[1], 27500);
                EXPECT_EQ(dlg->Nets[2], 19800);
                EXPECT_EQ(dlg->Datum.Format(), "05.03.2018");
            } else {
                EXPECT_NE(dlg->RecognitionText().Find("nicht automatisch erkannt"), -1);
            }
            dlg->EndDialog(IDCANCEL);
        });
        CZulauf z;
        EXPECT_FALSE(z.CreateFromPdf(&mainWnd, 0, c.file.c_str()));
        // A PDF sends the XML it carries as text; an XML file goes as it is, with a rendering asked.
        if (c.file == hybrid) {
            EXPECT_NE(sent.find("CrossIndustryInvoice"), std::string::npos);
            EXPECT_FALSE(pdfAsked);
        } else {
            EXPECT_EQ(sent, Bytes(xml));
            EXPECT_TRUE(pdfAsked);
        }
    }
}

TEST_F(EInvoiceImport, AHybridPdfBecomesAStoredInvoiceWithItsDocument) {
    const std::string hybrid = Sample("pdf/EN16931_Einfach.pdf");
    HttpTestPeer::Instance().SetParseHandler([](const std::string&, bool) {
        return ParseReply{200, kAnswer};
    });
    Inside([] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        Click(dlg, IDOK);
    });
    CZulauf z;
    ASSERT_TRUE(z.CreateFromPdf(&mainWnd, 0, hybrid.c_str())) << (boxes.empty() ? "" : boxes.back());
    CZulauf stored;
    ASSERT_TRUE(GetMainStore().LoadById(stored, z.m_id));
    EXPECT_EQ(stored.m_nummer, "471102");
    EXPECT_EQ(stored.m_datum.Format(), "05.03.2018");
    EXPECT_EQ(stored.m_faellig.Format(), "04.04.2018");
    EXPECT_EQ(stored.GetBrutto(), 52987);
    EXPECT_STREQ(CFirmenCache::GetName(uint32_t(stored.m_firmaId)), "Lieferant GmbH");
    EXPECT_EQ(stored.m_dokument, "EN16931_Einfach.pdf");
    ASSERT_FALSE(stored.GetDocumentPath().IsEmpty());
    EXPECT_EQ(Bytes(stored.GetDocumentPath().GetString()), Bytes(hybrid));
}

} // namespace
