// Documents below the data folder are read through it: every reader of a PDF or a picture
// (both document wrappers, the text reading, embedding a file, the pages put into the PDF/A
// output, the picture readers) refuses a link planted in the document folder with the link's
// error, while the same files reached through a link of the user's own outside the data folder
// are read as before; a document once opened is read from the file that was opened, whatever is
// put under its name later; and the PDF/A output names the refused document in the file-error
// box without opening the file behind the link.
#include "core/programfolders.h"
#include "documents/pdfaccess.h"
#include "documents/pdfdadocument.h"
#include "documents/pdfloadeddocument.h"
#include "pdfmaker.h"
#include "platform/mfc/cimage.h"
#include "platform/pdf/qpdfpages.h"
#include "platform/pdf/rasterimage.h"
#include "platform/sys/datafolder.h"
#include "platform/sys/lasterror.h"
#include "platform/win/gdi/gdi.h"
#include "tests/common/fifotrap.h"
#include "tests/common/tempdir.h"
#include "tests/core/recordingmessagebox.h"
#include "ui/printdocument.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kCii =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:x\"><a>1</a></rsm:CrossIndustryInvoice>\n";

PdfMaker OnePage(const char* text) {
    PdfMaker m;
    PageSpec page;
    page.items = {{50, 800, text}};
    m.pages = {page};
    return m;
}

// A data folder held as the program holds it, with its documents as links to files outside it.
class DocumentLinks : public ::testing::Test {
protected:
    void SetUp() override {
        m_before = fs::current_path();
        PdfMaker invoice = OnePage("Rechnung von drau\xDF"
                                   "en");
        invoice.files = {{"factur-x.xml", kCii}};
        m_dir.Write("outside/re.pdf", invoice.Build());
        m_dir.Write("outside/re.xml", kCii);
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString(m_dir / "outside/logo.png")));
        for (const char* sub : {"base/daten", "base/pdf", "base/tmp"}) m_dir.MakeDir(sub);
        for (const char* name : {"re.pdf", "re.xml", "logo.png"})
            fs::create_symlink(m_dir / ("outside/" + std::string(name)),
                               m_dir / ("base/pdf/" + std::string(name)));
        fs::create_directory_symlink(m_dir / "outside", m_dir / "picked");
        fs::current_path(m_dir / "base");
        ResetProgramFoldersForTest();
        ASSERT_EQ(std::string(GetBaseFolder()), m_dir / "base/");
        ASSERT_TRUE(platform::DataFolder::IsHeld());
    }
    void TearDown() override {
        fs::current_path(m_before);
        ResetProgramFoldersForTest();
    }
    std::string Linked(const char* name) const { return std::string(GetPdfFolderPath(name)); }
    std::string Picked(const char* name) const { return m_dir / ("picked/" + std::string(name)); }

    TempDir m_dir;
    fs::path m_before;
};

TEST_F(DocumentLinks, EveryReaderRefusesALinkBelowTheDataFolderAndReadsTheUsersOwnLink) {
    const std::string own = m_dir / "base/pdf/eigen.pdf";
    m_dir.Write("base/pdf/eigen.pdf", OnePage("Eigenes Dokument").Build());
    const std::string ownBefore = m_dir.Read("base/pdf/eigen.pdf");
    using Reader = std::function<bool(const std::function<std::string(const char*)>& at)>;
    const struct {
        const char* what;
        Reader read;
    } cases[] = {
        {"CPdfLoadedDocument", [](auto at) { return CPdfLoadedDocument().Load(at("re.pdf").c_str()); }},
        {"CPdfDaDocument", [](auto at) { return CPdfDaDocument().Open(at("re.pdf").c_str()); }},
        {"the text with the XML",
         [](auto at) {
             PdfTextResult r;
             return PdfReadAllText(at("re.pdf").c_str(), r) && r.embeddedXml == CString(kCii);
         }},
        {"embedding into a linked PDF",
         [&](auto at) {
             const std::string pdf = at("re.pdf");
             return PdfEmbedFileAndSave(pdf.c_str(), own.c_str());
         }},
        {"embedding a linked XML",
         [&](auto at) { return PdfEmbedFileAndSave(own.c_str(), at("re.xml").c_str()); }},
        {"pages put into the PDF/A output",
         [](auto at) {
             std::string out, unreadable;
             const bool ok =
                 pdf::QpdfInsertPages(OnePage("Eigene Seite").Build(), {{1, at("re.pdf")}}, out, &unreadable);
             EXPECT_EQ(unreadable, ok ? "" : at("re.pdf"));
             return ok;
         }},
        {"the picture of a PDF image", [](auto at) { return pdf::RasterImage().Load(at("logo.png")); }},
        {"a picture", [](auto at) { return SUCCEEDED(CImage().Load(at("logo.png").c_str())); }},
    };
    for (const auto& c : cases) {
        const std::string outside = m_dir.Read("outside/re.pdf");
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.read([&](const char* name) { return Linked(name); })) << c.what;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_STOPPED_ON_SYMLINK)) << c.what;
        EXPECT_EQ(m_dir.Read("outside/re.pdf"), outside) << c.what;
        EXPECT_EQ(m_dir.Read("base/pdf/eigen.pdf"), ownBefore) << c.what;
        // A file the user picked outside the data folder, through a link of his own.
        EXPECT_TRUE(c.read([&](const char* name) { return Picked(name); })) << c.what;
        fs::remove(m_dir / "base/pdf/eigen.pdf");
        m_dir.Write("base/pdf/eigen.pdf", ownBefore);
    }
}

