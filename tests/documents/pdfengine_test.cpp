// The PDF engine and its two document wrappers on PDFs the tests make: golden text runs,
// sizes, rendering, attachments, the e-invoice search, outlines, embedding, damaged files and
// the engine that is not usable.
#include "documents/pdfaccess.h"
#include "documents/pdfdadocument.h"
#include "documents/pdfloadeddocument.h"
#include "pdfmaker.h"
#include "platform/mfc/cdc.h"
#include "platform/pdf/pdfengine.h"
#include "platform/pdf/pdfmoduleloader.h"
#include "platform/win/gdi/dc.h"
#include "tests/common/tempdir.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Makes small PDFs with PdfMaker, writes them to a temporary folder and reads them back through
// PdfReadAllText and the wrappers CPdfDaDocument and CPdfLoadedDocument. Since the tests define
// the content, the expected texts, positions and sizes follow from Invoice() and kCii, and a
// change to either moves the numbers in several tests. The engine behind these calls is shared, so
// the test that replaces it puts the old one back. The last test reads no PDF: it places files of
// the module's name in folders and checks which path is found.
const std::string kCii =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:x\"><a>1</a></rsm:CrossIndustryInvoice>\n";

// The common sample: five texts on page 1 and one on page 2, placed in points with y counted up
// from the bottom edge. Page 1 keeps the default size, read back as 595 x 842; page 2 has the two
// sides swapped, so that a mix-up of pages shows in the size.
PdfMaker Invoice() {
    PdfMaker m;
    PageSpec p1;
    p1.items = {{50, 800, "Muster GmbH"},
                {400, 800, "Rechnung Nr. 4711"},
                {50, 700, "Menge"},
                {300, 700, "Betrag 1.234,56 EUR"},
                {50, 650, "Datum 03.04.2024"}};
    PageSpec p2;
    p2.width = 842, p2.height = 595;
    p2.items = {{60, 500, "Seite zwei"}};
    m.pages = {p1, p2};
    return m;
}

class PdfFiles : public ::testing::Test {
protected:
    // Gives back the full path, so that a test can write a file and open it in one expression.
    std::string Write(const std::string& name, const std::string& bytes) {
        m_dir.Write(name, bytes);
        return m_dir / name;
    }
    TempDir m_dir;
};

TEST_F(PdfFiles, GoldenRunsOfAMadePdf) {
    PdfTextResult r;
    ASSERT_TRUE(PdfReadAllText(Write("a.pdf", Invoice().Build()).c_str(), r));
    // Helvetica 10 pt: the box reaches about 2 pt below the baseline.
    struct Run {
        const char* text;
        // The y here is the baseline given in Invoice() less 3, so 800 becomes 797; pages count
        // from 0.
        int x, y, page;
    } golden[] = {
        {"Muster GmbH", 50, 797, 0},          {"Rechnung Nr. 4711", 400, 797, 0}, {"Menge", 50, 697, 0},
        {"Betrag 1.234,56 EUR", 300, 697, 0}, {"Datum 03.04.2024", 50, 647, 0},   {"Seite zwei", 60, 497, 1}};
    // Must stop the test on a mismatch, because the loop uses the run number as an index into
    // golden.
    ASSERT_EQ(int(std::size(golden)), r.GetCount());
    for (int i = 0; i < r.GetCount(); ++i) {
        SCOPED_TRACE(golden[i].text);
        EXPECT_EQ(CString(golden[i].text), r.GetRun(i));
        // A position holds x in the low 16 bits and y above them: x 50 and y 797 make 797 * 65536
        // + 50 = 52232242. One point of difference is allowed for rounding.
        EXPECT_NEAR(golden[i].x, int(r.GetPosition(i) & 0xFFFF), 1);
        EXPECT_NEAR(golden[i].y, int(r.GetPosition(i) >> 16), 1);
        EXPECT_EQ(UINT(golden[i].page), r.GetPage(i));
    }
    // Amounts come in cents, so "1.234,56" is 123456: the dot groups thousands and the comma is
    // the decimal sign.
    EXPECT_EQ(123456, r.FindAmount(0));
    // The day stands first in the text: 03.04.2024 is 3 April.
    EXPECT_EQ(20240403, r.FindDate(0).ToYmdNumber());
    // The point need not be the run's corner: it lies 5 to the right of and 3 above the corner at
    // 400, 797.
    EXPECT_EQ(CString("Rechnung Nr. 4711"), r.TextAt(-1, 405, 800));
    EXPECT_EQ(0, r.m_embeddedFiles.GetCount());
    EXPECT_TRUE(r.embeddedXml.IsEmpty());
}

