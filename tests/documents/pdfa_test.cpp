// The e-invoice output: a print document that carries an e-invoice XML becomes a PDF/A-3 file
// with the XML embedded, tied to the document, with an output intent and XMP metadata; qpdf
// accepts it and lists the attachment, and the program's own reader finds the XML again.
#include "documents/dynapdfwriter.h"
#include "documents/pdfaccess.h"
#include "pdftools.h"
#include "core/bytearray.h"
#include "ui/printdocument.h"

#include "platform/pdf/pdfaoutput.h"
#include "platform/win/gdi/gdi.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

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