// The pages, the attachments and the XML of an open document all come from the file that was
// opened: a file renamed over its name later, or a link put in its place, is never read.
TEST_F(DocumentLinks, AnOpenDocumentIsReadFromTheFileThatWasOpened) {
    PdfMaker invoice = OnePage("Erste Fassung");
    invoice.files = {{"factur-x.xml", kCii}};
    m_dir.Write("base/pdf/doc.pdf", invoice.Build());
    CPdfLoadedDocument doc;
    ASSERT_TRUE(doc.Load(Linked("doc.pdf").c_str()));
    m_dir.Write("base/pdf/neu.pdf", OnePage("Zweite Fassung").Build());
    fs::rename(m_dir / "base/pdf/neu.pdf", m_dir / "base/pdf/doc.pdf");
    PdfTextResult r;
    ASSERT_TRUE(doc.ReadAllText(r));
    EXPECT_EQ(r.embeddedXml, CString(kCii));
    ASSERT_EQ(r.m_embeddedFiles.GetCount(), 1);
    std::string text;
    ASSERT_TRUE(doc.GetPageText(1, text));
    EXPECT_NE(text.find("Erste Fassung"), std::string::npos) << text;
    fs::remove(m_dir / "base/pdf/doc.pdf");
    fs::create_symlink(m_dir / "outside/re.pdf", m_dir / "base/pdf/doc.pdf");
    EXPECT_EQ(doc.ExtractInvoiceXml(), CString(kCii));
    ASSERT_TRUE(doc.GetPageText(1, text));
    EXPECT_NE(text.find("Erste Fassung"), std::string::npos) << text;
}

// The PDF/A output of a print document with the pages of a document that is a link: refused
// in the file-error box that names the document, nothing written, the file behind the link (a
// FIFO that tells whether it was opened) never opened.
TEST_F(DocumentLinks, ThePdfAOutputNamesTheRefusedDocument) {
    FifoTrap trap(m_dir / "outside/falle.pdf");
    ASSERT_TRUE(trap.Made());
    fs::create_symlink(m_dir / "outside/falle.pdf", m_dir / "base/pdf/beleg.pdf");
    CPrintDocument doc;
    const RECT r{100, 100, 1500, 200};
    doc.AddText("Rechnung RE-4711", &r, DT_SINGLELINE, 12, 1);
    CPrintElement* page = doc.NewElement();
    page->m_kind = kPrintPdfPage;
    page->m_rect = RECT{0, 0, 1000, 1414};
    page->m_pdfPath = Linked("beleg.pdf").c_str();
    page->m_pdfPage = 1;
    doc.m_xml = kCii.c_str();
    doc.m_xmlProfile = 1;
    RecordingMessageBox boxes;
    const std::string target = m_dir / "rechnung.pdf";
    EXPECT_FALSE(doc.SaveAsPdf(0, target.c_str(), 0));
    ASSERT_EQ(boxes.calls.size(), 1u);
    const std::string box = boxes.calls[0].markup.GetString();
    EXPECT_EQ(box.find("<h1>Dateifehler</h1>"), 0u) << box;
    EXPECT_NE(box.find("Verkn\xFCpfung"), std::string::npos) << box;
    EXPECT_NE(box.find(Linked("beleg.pdf")), std::string::npos) << box;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(trap.Opened());
}

} // namespace