TEST_F(PdfFiles, PagesSizesAndRendering) {
    std::string path = Write("a.pdf", Invoice().Build());
    CPdfDaDocument da;
    ASSERT_TRUE(da.Open(path.c_str()));
    EXPECT_TRUE(da.Open(path.c_str())); // already open
    EXPECT_EQ(2, da.GetPageCount());
    int w = 0, h = 0;
    // Pages count from 1 here, unlike GetPage of the text result, which counts from 0.
    da.GetPageSize(2, w, h);
    EXPECT_EQ(842, w);
    EXPECT_EQ(595, h);
    // Page 3 is past the end. The variables still hold 842 and 595, so a sum of 0 shows that the
    // call resets them.
    da.GetPageSize(3, w, h);
    EXPECT_EQ(0, w + h);
    std::string text;
    EXPECT_TRUE(da.GetPageText(1, text));
    EXPECT_NE(std::string::npos, text.find("\"Muster GmbH\""));
    EXPECT_FALSE(da.GetPageText(3, text));

    // The page at 36 dpi is taller than this image, but its texts lie in the upper part: the
    // lowest, at y 650, is 192 pt below the top edge, which is 96 pixels.
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC hdc = gdi::CreateImageDC(&image);
    CDC dc;
    dc.m_hDC = hdc;
    EXPECT_TRUE(da.RenderPage(&dc, 1, 36)); // 297 x 421 pixels at 36 dpi
    EXPECT_FALSE(da.RenderPage(&dc, 1, 0));
    EXPECT_FALSE(da.RenderPage(&dc, 9, 72));
    EXPECT_FALSE(da.RenderPage(nullptr, 1, 72));
    // The handle is taken out of dc before it is deleted, so that dc does not end the test holding
    // a dead one.
    dc.m_hDC = nullptr;
    DeleteDC(hdc);
    // The image was filled with white, so a grey value under 128 can only come from drawing.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20); // the text was drawn

    CPdfLoadedDocument loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    loaded.GetPageSize(w, h);
    EXPECT_EQ(595, w); // page 1 stands for the document
    EXPECT_EQ(842, h);
}

