// The qpdf side of the PDF/A-3 output (pdfaoutput.h). Compiled as C++17 like every file that
// includes qpdf (see qpdfobjects.h), so it uses only the standard library.
#pragma once

#include <string>

namespace pdf {

struct PdfAParts {
    std::string xml;
    std::string xmlName;
    std::string relationship; // a PDF name: "/Alternative" or "/Data"
    std::string iccProfile;   // an RGB ICC profile
    std::string xmp;          // the metadata packet
};

// Reads the PDF from memory, embeds the parts and writes the result to out; false on any
// failure.
bool QpdfMakePdfA3(const std::string& pdf, const PdfAParts& parts, std::string& out);

} // namespace pdf
