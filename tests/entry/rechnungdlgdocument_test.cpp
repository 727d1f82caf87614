// The invoice dialog's document: what an analysed document fills in by each of its roads (rule,
// e-invoice XML, PDF with an embedded e-invoice, nothing recognised, a failing service), the
// menu's entries, the menu and the document chooser driven by the mouse and the keys, and
// deleting a pending or a stored document.
#include "entryfixture.h"
#include "documentchooser.h"

#include "core/filehelpers.h"
#include "entry/rechnungdlg.h"
#include "platform/win/menu.h"
#include "tests/common/filedialogview.h"
#include "tests/common/homefolder.h"
#include "ui/desktopshellui.h"

#include <QImage>
#include <QListView>
#include <QPainter>

#include <cstdlib>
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

// A picture of the dialog with its open menu where the menu stands, in the build folder.
void SavePictureWithMenu(CWnd* dlg, HWND popup, const char* file) {
    POINT client{0, 0};
    ::ClientToScreen(dlg->m_hWnd, &client);
    RECT menuRect{};
    ::GetWindowRect(popup, &menuRect);
    QImage picture = platform::win::ClientWidgetOf(dlg->m_hWnd)->grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(QPoint(menuRect.left - client.x, menuRect.top - client.y),
                      platform::win::FrameWidgetOf(popup)->grab().toImage());
    painter.end();
    EXPECT_TRUE(picture.save(PicturePath(file)));
}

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

// "Dokument" opens its menu at the button's left edge, under it; "Datei wählen" opens the file
// dialog on the documents together, where an e-invoice XML is listed at once beside a PDF, and
// the XML double-clicked there is analysed.
TEST_F(DocumentTest, TheMenuOpensUnderItsButtonAndTheChooserListsAnXmlInvoiceAtOnce) {
    dir.Write("home/Documents/rechnung.xml", "<Invoice>x</Invoice>");
    dir.Write("home/Documents/scan.pdf", "%PDF-1.4\n");
    dir.Write("home/Documents/notiz.txt", "x");
    HomeFolder home(dir / "home");
    answer = std::string(kServiceAnswer) + R"(,"pdf":"JVBERi0xLjQK"})";
    CDesktopShellUi shell;
    shell.Register();
    RECT button{}, menu{};
    std::string filter;
    std::set<std::string> listed;
    CString pending, number;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        ::GetWindowRect(::GetDlgItem(dlg->m_hWnd, CRechnungDlg::kDocumentButton), &button);
        Inside([&] {
            ASSERT_FALSE(platform::win::OpenMenuWindows().empty());
            const HWND popup = platform::win::OpenMenuWindows().back();
            ::GetWindowRect(popup, &menu);
            SavePictureWithMenu(dlg, popup, "rechnung-dokumentmenue.png");
            QWidget* keys = platform::win::FrameWidgetOf(popup);
            QTest::keyClick(keys, Qt::Key_Down);
            QTest::keyClick(keys, Qt::Key_Return); // "Datei wählen"
        });
        WhenFileDialogOpens([&](QFileDialog* chooser) {
            PumpUntil([&] { return ListedFiles(chooser).size() >= 2; }, 15000);
            filter = chooser->selectedNameFilter().toStdString();
            listed = ListedFiles(chooser);
            if (!DoubleClickFile(chooser, "rechnung.xml")) {
                ADD_FAILURE() << "the XML was not taken";
                chooser->reject();
            }
        });
        Click(dlg, CRechnungDlg::kDocumentButton);
        PumpUntil([&] { return !dlg->XmlText.IsEmpty(); }, 30000);
        pending = dlg->PendingSource;
        dlg->GetDlgItemText(CRechnungDlg::kNumber, number);
        dlg->EndDialog(IDCANCEL);
    });
    CZulauf z;
    EXPECT_FALSE(z.CreateNew(&mainWnd));
    shell.Unregister();
    EXPECT_EQ(menu.left, button.left) << "the menu opens at the button's left edge";
    EXPECT_EQ(menu.top, button.bottom + 2);
    EXPECT_EQ(filter, "Pdf-Dateien, XML-Dateien (*.pdf *.xml)");
    EXPECT_EQ(listed, (std::set<std::string>{"rechnung.xml", "scan.pdf"}));
    EXPECT_EQ(std::string(GetFileNamePart(pending)), "rechnung.pdf") << "the service's rendering of the XML";
    EXPECT_EQ(number, "RE-77");
}

