// The e-invoice output: a print document that carries an e-invoice XML becomes a PDF/A-3 file
// with the XML embedded, tied to the document, with an output intent and XMP metadata; qpdf
// accepts it and lists the attachment, and the program's own reader finds the XML again.
#include "documents/dynapdfwriter.h"
#include "documents/pdfaccess.h"
#include "pdftools.h"
#include "core/bytearray.h"
#include "ui/printdocument.h"

#include "platform/pdf/pdfaoutput.h"
#include "platform/pdf/qrsymbol.h"
#include "platform/win/gdi/gdi.h"
#include "tests/common/tempdir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

const char kInvoiceXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
    "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\">"
    "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
    "<ram:ID>urn:cen.eu:en16931:2017</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
    "</rsm:ExchangedDocumentContext><rsm:ExchangedDocument><ram:ID>RE-4711</ram:ID></rsm:ExchangedDocument>"
    "</rsm:CrossIndustryInvoice>\n";

// Every font row pdffonts prints, each with its "emb" column; empty when pdffonts failed.
std::vector<std::string> FontRows(const std::string& path) {
    std::istringstream lines(RunTool({"pdffonts", path}).out);
    std::vector<std::string> rows;
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n)
        if (n >= 2 && !line.empty()) rows.push_back(line);
    return rows;
}

void ExpectEveryFontEmbedded(const std::string& path) {
    const std::vector<std::string> rows = FontRows(path);
    EXPECT_FALSE(rows.empty()) << "pdffonts lists no font";
    for (const std::string& row : rows) {
        // name type encoding emb sub uni object-id: "emb" is the fourth column from the end.
        std::istringstream columns(row);
        std::vector<std::string> words;
        for (std::string w; columns >> w;) words.push_back(w);
        ASSERT_GE(words.size(), 7u) << row;
        EXPECT_EQ(words[words.size() - 5], "yes") << "not embedded: " << row;
        EXPECT_EQ(words[words.size() - 4], "yes") << "not a subset: " << row;
    }
}

// A writer's file written to `path`; false when the writer gave none.
bool SaveWriter(CDynaPdfWriter& writer, const std::string& path) {
    const CString pdf = writer.SaveToFile();
    ByteArray bytes;
    return !pdf.IsEmpty() && bytes.FromBase64(pdf) && bytes.SaveFile(path.c_str());
}

TEST(PdfAOutput, AnInvoiceXmlMakesAPdfA3File) {
    TempDir dir;
    CPrintDocument doc;
    const RECT r{100, 100, 1500, 200};
    doc.AddText("Rechnung RE-4711 \xFC"
                "ber 119,00 \x80",
                &r, DT_SINGLELINE, 12, 1);
    doc.m_xml = kInvoiceXml;
    doc.m_xmlProfile = 1;
    const std::string path = dir / "rechnung.pdf";
    ASSERT_TRUE(doc.SaveAsPdf(0, path.c_str(), 0));

    const ToolResult check = QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.out;
    ExpectEveryFontEmbedded(path);
    const ToolResult attachments = RunTool({"qpdf", "--list-attachments", path});
    EXPECT_NE(attachments.out.find("factur-x.xml"), std::string::npos) << attachments.out;
    EXPECT_NE(PopplerText(path).find("RE-4711 über 119,00 €"), std::string::npos);

    // The objects in plain text: relationship, output intent and metadata are there.
    const std::string plain = dir / "plain.pdf";
    ASSERT_EQ(RunTool({"qpdf", "--qdf", "--object-streams=disable", path, plain}).status, 0);
    const std::string objects = dir.Read("plain.pdf");
    for (const char* part :
         {"/AF [", "/AFRelationship /Alternative", "/Subtype /text#2fxml", "/GTS_PDFA1", "/DestOutputProfile",
          "<pdfaid:part>3</pdfaid:part>", "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>",
          "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>"})
        EXPECT_NE(objects.find(part), std::string::npos) << part;
    EXPECT_EQ(objects.compare(0, 8, "%PDF-1.7"), 0);

    PdfTextResult read;
    ASSERT_TRUE(PdfReadAllText(path.c_str(), read));
    EXPECT_NE(std::string(read.embeddedXml).find("RE-4711"), std::string::npos);
}

