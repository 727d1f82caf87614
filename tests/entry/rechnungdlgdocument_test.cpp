// The invoice dialog's document: what an analysed document fills in by each of its roads (rule,
// e-invoice XML, PDF with an embedded e-invoice, nothing recognised, a failing service), the
// menu's entries, the menu and the document chooser driven by the mouse and the keys, and
// deleting a pending or a stored document.
#include "entryfixture.h"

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

// Double-clicks the file `name` in the dialog's file view; false when it is not listed or the
// dialog stays open.
bool DoubleClickFile(QFileDialog* chooser, const std::string& name) {
    auto* view = chooser->findChild<QListView*>("listView");
    if (!view) return false;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        if (index.data().toString().toStdString() != name) continue;
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return PumpUntil([chooser] { return !chooser->isVisible(); }, 10000);
    }
    return false;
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

// What a user types for `path`: the file's name alone where the dialog already shows its folder.
// (A typed "/" opens the toolkit's folder completion, which on a loaded machine takes the keys
// that follow and leaves the dialog in "/" with an empty name.)
QString NameToType(QFileDialog* chooser, const std::string& path) {
    const std::filesystem::path file(path);
    std::error_code error;
    if (std::filesystem::equivalent(chooser->directory().absolutePath().toStdString(), file.parent_path(),
                                    error))
        return QString::fromStdString(file.filename().string());
    return QString::fromStdString(path);
}

// Opens the file dialog through the document menu (its first entry, "Datei wählen") and types
// `path` into its name field with Enter; false when the dialog did not take it.
bool ChooseThroughDocumentMenu(CRechnungDlg* dlg, const std::string& path) {
    bool taken = false;
    Inside([&] {
        if (platform::win::OpenMenuWindows().empty()) return;
        QWidget* keys = platform::win::FrameWidgetOf(platform::win::OpenMenuWindows().back());
        QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Return);
    });
    WhenFileDialogOpens([&](QFileDialog* chooser) {
        taken = EnterName(chooser, NameToType(chooser, path), [chooser] { return !chooser->isVisible(); });
        if (!taken) chooser->reject();
    });
    Click(dlg, CRechnungDlg::kDocumentButton);
    PumpUntil([&] { return taken; }, 30000);
    return taken;
}

// An e-invoice XML while no e-invoice service is set, by both roads of choosing a file: the
// document menu's "Datei wählen" says where the address is set and leaves the dialog as it was
// (no document, no XML, the typed fields kept); "Neu", "Pdf/XML wählen" says the same and opens
// no empty invoice dialog. The service is never asked.
TEST_F(DocumentTest, AnXmlChosenWithoutTheServiceSaysWhereItsAddressIsSet) {
    dir.Write("home/Documents/rechnung.xml", "<Invoice>x</Invoice>");
    HomeFolder home(dir / "home");
    SetXRechnungClientFactory([this] { return std::make_unique<NoServiceClient>(answer, true, &calls); });
    CDesktopShellUi shell;
    shell.Register();
    const std::string xml = dir / "home/Documents/rechnung.xml";
    CString title, number, pending, xmlText;
    bool taken = false;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        Type(dlg, CRechnungDlg::kTitle, "Druckerpatronen");
        Type(dlg, CRechnungDlg::kNumber, "R-1");
        taken = ChooseThroughDocumentMenu(dlg, xml);
        PumpUntil([&] { return !boxes.empty(); }, 10000);
        dlg->GetDlgItemText(CRechnungDlg::kTitle, title);
        dlg->GetDlgItemText(CRechnungDlg::kNumber, number);
        pending = dlg->CurrentDocument();
        xmlText = dlg->XmlText;
        const QImage picture = platform::win::ClientWidgetOf(dlg->m_hWnd)->grab().toImage();
        EXPECT_TRUE(picture.save(PicturePath("rechnung-xml-ohne-dienst.png")));
        dlg->EndDialog(IDCANCEL);
    });
    CZulauf z;
    EXPECT_FALSE(z.CreateNew(&mainWnd));
    EXPECT_TRUE(taken) << "the file dialog did not take the typed path";
    EXPECT_EQ(title, "Druckerpatronen");
    EXPECT_EQ(number, "R-1");
    EXPECT_EQ(pending, "") << "no document taken";
    EXPECT_EQ(xmlText, "") << "no XML to save";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("<h1>E-Rechnung nicht "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("<b>Einstellungen</b>, <b>E-Rechnung</b>"), std::string::npos) << boxes[0];

    // "Neu", "Pdf/XML wählen": the message instead of an empty invoice dialog.
    boxes.clear();
    bool opened = false;
    WhenFileDialogOpens([&](QFileDialog* chooser) {
        if (!EnterName(chooser, NameToType(chooser, xml), [chooser] { return !chooser->isVisible(); }))
            chooser->reject();
    });
    QTimer watch; // an invoice dialog that opens anyway is closed again
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dlg = OpenDialog<CRechnungDlg>()) opened = true, dlg->EndDialog(IDCANCEL);
    });
    watch.start(50);
    CZulauf chosen;
    EXPECT_FALSE(chosen.CreateFromChosenFile(&mainWnd));
    watch.stop();
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("<b>Einstellungen</b>, <b>E-Rechnung</b>"), std::string::npos) << boxes[0];
    EXPECT_TRUE(calls.empty()) << calls[0];
    shell.Unregister();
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
