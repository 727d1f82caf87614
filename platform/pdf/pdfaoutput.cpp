/*
 * Prepares what a PDF/A-3 e-invoice needs and hands it to QpdfMakePdfA3, which builds the file.
 * The conformance level is worked out first, from the profile and the XML's guideline id, because
 * both the attachment's relationship and the XMP text depend on it. The rest is text building and
 * a colour profile from Qt.
 */
#include "platform/pdf/pdfaoutput.h"

#include "platform/pdf/qpdfpdfa.h"

#include <QByteArray>
#include <QColorSpace>

#include <algorithm>
#include <cctype>

namespace pdf {
namespace {

// The unsigned char matters: tolower is undefined for the negative values that bytes above 127 may
// have as plain char.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The guideline id: the text of the first <...GuidelineSpecifiedDocumentContextParameter>'s ID.
std::string GuidelineId(const std::string& xml) {
    // Lowering the whole XML makes the search independent of case and also returns the id in lower
    // case, which the comparisons in EInvoiceConformanceLevel rely on.
    const std::string lower = Lower(xml);
    size_t at = lower.find("guidelinespecifieddocumentcontextparameter");
    if (at == std::string::npos) return std::string();
    // The colon means that the ID element is found only with a namespace prefix. From
    // `<ram:ID>urn:x#basic</ram:ID>` the result is "urn:x#basic"; attributes in the tag are passed
    // over by looking for its '>'.
    at = lower.find(":id", at);
    if (at == std::string::npos) return std::string();
    const size_t start = lower.find('>', at);
    // A missing '>' carries npos on into `end`, so one test below covers both failures.
    const size_t end = start == std::string::npos ? start : lower.find('<', start);
    return end == std::string::npos ? std::string() : lower.substr(start + 1, end - start - 1);
}

// Profile 0 gets the ZUGFeRD 2.0 namespace and version, every other profile the Factur-X 1.0 ones.
// The same namespace must stand in the fx description and in the extension schema, or the schema
// would not describe the properties used.
std::string Xmp(const EInvoiceAttachment& a, const std::string& level) {
    const bool zugferd2 = a.profile == 0;
    const std::string ns = zugferd2 ? "urn:zugferd:pdfa:CrossIndustryDocument:invoice:2p0#"
                                    : "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
    const std::string version = zugferd2 ? "2.0" : "1.0";
    // The three escaped bytes are the UTF-8 byte order mark that an XMP packet header carries.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
           "<pdfaid:part>3</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
           "</rdf:Description>\n"
           "<rdf:Description rdf:about=\"\" xmlns:fx=\"" +
           ns +
           "\">\n"
           "<fx:DocumentType>INVOICE</fx:DocumentType>\n"
           "<fx:DocumentFileName>" +
           a.name + "</fx:DocumentFileName>\n<fx:Version>" + version +
           "</fx:Version>\n<fx:ConformanceLevel>" + level +
           "</fx:ConformanceLevel>\n"
           "</rdf:Description>\n"
           "<rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
           " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
           " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
           "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
           "<pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
           "<pdfaSchema:namespaceURI>" +
           ns +
           "</pdfaSchema:namespaceURI>\n"
           "<pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
           "<pdfaSchema:property><rdf:Seq>\n" +
           [] {
               std::string props;
               // These are the four fx properties written above. PDF/A wants every property
               // outside its predefined schemas described, so a new fx property needs its name
               // here as well.
               for (const char* name : {"DocumentFileName", "DocumentType", "Version", "ConformanceLevel"})
                   props += std::string("<rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>") + name +
                            "</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType>"
                            "<pdfaProperty:category>external</pdfaProperty:category>"
                            "<pdfaProperty:description>" +
                            name + "</pdfaProperty:description></rdf:li>\n";
               return props;
           }() +
           "</rdf:Seq></pdfaSchema:property>\n"
           "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
           "</rdf:Description>\n"
           "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

} // namespace

// Profile 2 decides alone, without a look at the XML. An XML without a readable guideline id falls
// through to "EN 16931".
std::string EInvoiceConformanceLevel(const std::string& xml, int profile) {
    if (profile == 2) return "XRECHNUNG";
    const std::string id = GuidelineId(xml);
    if (id.find("xrechnung") != std::string::npos) return "XRECHNUNG";
    if (id.find("extended") != std::string::npos) return "EXTENDED";
    // This must be tested before "basic", which is part of it: an id ending in "basicwl" would
    // otherwise come out as "BASIC".
    if (id.find("basicwl") != std::string::npos) return "BASIC WL";
    if (id.find("basic") != std::string::npos) return "BASIC";
    if (id.find("minimum") != std::string::npos) return "MINIMUM";
    return "EN 16931";
}

bool MakeEInvoicePdfA(const std::string& pdf, const EInvoiceAttachment& attachment, std::string& out) {
    const std::string level = EInvoiceConformanceLevel(attachment.xml, attachment.profile);
    PdfAParts parts;
    parts.xml = attachment.xml;
    parts.xmlName = attachment.name;
    // The comparison uses the exact texts EInvoiceConformanceLevel returns, so a changed spelling
    // there must be changed here too.
    parts.relationship = level == "MINIMUM" || level == "BASIC WL" ? "/Data" : "/Alternative";
    const QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
    parts.iccProfile.assign(icc.constData(), size_t(icc.size()));
    parts.xmp = Xmp(attachment, level);
    // Without a colour profile there is no valid output intent, so the call fails before qpdf runs
    // and `out` stays untouched.
    return !parts.iccProfile.empty() && QpdfMakePdfA3(pdf, parts, out);
}

} // namespace pdf