// Everything this output draws, in one file that qpdf and poppler accept and that has the
// structure a PDF/A checker reads: embedded subset fonts (regular, bold), a web link, a QR
// symbol whose modules are where libqrencode puts them, rounded corners, a dotted line and
// the pages of another PDF (named by a program path) behind the page drawn so far.
TEST(PdfAOutput, FontsLinksCodesCornersDotsAndAppendedPages) {
    TempDir dir;
    // A program path (1252) with a name that is not plain ASCII on disk.
    const std::string other = dir / "anhang f\xFCr M\xFCller.pdf";
    {
        CDynaPdfWriter appendix;
        appendix.CreateDocument();
        appendix.AppendPage();
        appendix.SetFont("Arial", 14, 0);
        RECT box{60, 80, 500, 100};
        appendix.DrawTextBlock("Anhang Lieferschein", box, DT_SINGLELINE, -1);
        ASSERT_TRUE(appendix.AttachInvoiceXmlText(kInvoiceXml, 1));
        ASSERT_TRUE(SaveWriter(appendix, other));
    }
    const char* const kAddress = "https://rechnung.example.org/re/4711?k=(1)";
    CDynaPdfWriter w;
    w.CreateDocument();
    w.AppendPage();
    w.SetFont("Arial", 12, 0);
    RECT box{50, 40, 500, 60};
    w.DrawTextBlock("Rechnung RE-4711 \xFC"
                    "ber 119,00 \x80",
                    box, DT_SINGLELINE, -1);
    w.SetFont("Arial", 12, 700 << 20);
    box = RECT{50, 62, 500, 82};
    w.DrawTextBlock("Zahlbar bis 31.01.2027", box, DT_SINGLELINE, -1);
    w.m_lineWidth = 2;
    EXPECT_TRUE(w.DrawLine(1, 50, 100, 400, 100));
    EXPECT_TRUE(w.DrawRoundRect(50, 120, 300, 220));
    constexpr int kQrLeft = 350, kQrTop = 120, kQrSize = 120;
    ASSERT_TRUE(w.DrawBarcode(kQrSize, kAddress, kQrLeft, kQrTop));
    EXPECT_TRUE(w.AddWebLink(kAddress, RECT{kQrLeft, kQrTop, kQrLeft + kQrSize, kQrTop + kQrSize}));
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)"})
        EXPECT_FALSE(w.AddWebLink(refused, RECT{0, 0, 10, 10})) << refused;
    EXPECT_FALSE(w.AppendPdfFile(""));
    ASSERT_TRUE(w.AppendPdfFile(other.c_str()));
    box = RECT{50, 40, 500, 60};
    w.DrawTextBlock("Nachtrag", box, DT_SINGLELINE, -1);
    w.EndPage();
    ASSERT_TRUE(w.AttachInvoiceXmlText(kInvoiceXml, 2));
    const std::string path = dir / "rechnung.pdf";
    ASSERT_TRUE(SaveWriter(w, path));

    const ToolResult check = QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(PdfInfo(path, "Pages"), "3");
    EXPECT_EQ(PdfInfo(path, "Encrypted"), "no");
    ExpectEveryFontEmbedded(path);
    const std::string text = PopplerText(path);
    const size_t invoice = text.find("Rechnung RE-4711 über 119,00 €"), bold = text.find("Zahlbar bis"),
                 appended = text.find("Anhang Lieferschein"), later = text.find("Nachtrag");
    ASSERT_NE(invoice, std::string::npos) << text;
    ASSERT_NE(bold, std::string::npos) << text;
    ASSERT_NE(appended, std::string::npos) << text;
    ASSERT_NE(later, std::string::npos) << text;
    EXPECT_LT(invoice, appended);
    EXPECT_LT(appended, later) << "the other file's page comes before the page drawn after it";
    EXPECT_NE(RunTool({"qpdf", "--list-attachments", path}).out.find("xrechnung.xml"), std::string::npos);

    const std::string plain = dir / "plain.pdf";
    ASSERT_EQ(RunTool({"qpdf", "--qdf", "--object-streams=disable", path, plain}).status, 0);
    const std::string objects = dir.Read("plain.pdf");
    for (const char* part :
         {"/Subtype /Link", "/URI (https://rechnung.example.org/re/4711?k=\\(1\\))", "/F 4", "/Border [",
          "/FontFile2", "/Subtype /TrueType", "1 J", "[0 5.00] 0 d", "/OutputIntents", "/AFRelationship",
          "<pdfaid:conformance>B</pdfaid:conformance>"})
        EXPECT_NE(objects.find(part), std::string::npos) << part;
    EXPECT_EQ(objects.find("/Encrypt"), std::string::npos);
    size_t curves = 0;
    // qpdf's plain form rewrites the page contents with its own line ends.
    for (size_t at = objects.find(" c"); at != std::string::npos; at = objects.find(" c", at + 1))
        curves += at + 2 < objects.size() && (objects[at + 2] == '\n' || objects[at + 2] == '\r');
    EXPECT_GE(curves, 4u) << "four rounded corners";

    // The symbol on the rendered page: every module's centre is dark exactly where the
    // encoder put a dark module (4 pixels per point).
    const std::string stem = dir / "seite";
    ASSERT_EQ(
        RunTool({"pdftoppm", "-png", "-r", "288", "-f", "1", "-l", "1", "-singlefile", path, stem}).status,
        0);
    QImage page(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(page.isNull());
    page.save(QString::fromStdString(std::filesystem::current_path().string() + "/pdfa-page1.png"));
    pdf::QrSymbol symbol;
    ASSERT_TRUE(pdf::MakeQrSymbol(kAddress, symbol));
    const double module = kQrSize * 4.0 / symbol.width;
    int wrong = 0;
    for (int row = 0; row < symbol.width; ++row)
        for (int col = 0; col < symbol.width; ++col) {
            const int x = int(kQrLeft * 4 + (col + 0.5) * module), y = int(kQrTop * 4 + (row + 0.5) * module);
            const bool dark = qGray(page.pixel(x, y)) < 128;
            if (dark != symbol.dark[size_t(row * symbol.width + col)]) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(PdfAOutput, AnXmlFileUnderTheProfilesName) {
    TempDir dir;
    dir.Write("rechnung.xml", kInvoiceXml);
    const struct {
        int profile;
        const char* name;
    } cases[] = {{0, "zugferd-invoice.xml"}, {2, "xrechnung.xml"}};
    for (const auto& c : cases) {
        CDynaPdfWriter writer;
        writer.CreateDocument();
        writer.AppendPage();
        writer.m_fillColor = 0x202020;
        RECT box{50, 50, 400, 80};
        writer.DrawTextBlock("Rechnung", box, DT_SINGLELINE | DT_BOTTOM, -1);
        EXPECT_FALSE(writer.AttachInvoiceXmlFile((dir / "fehlt.xml").c_str(), c.profile));
        ASSERT_TRUE(writer.AttachInvoiceXmlFile((dir / "rechnung.xml").c_str(), c.profile));
        const CString pdf = writer.SaveToFile();
        ASSERT_FALSE(pdf.IsEmpty());
        EXPECT_EQ(writer.SaveToFile(), pdf) << "a second call gives the same file";
        ByteArray bytes;
        ASSERT_TRUE(bytes.FromBase64(pdf));
        const std::string path = dir / "rechnung.pdf";
        ASSERT_TRUE(bytes.SaveFile(path.c_str()));
        EXPECT_EQ(QpdfCheck(path).status, 0);
        EXPECT_NE(RunTool({"qpdf", "--list-attachments", path}).out.find(c.name), std::string::npos)
            << c.name;
        EXPECT_NE(PopplerText(path).find("Rechnung"), std::string::npos);
    }
}

TEST(PdfAOutput, TheProfileNamesTheAttachmentAndTheLevel) {
    const struct {
        int profile;
        const char* guideline;
        const char* level;
    } cases[] = {
        {2, "urn:cen.eu:en16931:2017", "XRECHNUNG"},
        {1, "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended", "EXTENDED"},
        {1, "urn:factur-x.eu:1p0:basicwl", "BASIC WL"},
        {0, "urn:factur-x.eu:1p0:minimum", "MINIMUM"},
        {1, "", "EN 16931"},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<a><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>") +
                                c.guideline +
                                "</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></a>";
        EXPECT_EQ(pdf::EInvoiceConformanceLevel(xml, c.profile), c.level) << c.guideline;
    }
}

} // namespace