TEST_F(PdfFiles, PagesUnderOnePointAreNotDrawable) {
    PdfMaker m;
    PageSpec tiny;
    tiny.width = 0.5, tiny.height = 0.5;
    m.pages = {tiny};
    CPdfLoadedDocument doc;
    ASSERT_TRUE(doc.Load(Write("tiny.pdf", m.Build()).c_str()));
    // Starting at 1 proves that the zeros below were written by the call.
    int w = 1, h = 1;
    doc.GetPageSize(w, h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    QImage image(10, 10, QImage::Format_RGB32);
    HDC hdc = gdi::CreateImageDC(&image);
    CDC dc;
    dc.m_hDC = hdc;
    // The device and the resolution are usable here, so the refusal comes from the page size
    // alone.
    EXPECT_FALSE(doc.RenderPage(&dc, 1, 72));
    dc.m_hDC = nullptr;
    DeleteDC(hdc);
}

TEST_F(PdfFiles, AttachmentsAndTheInvoiceXml) {
    PdfMaker m = Invoice();
    m.files = {{"factur-x.xml", kCii}, {"leer.txt", "", true}, {"ohne-groesse.xml", "<a/>", false}};
    PdfTextResult r;
    ASSERT_TRUE(PdfReadAllText(Write("h.pdf", m.Build()).c_str(), r));
    // There are two .xml attachments, and the one chosen is the one with an invoice root; "<a/>"
    // is not taken.
    EXPECT_EQ(CString(kCii), r.embeddedXml);    // the same bytes
    ASSERT_EQ(2, r.m_embeddedFiles.GetCount()); // the empty one is left out
    // Sizes are looked up by name, so the test does not depend on the order of the list.
    std::map<std::string, int> sizes;
    for (int i = 0; i < 2; ++i)
        sizes[r.m_embeddedFiles.GetAt(i)->name.str()] = r.m_embeddedFiles.GetAt(i)->size;
    EXPECT_EQ(int(kCii.size()), sizes["factur-x.xml"]);
    EXPECT_EQ(4, sizes["ohne-groesse.xml"]); // counted when the file gives no size
}

TEST_F(PdfFiles, InvoiceXmlSearchTable) {
    const std::string older = "<?xml version=\"1.0\"?><rsm:CrossIndustryDocument xmlns:rsm=\"u\"/>";
    // A byte order mark and a comment before the root, no XML declaration and no namespace prefix:
    // it must still be recognised, and come back with those leading bytes.
    const std::string later = "\xEF\xBB\xBF<!-- x --><CrossIndustryInvoice>2</CrossIndustryInvoice>";
    struct Case {
        const char* what;
        // Stored in this order, so the last stream has the higher object number. The marker alone
        // is not enough for a match: the invoice element has to be the root of an XML text.
        std::vector<std::string> streams;
        std::string expected;
    } cases[] = {
        {"two candidates: the higher object wins", {kCii, later}, later},
        {"the older root counts", {older}, older},
        {"marker inside a text that is no XML", {"BT (<rsm:CrossIndustryInvoice>) Tj ET"}, ""},
        {"marker only as a child", {"<?xml version=\"1.0\"?><doc><rsm:CrossIndustryInvoice/></doc>"}, ""},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        PdfMaker m = Invoice();
        // These PDFs have no attachment list, so the search has to find the XML in the streams
        // themselves.
        m.looseStreams = c.streams;
        CPdfLoadedDocument doc;
        ASSERT_TRUE(doc.Load(Write("s.pdf", m.Build()).c_str())) << c.what;
        EXPECT_EQ(CString(c.expected), PdfExtractInvoiceXml(doc)) << c.what;
    }
}

TEST_F(PdfFiles, EmbedFileAndSaveInPlace) {
    std::string pdfPath = Write("e.pdf", Invoice().Build());
    std::string xmlPath = Write("rechnung.xml", kCii);
    // The PDF is both input and output, so the file read back below is the one just rewritten.
    ASSERT_TRUE(PdfEmbedFileAndSave(pdfPath.c_str(), xmlPath.c_str()));
    PdfTextResult r;
    ASSERT_TRUE(PdfReadAllText(pdfPath.c_str(), r));
    EXPECT_EQ(CString(kCii), r.embeddedXml);
    ASSERT_EQ(1, r.m_embeddedFiles.GetCount());
    // The attachment is named after the file alone, without its folder.
    EXPECT_EQ(CString("rechnung.xml"), r.m_embeddedFiles.GetAt(0)->name);
    EXPECT_EQ(6, r.GetCount()); // the pages are unchanged

    // Failures are reported and leave the PDF as it was.
    std::string before = m_dir.Read("e.pdf");
    // The first call has a good PDF and a missing XML, which is the case that could damage e.pdf;
    // the second has no PDF to begin with.
    EXPECT_FALSE(PdfEmbedFileAndSave(pdfPath.c_str(), (m_dir / "fehlt.xml").c_str()));
    EXPECT_FALSE(PdfEmbedFileAndSave((m_dir / "fehlt.pdf").c_str(), xmlPath.c_str()));
    EXPECT_EQ(before, m_dir.Read("e.pdf"));
}

TEST_F(PdfFiles, OutlineTitlesWithTheirPages) {
    PdfMaker m = Invoice();
    // The maker counts target pages from 0 and the titles come back with pages from 1, so 0 and 1
    // turn into 1 and 2.
    m.outline = {{"Einleitung", 0}, {"Anhang", 1}};
    CPdfLoadedDocument doc;
    ASSERT_TRUE(doc.Load(Write("o.pdf", m.Build()).c_str()));
    CStringArray titles;
    CDWordArray pages;
    ASSERT_EQ(2, GetPdfOutlineTitles(doc, titles, pages));
    EXPECT_EQ(CString("Einleitung"), titles.GetAt(0));
    EXPECT_EQ(DWORD(1), pages.GetAt(0));
    EXPECT_EQ(CString("Anhang"), titles.GetAt(1));
    EXPECT_EQ(DWORD(2), pages.GetAt(1));
    // A document that was never loaded gives 0 and also empties the arrays, which still hold the
    // two titles from above.
    CPdfLoadedDocument empty;
    EXPECT_EQ(0, GetPdfOutlineTitles(empty, titles, pages));
    EXPECT_EQ(0, int(titles.GetSize()));
}

TEST_F(PdfFiles, EachWrapperKeepsItsOwnDocument) {
    PdfMaker other;
    other.pages = {PageSpec{300, 400, {{10, 10, "Andere Datei"}}}};
    CPdfLoadedDocument first, second;
    ASSERT_TRUE(first.Load(Write("1.pdf", Invoice().Build()).c_str()));
    ASSERT_TRUE(second.Load(Write("2.pdf", other.Build()).c_str()));
    std::string text;
    // Read only after the second file was loaded: the first wrapper must still answer from its own
    // file.
    ASSERT_TRUE(first.GetPageText(1, text));
    EXPECT_NE(std::string::npos, text.find("Muster GmbH"));
    EXPECT_EQ(2, first.GetPageCount());
    EXPECT_EQ(1, second.GetPageCount());
}

TEST_F(PdfFiles, DamagedAndMissingFilesFailSoftly) {
    const std::string good = Invoice().Build();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a PDF", "Hallo Welt"},
        {"header only", "%PDF-1.7\n"},
        {"cut in half", good.substr(0, good.size() / 2)},
    };
    for (const Case& c : cases) {
        PdfTextResult r;
        std::string path = Write("d.pdf", c.bytes);
        // The result is kept but not required to be false, because the case that is cut in half
        // may go either way.
        bool ok = PdfReadAllText(path.c_str(), r);
        // A cut file may still be readable in part; it must never crash or invent attachments.
        if (!ok) {
            EXPECT_EQ(0, r.m_embeddedFiles.GetCount()) << c.what;
        }
        // Checked for success and failure alike: the sample contains no invoice XML, so whatever
        // turned up here would be made up.
        EXPECT_TRUE(r.embeddedXml.IsEmpty()) << c.what;
    }
    PdfTextResult r;
    EXPECT_FALSE(PdfReadAllText((m_dir / "fehlt.pdf").c_str(), r));
    EXPECT_FALSE(PdfReadAllText("", r));
}