// A client that knows no service address, as the program ships.
class NoServiceClient : public CannedClient {
public:
    using CannedClient::CannedClient;
    bool HasService() const override { return false; }
};

// An e-invoice XML while no e-invoice service is set, by both roads of choosing a file. The
// document menu's "Datei wählen" keeps the XML as the pending document and the typed fields as
// they were, the note says nothing was recognised and a message over the dialog says why and
// where the address is set; "Neu", "Pdf/XML wählen" opens the invoice dialog on the XML with the
// same note and message. The service is never asked.
TEST_F(DocumentTest, AnXmlChosenWithoutTheServiceIsKeptForTyping) {
    dir.Write("home/Documents/rechnung.xml", "<Invoice>x</Invoice>");
    HomeFolder home(dir / "home");
    SetXRechnungClientFactory([this] { return std::make_unique<NoServiceClient>(answer, true, &calls); });
    CDesktopShellUi shell;
    shell.Register();
    const std::string xml = dir / "home/Documents/rechnung.xml";
    struct Seen {
        CString title, pending, xmlText, note;
        bool noteShown = false;
        void Look(CRechnungDlg* dlg) {
            dlg->GetDlgItemText(CRechnungDlg::kTitle, title);
            pending = dlg->CurrentDocument();
            xmlText = dlg->XmlText;
            note = dlg->RecognitionText();
            noteShown = dlg->GetDlgItem(CRechnungDlg::kRecognition)->IsWindowVisible();
        }
    };
    Seen chosen, opened;
    bool taken = false;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        Type(dlg, CRechnungDlg::kTitle, "Druckerpatronen");
        taken = ChooseThroughDocumentMenu(dlg, xml);
        PumpUntil([&] { return !boxes.empty(); }, 10000);
        chosen.Look(dlg);
        dlg->EndDialog(IDCANCEL);
    });
    CZulauf z;
    EXPECT_FALSE(z.CreateNew(&mainWnd));
    EXPECT_TRUE(taken) << "the file dialog did not take the typed path";

    // "Neu", "Pdf/XML wählen".
    std::vector<std::string> first = boxes;
    boxes.clear();
    WhenFileDialogOpens([&](QFileDialog* chooser) {
        if (!EnterName(chooser, NameToType(chooser, xml), [chooser] { return !chooser->isVisible(); }))
            chooser->reject();
    });
    QTimer watch; // looks at the invoice dialog once it stands and its message was shown
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        if (!dlg || boxes.empty()) return;
        watch.stop();
        opened.Look(dlg);
        dlg->EndDialog(IDCANCEL);
    });
    watch.start(50);
    CZulauf fromFile;
    EXPECT_FALSE(fromFile.CreateFromChosenFile(&mainWnd));
    watch.stop();
    shell.Unregister();

    EXPECT_EQ(chosen.title, "Druckerpatronen") << "the typed fields stay";
    for (const Seen* seen : {&chosen, &opened}) {
        EXPECT_EQ(seen->pending, xml.c_str());
        EXPECT_EQ(seen->xmlText, "<Invoice>x</Invoice>") << "kept for \"XML-Daten speichern\"";
        EXPECT_TRUE(seen->noteShown);
        EXPECT_NE(seen->note.Find("nicht automatisch erkannt"), -1) << seen->note;
    }
    for (const std::vector<std::string>* said : {&first, &boxes}) {
        ASSERT_EQ(said->size(), 1u);
        EXPECT_NE((*said)[0].find("<h1>E-Rechnung nicht gelesen</h1>"), std::string::npos) << (*said)[0];
        EXPECT_NE((*said)[0].find("<b>Einstellungen</b>, <b>E-Rechnungen</b>"), std::string::npos);
    }
    EXPECT_TRUE(calls.empty()) << calls[0];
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
