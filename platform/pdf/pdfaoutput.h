// Turning a finished PDF into a PDF/A-3 e-invoice file. Invariants:
// 1. The XML goes in as an embedded file of the document (MIME type text/xml) that the
//    catalog's /AF array names, with /AFRelationship /Alternative, or /Data for the minimum
//    and basic-without-lines profiles, which are not a full invoice.
// 2. The catalog gets an sRGB output intent (GTS_PDFA1) with the ICC profile that Qt makes
//    for sRGB, and XMP metadata: PDF/A part 3 conformance B, and the e-invoice extension
//    schema with document type, file name, version and conformance level.
// 3. The file is written as PDF 1.7 with a document /ID; every qpdf failure is a false result.
#pragma once

#include <string>

namespace pdf {

struct EInvoiceAttachment {
    std::string xml;  // the bytes as they are embedded
    std::string name; // "factur-x.xml", "zugferd-invoice.xml" or "xrechnung.xml"
    int profile = 1;  // 0 ZUGFeRD, 1 Factur-X, 2 XRechnung
};

bool MakeEInvoicePdfA(const std::string& pdf, const EInvoiceAttachment& attachment, std::string& out);
// The conformance level the XMP names, read from the XML's guideline id ("EN 16931" when it
// names none that is known).
std::string EInvoiceConformanceLevel(const std::string& xml, int profile);

} // namespace pdf