TEST_F(PdfFiles, TheNullEngineOpensNothing) {
    std::string path = Write("a.pdf", Invoice().Build());
    // SetEngine returns the engine it replaces, which is needed to restore it. The checks up to
    // that point are EXPECT and not ASSERT, since an ASSERT that fails would leave the function
    // with the null engine still set for later tests.
    pdf::Engine* previous = pdf::SetEngine(&pdf::NullEngine());
    PdfTextResult r;
    EXPECT_FALSE(PdfReadAllText(path.c_str(), r));
    CPdfDaDocument da;
    EXPECT_FALSE(da.Open(path.c_str()));
    // After a failed Open the wrapper counts as a document without pages.
    EXPECT_EQ(0, da.GetPageCount());
    EXPECT_FALSE(PdfEmbedFileAndSave(path.c_str(), path.c_str()));
    pdf::SetEngine(previous);
    // Back to the real engine: the next call works without anything else to do.
    EXPECT_TRUE(PdfReadAllText(path.c_str(), r));
}

// The PDF module is looked for beside the program, then in the installed place beside the
// program's folder, then in the build tree; the first file found wins.
TEST(PdfModuleFile, BesideTheProgramThenInstalledThenBuilt) {
    TempDir dir;
    // The results are compared as text, so the installed path keeps its "../" just as the search
    // forms it.
    const std::string bin = dir / "bin/", beside = bin + "libzulauf3-pdf.so",
                      installed = bin + "../lib/zulauf3/libzulauf3-pdf.so";
    // The bin folder must exist even when it is empty, because "bin/../lib" cannot be resolved
    // without it.
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(dir / "lib/zulauf3");
    // Neither place near this folder holds a module yet, so the search falls through to the build
    // tree; that path is the fallback expected in the cases below.
    const std::string built = pdf::FindPdfModule(dir / "nowhere/");
    ASSERT_TRUE(std::filesystem::is_regular_file(built)) << "the build tree's module: " << built;
    EXPECT_NE(built.find(std::string("/app/") + pdf::kPdfModuleFile), std::string::npos) << built;

    struct Case {
        bool beside, installed;
        std::string found;
    } cases[] = {
        {false, false, built}, {false, true, installed}, {true, true, beside}, {true, false, beside}};
    for (const Case& c : cases) {
        // Each case starts with both places empty; remove does not mind a file that is not there.
        std::filesystem::remove(beside);
        std::filesystem::remove(installed);
        // An empty file is enough, because the search only looks for a file and does not load it.
        if (c.beside) dir.Write("bin/libzulauf3-pdf.so", "");
        if (c.installed) dir.Write("lib/zulauf3/libzulauf3-pdf.so", "");
        EXPECT_EQ(pdf::FindPdfModule(bin), c.found) << c.beside << c.installed;
    }
    // A folder holding a directory of the module's name does not count.
    std::filesystem::remove(beside);
    // The last case left a file of this name, which had to go first: a directory cannot be made
    // over it.
    std::filesystem::create_directories(beside);
    std::filesystem::remove(installed);
    EXPECT_EQ(pdf::FindPdfModule(bin), built);
}

} // namespace
